// The least forms of the level scene's parts that the board reaches; each reports its call.

#include <string>

#include "game/board_rules/NeighbourTrace.h"
#include "game/framework/core/EngineLocal.h"
#include "game/level/GameSceneFX.h"
#include "game/level/GameSceneProp.h"
#include "game/level/GameSceneRole.h"
#include "game/level/GameSceneSetting.h"

// Each of the four components follows one pattern: OnCreate stores the object in StaticInstance
// for its own type, and Instance reads it back, so the component has to be created before callers
// can reach it this way.
GameSceneSetting* GameSceneSetting::Instance() { return StaticInstance<GameSceneSetting>::Get(); }
void GameSceneSetting::OnCreate() { StaticInstance<GameSceneSetting>::Set(this); }

GameSceneProp* GameSceneProp::Instance() { return StaticInstance<GameSceneProp>::Get(); }
void GameSceneProp::OnCreate() { StaticInstance<GameSceneProp>::Set(this); }
void GameSceneProp::UseProp() { TraceNeighbourCall("GameSceneProp::UseProp"); }

GameSceneFX* GameSceneFX::Instance() { return StaticInstance<GameSceneFX>::Get(); }
void GameSceneFX::OnCreate() { StaticInstance<GameSceneFX>::Set(this); }
void GameSceneFX::Play5MoveAnim() { TraceNeighbourCall("GameSceneFX::Play5MoveAnim"); }
// The combo count is part of the trace, so PlayCombo(3) reports "GameSceneFX::PlayCombo 3" and
// calls with different counts can be told apart.
void GameSceneFX::PlayCombo(int combo) { TraceNeighbourCall("GameSceneFX::PlayCombo " + std::to_string(combo)); }
engine::Sequence GameSceneFX::PlayADSLibao(engine::Vec2 /*pos*/) {
  TraceNeighbourCall("GameSceneFX::PlayADSLibao");
  // The co_return is what makes this a coroutine; the body has no wait, so it finishes as soon as
  // it has reported.
  co_return;
}

GameSceneRole* GameSceneRole::Instance() { return StaticInstance<GameSceneRole>::Get(); }
void GameSceneRole::OnCreate() { StaticInstance<GameSceneRole>::Set(this); }
void GameSceneRole::PlayAnim(const std::string& name, const std::string& oldName) {
  // The new animation's name comes before the old one, separated by a space.
  TraceNeighbourCall("GameSceneRole::PlayAnim " + name + " " + oldName);
}
