/*
 * Registers the component as the static instance when it is created.
 */
#include "game/sdk/ShuShuMgr.h"

#include "game/framework/core/EngineLocal.h"

ShuShuMgr* ShuShuMgr::Instance() { return StaticInstance<ShuShuMgr>::Get(); }

void ShuShuMgr::OnCreate() { StaticInstance<ShuShuMgr>::Set(this); }
