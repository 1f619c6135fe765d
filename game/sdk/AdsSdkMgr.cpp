#include "game/sdk/AdsSdkMgr.h"

#include "game/framework/core/EngineLocal.h"

AdsSdkMgr* AdsSdkMgr::Instance() { return StaticInstance<AdsSdkMgr>::Get(); }

void AdsSdkMgr::OnCreate() { StaticInstance<AdsSdkMgr>::Set(this); }
