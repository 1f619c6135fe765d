#pragma once
// The level scene's mascot: a skeleton beside the board that reacts to the level's events. Idle poses follow
// one another without repeating; the three-moves-left, losing and winning poses loop.

#include <string>

#include "engine/Object.h"
#include "engine/Random.h"

namespace engine {
class SkeletonAnimator;
}

class GameSceneRole : public engine::Component {
 public:
  static GameSceneRole* Instance();
  engine::Handle<engine::SkeletonAnimator> roleAnimation;  // set by the scene build
  // Plays the pose asked for by name; oldName is the idle pose not to repeat.
  void PlayAnim(const std::string& name, const std::string& oldName);
  void OnCreate() override;
  void OnStart() override;
  bool WantsUpdate() const override { return false; }

 private:
  void OnComplete();
  // PlayAnim without the call's trace: the completions' own chain.
  void Choose(const std::string& name, const std::string& oldName);
  void Play(const std::string& clip, bool loop);
  int listener_ = 0;
  // The idle poses draw from a generator of their own: their timing follows the clips, so drawing from the
  // shared one would change the board's draws (and a recorded run) with the art.
  engine::Random poses_{0x6d61u};
};
