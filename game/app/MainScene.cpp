/*
 * Takes the app from its opening scene to the first playable one. OnStart either opens the privacy
 * window, which calls _ChangeScene later, or calls it at once; _ChangeScene then starts
 * WaitAndLoad, which picks the next scene from the saved flag and the user's level. Outside
 * callers reach the component through Instance(), which OnCreate sets.
 */
#include "game/app/MainScene.h"

#include <string>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/app/ApplicationManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/records/ParseTool.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/meta/PrivacyPolicyWindow.h"
#include "game/sdk/AliyunLog.h"

namespace {

// A damaged "initgame" counts as a later start: the map is the safe place to land.
bool IsFirstGameStart() {
  try {
    return RecordManager::GetBoolRecord(UserData::kUserDataTable, MainScene::kInitGameKey, true);
  } catch (const ParseError& e) {
    engine::LogError(std::string("MainScene: unreadable initgame: ") + e.what());
    return false;
  }
}

}  // namespace

MainScene* MainScene::Instance() { return StaticInstance<MainScene>::Get(); }

void MainScene::OnCreate() {
  StaticInstance<MainScene>::Set(this);
  engine::Application& app = engine().app();
  if (app.platform == engine::PlatformKind::WindowsPlayer) {
    app.screenWidth = 432;
    app.screenHeight = 768;
  }
}

void MainScene::OnStart() {
  UserData::Instance().initGame = true;
  if (PrivacyPolicyWindow::IsShowPrivacyPolic())
    UIManager::OpenUIWindow<PrivacyPolicyWindow>();
  else
    _ChangeScene();
}

void MainScene::_ChangeScene() {
  if (started_) return;
  // Set before the sequence starts, so a second call during the wait cannot begin another load.
  started_ = true;
  engine::StartSequence(*this, WaitAndLoad());
}

engine::Sequence MainScene::WaitAndLoad() {
  co_await engine::WaitForSeconds(kWaitSeconds);
  AliyunLog::Instance().LoginLog(EMLoginState::startgame);
  UserData& user = UserData::Instance();
  // Both tests must agree on a fresh install: with the flag still true but a user level of 3, the
  // map is loaded.
  if (!IsFirstGameStart() || user.GetUserLevel() > 0) {
    engine().LoadScene(ApplicationManager::LevelScene);
  } else {
    user.initGame = false;
    // Saved before the load is asked for, so the next start takes the map branch even if the level
    // is left unfinished.
    RecordManager::SaveRecord(UserData::kUserDataTable, kInitGameKey, false);
    engine().LoadScene(ApplicationManager::GameScene);
  }
}
