#include "game/social/FacebookManager.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"

FacebookManager* FacebookManager::Instance() { return StaticInstance<FacebookManager>::Get(); }

void FacebookManager::OnCreate() { StaticInstance<FacebookManager>::Set(this); }

void FacebookManager::Init() {
  engine::GameObject& obj = engine::Current().CreateObject("[FacebookManager]");
  obj.SetKeptAcrossScenes();
  obj.AddComponent<FacebookManager>();
}

void FacebookManager::UpUserLevel() {}

void FacebookManager::UpUserGold() {}

void FacebookManager::UpUserDifficultLevel() {}

void FacebookManager::UpUserProp() {}

void FacebookManager::UpUserNextLevelBox() {}

void FacebookManager::UpUserNextStarBox() {}

void FacebookManager::UpUserNextXinshibaoxiang() {}
