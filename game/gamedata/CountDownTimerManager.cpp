#include "game/gamedata/CountDownTimerManager.h"

#include "game/framework/EngineLocal.h"

CountDownTimerManager* CountDownTimerManager::Instance() { return StaticInstance<CountDownTimerManager>::Get(); }

void CountDownTimerManager::OnCreate() { StaticInstance<CountDownTimerManager>::Set(this); }
