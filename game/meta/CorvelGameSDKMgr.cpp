#include "game/meta/CorvelGameSDKMgr.h"

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"

CorvelGameSDKMgr* CorvelGameSDKMgr::Instance() { return StaticInstance<CorvelGameSDKMgr>::Get(); }

void CorvelGameSDKMgr::OnCreate() { StaticInstance<CorvelGameSDKMgr>::Set(this); }

void CorvelGameSDKMgr::Init() {
  engine::GameObject& obj = engine::Current().CreateObject("CorvelGameSDKMgr");
  obj.SetKeptAcrossScenes();
  obj.AddComponent<CorvelGameSDKMgr>();
}
