#include "game/level/GameScene.h"

#include "game/framework/core/EngineLocal.h"

namespace {

struct GameSceneStatics {
  bool lastGameNewWin = false;
};

}  // namespace

bool& GameScene::m_bLastGameNewWin() { return EngineLocal<GameSceneStatics>().lastGameNewWin; }
