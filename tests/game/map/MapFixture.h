#pragma once
// The game booted onto the map ("LevelScene"), as a later start lands there: the test sets the screen, the
// network, the clock and the player's records before the boot.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "game/app/GameSetup.h"
#include "game/app/TransitionManager.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/map/LevelScene.h"
#include "game/map/LevelSceneBtn.h"
#include "tests/support/EngineFixture.h"

namespace testsupport {

class MapFixture : public EngineFixture {
 protected:
  MapFixture() { Attach(); }

  // A new engine on the same private folder, before its boot.
  void RestartApp() {
    Restart();
    loads_->clear();
    Attach();
  }

  // Before the boot too: the install's first-run set-up is marked done, with the lives it gives.
  void SetPassed(int levels) {
    if (!RecordManager::GetBoolRecord("UserData", "InitUserData", false)) {
      RecordManager::SaveRecord("UserData", "InitUserData", true);
      RecordManager::SaveRecord("UserData", "UserLife", UserData::kMaxLife);
    }
    RecordManager::SaveRecord("UserData", "UserLevel", levels);
  }
  void SetScreen(int width, int height) {
    eng().app().screenWidth = width;
    eng().app().screenHeight = height;
  }

  // Boots a later start and runs until the map has loaded and its first frame has run.
  void BootToMap() {
    RecordManager::SaveRecord("UserData", "IsShowPrivacyPolic", false);
    RecordManager::SaveRecord("UserData", "initgame", false);
    InstallGame(eng());
    eng().Boot("MainScene");
    for (int i = 0; i < 600 && !OnMap(); ++i) Frames(1);
    if (!OnMap()) throw std::runtime_error("the map did not load");
    Frames(1);
  }
  bool OnMap() const { return !loads_->empty() && loads_->back() == "LevelScene"; }

  LevelScene& scene() { return *LevelScene::Instance(); }
  LevelSceneBtn& buttons() { return *LevelSceneBtn::Instance(); }
  engine::GameObject& Find(const std::string& name) {
    engine::GameObject* obj = eng().FindAny(name);
    if (!obj) throw std::logic_error("no object " + name);
    return *obj;
  }
  // Whether the window of that name is open.
  static bool IsOpen(const std::string& name) {
    UIWindowBase* w = UIManager::GetUI(name);
    return w && UIManager::GetIsExits(*w);
  }
  int Plays(const std::string& clip) { return eng().System<engine::AudioMixer>().PlayCount(clip); }

  void Attach() {
    eng().AddSceneLoadedListener([loads = loads_](const std::string& scene) { loads->push_back(scene); });
    eng().app().appMode = engine::AppModeSetting::Developing;
  }

  std::shared_ptr<std::vector<std::string>> loads_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace testsupport
