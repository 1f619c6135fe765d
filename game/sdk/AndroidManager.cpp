#include "game/sdk/AndroidManager.h"

#include "game/framework/core/EngineLocal.h"

AndroidManager* AndroidManager::Instance() { return StaticInstance<AndroidManager>::Get(); }

void AndroidManager::OnCreate() { StaticInstance<AndroidManager>::Set(this); }
