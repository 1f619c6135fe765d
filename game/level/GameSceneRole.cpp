/*
 * Drives the mascot as a small state machine whose state is the name of the clip now playing.
 * PlayAnim brings in requests from the level, and the completion listener set in OnStart carries
 * transitions on to their next pose. Both go through Choose, which also weighs the moves left.
 */
#include "game/level/GameSceneRole.h"

#include <array>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Skeleton.h"
#include "game/board_rules/NeighbourTrace.h"
#include "game/framework/core/EngineLocal.h"
#include "game/level/GameScene.h"

namespace {

constexpr std::array<std::string_view, 4> kIdle = {"static", "static01", "static02", "static03"};

// Without a scene this gives 0, which Choose treats as few moves left.
int MovesLeft() {
  const GameScene* scene = GameScene::Instance();
  return scene ? scene->iMoveNum : 0;
}

}  // namespace

GameSceneRole* GameSceneRole::Instance() { return StaticInstance<GameSceneRole>::Get(); }

void GameSceneRole::OnCreate() { StaticInstance<GameSceneRole>::Set(this); }

void GameSceneRole::OnStart() {
  engine::SkeletonAnimator* anim = roleAnimation.get();
  if (!anim) return;
  // The listener holds a handle, not a bare pointer, so a completion arriving after the mascot is
  // destroyed does nothing.
  engine::Handle<GameSceneRole> self(this);
  listener_ = anim->AddCompleteListener([self](engine::SkeletonPlay&) {
    if (GameSceneRole* role = self.get()) role->OnComplete();
  });
}

// The looping clips 3bu, loser and succeed match no branch, so they run on until another pose is
// requested.
void GameSceneRole::OnComplete() {
  engine::SkeletonAnimator* anim = roleAnimation.get();
  if (!anim) return;
  const std::string name = anim->currentClipName();
  if (name == "static" || name == "static01" || name == "static02" || name == "static03" || name == "loser_to_static" ||
      name == "skill_compose")
    Choose("static", name);
  else if (name == "static_3bu")
    Choose("3bu", name);
  else if (name == "3bu_loser")
    Choose("loser", name);
  else if (name == "3bu_to_succeed")
    Play("succeed", true);
}

void GameSceneRole::Play(const std::string& clip, bool loop) {
  if (engine::SkeletonAnimator* anim = roleAnimation.get()) anim->Play(clip, loop);
}

void GameSceneRole::PlayAnim(const std::string& name, const std::string& oldName) {
  TraceNeighbourCall("GameSceneRole::PlayAnim " + name + " " + oldName);
  Choose(name, oldName);
}

void GameSceneRole::Choose(const std::string& name, const std::string& oldName) {
  if (name == "static") {
    std::vector<std::string_view> choices;
    // After static01 three poses remain and the pick is 0 to 2; when oldName is no idle pose, all
    // four compete.
    for (std::string_view idle : kIdle)
      if (idle != oldName) choices.push_back(idle);
    const int pick = poses_.Range(0, static_cast<int>(choices.size()));
    Play(std::string(choices[static_cast<size_t>(pick)]), false);
  } else if (name == "skill_compose") {
    if (MovesLeft() > 3) Play(name, false);
  } else if (name == "succeed") {
    // With 4 moves left the winning loop starts directly; with 3 the transition plays first and
    // OnComplete starts the loop.
    if (MovesLeft() > 3)
      Play("succeed", true);
    else
      Play("3bu_to_succeed", false);
  } else if (name == "static_3bu" || name == "3bu_loser") {
    Play(name, false);
  } else if (name == "3bu" || name == "loser") {
    Play(name, true);
  } else if (name == "AddMove") {
    Play("loser_to_static", false);
  } else {
    Play("static", false);
  }
}
