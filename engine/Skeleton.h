#pragma once
// Skeletal animation stand-in: a component plays named clips on track 0 and raises their events and
// completions in game time; nothing is drawn headless.
//
// Clips come from the authored manifest "Config/SkeletonClips" (assets/Config/SkeletonClips.json):
//   { "<skeleton name>": { "<clip>": { "duration": 1.2, "events": [ { "name": "boom", "time": 0.4 } ] } },
//     "*": { ...clips every skeleton has... } }
// A skeleton's name is its `skeletonName`, or its object's name when that is empty (a template's instance is
// named after the template). A clip is looked up under the skeleton's name, then under "*".
//
// Timing. Skeletons advance in the Animation phase by the frame's game time times their timeScale, while
// they are active and enabled. A clip started during a frame (or between frames) first advances in the next
// frame, so no event or completion ever runs inside the call that started the clip: a caller may subscribe
// right after Play. Within one update, events run in time order, each loop's events before that loop's
// completion; a looped clip completes at the end of every loop, a clip played once completes once and then
// holds its last pose (its name stays the current clip's name). A clip missing from the manifest is logged
// at Play and completes on the next update, without events.
//
// Notifications: the play returned by Play carries its own completion and event callbacks; listeners added on
// the skeleton hear every clip ("any clip"), per-play callbacks first. Listeners may remove themselves (or
// start another clip) from inside a notification; a clip replaced by Play stops raising anything.
// Initialize() re-initialises the skeleton: the current clip is dropped without completing, alpha returns to
// 1, and the starting clip (if any) plays again; listeners stay.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/JsonFwd.h"

namespace engine {

struct SkeletonEvent {
  std::string name;
  double time = 0;
};

struct SkeletonClip {
  std::string name;
  double duration = 0;
  std::vector<SkeletonEvent> events;  // in time order
};

// The parsed clip manifest.
class SkeletonClipLibrary {
 public:
  // Parses a manifest; entries that break the format are skipped and described in `problems`.
  static SkeletonClipLibrary Parse(const Json& manifest, std::vector<std::string>* problems = nullptr);
  const SkeletonClip* Find(std::string_view skeleton, std::string_view clip) const;
  void Add(std::string skeleton, SkeletonClip clip);

 private:
  std::map<std::string, std::map<std::string, SkeletonClip, std::less<>>, std::less<>> skeletons_;
};

class SkeletonAnimator;

// One play of a clip on a skeleton's track.
class SkeletonPlay {
 public:
  using CompleteCallback = std::function<void(SkeletonPlay&)>;
  using EventCallback = std::function<void(SkeletonPlay&, const SkeletonEvent&)>;

  const std::string& clipName() const { return name_; }
  bool loop() const { return loop_; }
  double duration() const { return clip_ ? clip_->duration : 0; }
  // Seconds played (loops included).
  double time() const { return time_; }
  bool missing() const { return !clip_; }
  int completions() const { return completions_; }

  SkeletonPlay& OnComplete(CompleteCallback cb) {
    onComplete_.push_back(std::move(cb));
    return *this;
  }
  SkeletonPlay& OnEvent(EventCallback cb) {
    onEvent_.push_back(std::move(cb));
    return *this;
  }

 private:
  friend class SkeletonAnimator;
  std::string name_;
  bool loop_ = false;
  std::optional<SkeletonClip> clip_;
  double time_ = 0;
  bool begun_ = false;     // advanced at least once
  bool finished_ = false;  // a once clip that completed
  int completions_ = 0;
  uint64_t startFrame_ = 0;
  std::vector<CompleteCallback> onComplete_;
  std::vector<EventCallback> onEvent_;
};

// Base of the world skeleton and the UI skeleton graphic.
class SkeletonAnimator : public Component {
 public:
  explicit SkeletonAnimator(std::string skeletonName = {}, std::string startingClip = {}, bool startingLoop = false)
      : skeletonName(std::move(skeletonName)), startingClip(std::move(startingClip)), startingLoop(startingLoop) {}

  std::string skeletonName;  // manifest section; empty: the object's name
  std::string startingClip;  // played on creation and by Initialize
  bool startingLoop = false;
  float timeScale = 1;

  // Plays `clip` on track 0 from its start, replacing the current one (which raises nothing more).
  std::shared_ptr<SkeletonPlay> Play(std::string_view clip, bool loop);
  std::shared_ptr<SkeletonPlay> current() const { return current_; }
  // The current clip's name, empty when none.
  const std::string& currentClipName() const;
  void Initialize();

  float alpha() const { return alpha_; }
  void SetAlpha(float a) {
    alpha_ = a;
    fadeSeconds_ = 0;
  }
  // Alpha from 0 to 1 over `seconds` of the skeleton's time.
  void FadeIn(double seconds);

  int AddCompleteListener(SkeletonPlay::CompleteCallback cb);
  int AddEventListener(SkeletonPlay::EventCallback cb);
  void RemoveListener(int id);

  // Advances by `seconds` of game time (called by the skeleton system).
  void Advance(double seconds);

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  const std::string& LookupName() const;
  // Raises to every listener; false once `play` is no longer current or the skeleton is gone.
  bool RaiseEvent(const std::shared_ptr<SkeletonPlay>& play, const SkeletonEvent& e);
  bool RaiseComplete(const std::shared_ptr<SkeletonPlay>& play);
  bool StillCurrent(const std::shared_ptr<SkeletonPlay>& play) const { return IsAlive() && current_ == play; }

  struct Listener {
    int id;
    SkeletonPlay::CompleteCallback complete;
    SkeletonPlay::EventCallback event;
  };
  std::shared_ptr<SkeletonPlay> current_;
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
  float alpha_ = 1;
  double fadeSeconds_ = 0, fadeElapsed_ = 0;
};

// A skeleton in the world.
class Skeleton : public SkeletonAnimator {
 public:
  using SkeletonAnimator::SkeletonAnimator;
};

// A skeleton drawn as a UI graphic.
class UISkeleton : public SkeletonAnimator {
 public:
  using SkeletonAnimator::SkeletonAnimator;
};

// Ticks the skeletons of one engine in the Animation phase and holds the clip manifest.
class SkeletonSystem : public EngineSystem {
 public:
  explicit SkeletonSystem(Engine& engine) : engine_(engine) {}
  void OnPhase(FramePhase phase) override;

  void Register(SkeletonAnimator& a) { animators_.emplace_back(a); }
  // The manifest, loaded on first use (a broken file logs its problems and loads what it can).
  const SkeletonClipLibrary& library();
  // Replaces the manifest (tests, tools).
  void SetLibrary(SkeletonClipLibrary lib) { library_ = std::move(lib); }

 private:
  Engine& engine_;
  std::vector<Handle<SkeletonAnimator>> animators_;
  std::optional<SkeletonClipLibrary> library_;
};

}  // namespace engine
