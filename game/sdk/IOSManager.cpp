#include "game/sdk/IOSManager.h"

#include "engine/Engine.h"
#include "game/framework/core/EngineLocal.h"

IOSManager* IOSManager::Instance() { return StaticInstance<IOSManager>::Get(); }

void IOSManager::OnCreate() { StaticInstance<IOSManager>::Set(this); }
