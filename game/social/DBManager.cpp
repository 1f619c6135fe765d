/*
 * Creates a kept object at load whose component registers itself on creation; Instance() reads
 * that registration back.
 */
#include "game/social/DBManager.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"

DBManager* DBManager::Instance() { return StaticInstance<DBManager>::Get(); }

void DBManager::OnCreate() { StaticInstance<DBManager>::Set(this); }

void DBManager::Init() {
  engine::GameObject& obj = engine::Current().CreateObject("[DBManager]");
  obj.SetKeptAcrossScenes();
  obj.AddComponent<DBManager>();
}
