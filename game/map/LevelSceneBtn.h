#pragma once
// The handlers of the map's buttons. Most do nothing until the scene's start-up has ended (initEnd); those
// of the top bar also wait while a map guide runs.

#include <string_view>
#include <utility>
#include <vector>

#include "engine/Object.h"

class LevelSceneBtn : public engine::Component {
 public:
  using Handler = void (LevelSceneBtn::*)();
  // Every handler by name, in table order.
  static const std::vector<std::pair<std::string_view, Handler>>& Handlers();
  // The scene's LevelSceneBtn, or null.
  static LevelSceneBtn* Instance();

  // The start-up gate: the scene controller's initEnd.
  bool isCanClickBtn() const;

  void ClickStarBox();
  void ClickMagicBox();
  void ClickShop();
  void ClickLive();
  void ClickHome();
  void ClickTeam();
  void ClickLeaderboard();
  void ClickAddLife();
  void ClickAddGold();
  void PlayGame();
  void ClickSetting();
  void ClickMainBG() {}
#if MATCH3_DEV_TOOLS
  void ClickTest();
  void ClickWin();
#endif

  // Taps the button wired to the handler of that name, as a finished press does. False when there is none.
  bool Tap(std::string_view handler);
  // The button objects wired to handlers, set by the layout.
  std::vector<std::pair<std::string_view, engine::Handle<engine::GameObject>>> buttons;

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  void Tab(int page);
};
