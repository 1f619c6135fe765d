#pragma once
// The quit confirmation of the map (opened by the back key).

#include "engine/Assets.h"
#include "game/framework/ui/UIWindowBase.h"

class LevelSceneExitGameWindow : public UIWindowBase {
 public:
  engine::Handle<engine::Text> LevelSceneExitGame_title, LevelSceneExitGame_info, LevelSceneExitGame_btn;

  // Sets the three texts, at every opening.
  void OnOpen() override;
  void OnRefresh() override {}
  // Quits the application.
  void ExitGame();
};

// Registers "UI/LevelSceneExitGameWindow/LevelSceneExitGameWindow".
void RegisterLevelSceneExitGameWindowTemplate(engine::Assets& assets);
