#include "game/map/LevelSceneEvent.h"

#include "game/framework/core/EngineLocal.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIMaskWindow.h"
#include "game/gamedata/UserData.h"
#include "game/map/LevelScene.h"

LevelSceneEvent* LevelSceneEvent::Instance() { return StaticInstance<LevelSceneEvent>::Get(); }

void LevelSceneEvent::OnCreate() { StaticInstance<LevelSceneEvent>::Set(this); }

void LevelSceneEvent::Init() {
  ++initCalls;
  if (UIWindowBase* mask = UIManager::GetUI("UIMaskWindow"); mask && UIManager::GetIsExits(*mask))
    UIManager::CloseUIWindow(*mask);
  UserData::Instance().initGame = false;
  if (LevelScene* scene = LevelScene::Instance()) scene->initEnd = true;
}

void LevelSceneEvent::StarChestAdd() { UserData::Instance().AddUserStarBox(); }
