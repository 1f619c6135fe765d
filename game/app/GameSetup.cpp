#include "game/app/GameSetup.h"

#include "engine/Application.h"
#include "game/app/GameEntry.h"
#include "game/app/GameScenes.h"
#include "game/board/BoardAssets.h"
#include "game/board/BoardTemplates.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIRootTemplate.h"
#include "game/meta/CorvelGameSDKMgr.h"
#include "game/meta/GoogleIAP.h"
#include "game/meta/RewardManager.h"
#include "game/sdk/SDKManager.h"
#include "game/social/DBManager.h"
#include "game/social/FacebookManager.h"

std::string FirstSceneName() { return "MainScene"; }

namespace {

void RegisterLoadHooks(engine::Engine& eng) {
  // Run once after the first scene has loaded, in no fixed order: none may rely on another.
  eng.AddLoadHook("GameEntry.Init", &GameEntry::Init);
  eng.AddLoadHook("UIManager.Init", &UIManager::Init);
  eng.AddLoadHook("AudioPlayManager.Init", &AudioPlayManager::Init);
  eng.AddLoadHook("DBManager.Init", &DBManager::Init);
  eng.AddLoadHook("FacebookManager.Init", &FacebookManager::Init);
  eng.AddLoadHook("RewardManager.Init", &RewardManager::Init);
  eng.AddLoadHook("GoogleIAP.Init", &GoogleIAP::Init);
  eng.AddLoadHook("CorvelGameSDKMgr.Init", &CorvelGameSDKMgr::Init);
  eng.AddLoadHook("SDKManager.Init", &SDKManager::Init);
}

void RegisterTemplates(engine::Engine& eng) {
  engine::Assets& assets = eng.assets();
  // The UI root; the instance is named after the template, "UIManager".
  RegisterUIRootTemplate(assets);
  RegisterSceneFlowTemplates(assets);
  RegisterBoardAssets(assets);
  RegisterBoardTemplates(assets);
}

void RegisterScenes(engine::Engine& eng) { RegisterGameScenes(eng); }

}  // namespace

void InstallGame(engine::Engine& eng) {
  // A release run logs nothing from its very start; the log front end keeps it so (see AppMode.h).
  if (eng.app().appMode != engine::AppModeSetting::Developing) eng.logger().SetEnabled(false);
  RegisterLoadHooks(eng);
  RegisterTemplates(eng);
  RegisterScenes(eng);
}
