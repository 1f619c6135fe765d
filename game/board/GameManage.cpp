#include "game/board/GameManage.h"

#include "game/framework/core/EngineLocal.h"

GameManage* GameManage::Instance() { return StaticInstance<GameManage>::Get(); }

void GameManage::OnCreate() { StaticInstance<GameManage>::Set(this); }

void GameManage::ExitGame() { SaveTask(); }
