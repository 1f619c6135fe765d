#pragma once
// A small window whose play button goes to the map. Nothing in the game opens it.

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class MainWindow : public UIWindowBase {
 public:
  // GameEntry::ChangeScene("LevelScene").
  void OnClickPlay();
};

// Registers the window's template "UI/MainWindow/MainWindow".
void RegisterMainWindowTemplate(engine::Assets& assets);
