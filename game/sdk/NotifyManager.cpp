#include "game/sdk/NotifyManager.h"

#include "engine/Engine.h"
#include "game/framework/EngineLocal.h"

NotifyManager* NotifyManager::Instance() { return StaticInstance<NotifyManager>::Get(); }

void NotifyManager::OnCreate() { StaticInstance<NotifyManager>::Set(this); }
