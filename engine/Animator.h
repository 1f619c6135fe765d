#pragma once
// Two small animation players for objects without a skeleton, as state only (nothing is drawn headless):
//   Animator    a state machine: named states with lengths on layers; Play jumps to a state, and the state's
//               normalised time advances with game time times `speed`.
//   ClipPlayer  a clip player: named clips, each with a state (time, speed, playing) that advances with game
//               time while it plays; a clip played once stops at its end.
// States and clips are authored with the object (AddState / AddClip in its template's builder). Both advance
// in their per-frame call, so a Play takes effect at once and is first advanced in the next frame.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Animator : public Component {
 public:
  struct StateInfo {
    std::string name;           // empty when the layer plays nothing
    double length = 0;          // seconds
    double normalizedTime = 0;  // 1 per completed run through the state
  };

  float speed = 1;

  void AddState(std::string name, double length, int layer = 0);
  bool HasState(std::string_view name, int layer = 0) const;
  // Plays the state on the layer from `normalizedTime` (0 is its start). An unknown state is logged and
  // changes nothing.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
  StateInfo GetCurrentAnimatorStateInfo(int layer) const;

  void OnUpdate() override;

 private:
  struct Layer {
    std::map<std::string, double, std::less<>> states;
    std::string current;
    double normalizedTime = 0;
  };
  Layer& LayerAt(int layer);
  std::vector<Layer> layers_;
};

// The state of one clip of a ClipPlayer.
struct AnimationState {
  std::string name;
  double length = 0;  // seconds
  double time = 0;    // seconds into the clip
  float speed = 1;
  bool loop = false;
  bool playing = false;
};

class ClipPlayer : public Component {
 public:
  // The clip Play() plays.
  std::string clip;

  void AddClip(std::string name, double length, bool loop = false);
  // The clip's state, null when there is no such clip.
  AnimationState* GetState(std::string_view name);
  const AnimationState* GetState(std::string_view name) const;

  // Plays the default clip, or the named one, stopping every other; a clip that had reached its end starts
  // again. False when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Stops every clip, or one; a stopped clip is rewound to its start.
  void Stop();
  void Stop(std::string_view name);
  void Rewind();
  void Rewind(std::string_view name);
  // Applies the clips' current times to the object now (counted; the pose is not modelled).
  void Sample() { ++samples_; }
  int sampleCount() const { return samples_; }
  bool isPlaying() const;
  bool IsPlaying(std::string_view name) const;

  void OnUpdate() override;

 private:
  std::vector<AnimationState> states_;
  int samples_ = 0;
};

}  // namespace engine
