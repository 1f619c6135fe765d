#include "game/sdk/IOSManager.h"

#include "game/framework/core/EngineLocal.h"

IOSManager* IOSManager::Instance() { return StaticInstance<IOSManager>::Get(); }

void IOSManager::OnCreate() { StaticInstance<IOSManager>::Set(this); }
