#pragma once
// The level's quit window. Quitting asks again in ExitGameLianshengWindow when the player has a win streak
// outside difficult mode; otherwise it loses the level (GameScene::GameLose), the retry window opening above
// this one. Once the level is won its quit only closes the window.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "game/framework/ui/UIWindowBase.h"

namespace engine {
class Text;
}

class ExitGameWindow : public UIWindowBase {
 public:
  engine::Handle<engine::Text> ExitGame_title, ExitGame_info, ExitGame_btn;

  void OnOpen() override;
  void OnRefresh() override {}
  void OnClickQuit();
};

// Registers the templates of both quit windows.
void RegisterExitGameWindowTemplates(engine::Assets& assets);
