#pragma once
// The level start window, opened by the map's play button. Until its boosters come with the level scene it
// only starts the level: its button "Btn_Start" changes to "GameScene".

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class PlayWindow : public UIWindowBase {
 public:
  void OnClickStart();
};

// Registers the window's template "UI/PlayWindow/PlayWindow".
void RegisterPlayWindowTemplate(engine::Assets& assets);
