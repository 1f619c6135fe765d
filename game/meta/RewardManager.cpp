#include "game/meta/RewardManager.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"

RewardManager* RewardManager::Instance() { return StaticInstance<RewardManager>::Get(); }

void RewardManager::OnCreate() { StaticInstance<RewardManager>::Set(this); }

void RewardManager::Init() {
  engine::GameObject& obj = engine::Current().CreateObject("[RewardManager]");
  obj.SetKeptAcrossScenes();
  obj.AddComponent<RewardManager>();
}
