#include "game/map/LevelSceneGuid.h"

#include "game/framework/core/EngineLocal.h"

LevelSceneGuid* LevelSceneGuid::Instance() { return StaticInstance<LevelSceneGuid>::Get(); }

bool LevelSceneGuid::IsGuiding() {
  const LevelSceneGuid* guide = Instance();
  return guide && guide->isGuiding;
}

void LevelSceneGuid::OnCreate() { StaticInstance<LevelSceneGuid>::Set(this); }
