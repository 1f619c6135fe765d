#pragma once
// Value tweens: a value moves from where it is to an end value over a duration, eased.
//
//   engine::TweenScale(t, 1.3f, 0.075).SetDelay(0.25).SetEase(engine::Ease::OutBack).OnComplete([] { ... });
//
// Timing. Tweens advance in the Tweens phase of the frame (after the per-frame calls and the timed sequences),
// by the frame's game time, or by its real time after SetRealTime(). A tween created during a frame (or
// between frames) first advances in the next frame, so a 0.5 s tween created before 30 frames of 1/60 s has
// reached its end at the 30th. After the delay the tween reads its start value from the target (so a delayed
// tween starts from the value at its start, not at its creation), then sets eased values every frame. At its
// end it sets the exact end value, runs its update callback, then its completion callback once, then its
// kill callback.
//
// Loops: SetLoops(count, type), count -1 for endless. Restart plays each loop from the start value; Yoyo plays
// every second loop backwards (so an even count ends where it began); Incremental continues each loop from
// where the last ended (a rotation by -30 degrees looped endlessly keeps turning).
//
// Killing: Tween::Kill or KillTweens(target) stops tweens where they are; their completion never runs (their
// kill callback does). A tween whose target is destroyed is dropped silently, without callbacks. A
// transform's tweens and its object's tweens share one target (KillTweens(obj) == KillTweens(obj.transform())).
// Several tweens may run on one target at once; they apply in creation order each frame.
//
// Sequences (MakeTweenSequence): Append places a tween after everything before it, Insert at a time from the
// sequence's start; each child reads its start value when it is reached. A sequence plays once, ends at the
// latest end of its children, and is killed (KillTweens) by the target of any of its children. Endless loops
// inside a sequence play once.
//
// Eases: the classic curves; the default, for tweens that set none, is Ease::OutQuad. Z rotations move
// linearly in degrees from the start angle to the end angle (no shortest-way wrap). A path tween moves at
// constant speed along the polyline from its start value through the given points (a first point equal to the
// start value adds nothing); a Catmull-Rom path is first sampled into 5 straight pieces per segment, with the
// end points repeated as the outer control points.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "engine/Engine.h"

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InBack,
  OutBack,
  InOutBack
};
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// The eased fraction for t in [0, 1] (the back eases leave [0, 1] on the way).
float EaseValue(Ease ease, float t);

enum class LoopType { Restart, Yoyo, Incremental };
enum class PathType { Linear, CatmullRom };

// What a tween acts on: its identity for KillTweens and its life for dropping the tween.
class TweenTarget {
 public:
  TweenTarget() = default;  // none: the tween never counts as destroyed
  TweenTarget(const Object& o) : id_(&o), life_(o.LifeToken()), hasLife_(true) {}
  TweenTarget(const GameObject& o);
  TweenTarget(const Transform& t);
  bool empty() const { return id_ == nullptr; }
  // What it names, for identity only (null when empty).
  const void* id() const { return id_; }
  bool alive() const { return !hasLife_ || !life_.expired(); }
  bool operator==(const TweenTarget& o) const { return id_ == o.id_ && id_ != nullptr; }

 private:
  const void* id_ = nullptr;
  std::weak_ptr<void> life_;
  bool hasLife_ = false;
};

namespace detail {
struct TweenCore;
}

// A handle to a tween; it stays valid (and inert) after the tween ends.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(double seconds);
  // count -1: endless. A sequence plays once (the call is ignored there).
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Advance by real (unscaled) time instead of game time.
  Tween& SetRealTime(bool on = true);
  Tween& OnUpdate(std::function<void()> cb);
  Tween& OnComplete(std::function<void()> cb);
  // Runs when the tween is killed and after its completion.
  Tween& OnKill(std::function<void()> cb);

  void Kill();
  // Neither completed, killed nor dropped.
  bool active() const;
  bool completed() const;
  // Length of one loop (a sequence: of all its children); the delay not included.
  double duration() const;
  bool valid() const { return static_cast<bool>(core_); }

 protected:
  friend class TweenSequence;
  std::shared_ptr<detail::TweenCore> core_;
};

class TweenSequence : public Tween {
 public:
  TweenSequence() = default;
  explicit TweenSequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
  // After the current end of the sequence.
  TweenSequence& Append(Tween t);
  // At `at` seconds from the sequence's start.
  TweenSequence& Insert(double at, Tween t);
};

namespace detail {

struct TweenCore {
  virtual ~TweenCore() = default;

  TweenTarget target;
  double delay = 0;
  double length = 0;  // one loop
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  bool realTime = false;
  std::function<void()> onUpdate, onComplete, onKill;

  uint64_t createdFrame = 0;
  double elapsed = 0;  // since creation, delay included
  bool started = false;
  bool finished = false;  // completed, killed or dropped
  bool wasCompleted = false;
  bool nested = false;  // a child of a sequence
  bool advanced = false;

  // Reads start values (after the delay).
  virtual void Begin() {}
  // Sets the value for loop `loop` at fraction `pos` of it (pos in [0, 1], `time` seconds into the loop);
  // `final` at the very end.
  virtual void Apply(int loop, double pos, double time, bool final) = 0;
  virtual bool TargetsAlive() const { return target.alive(); }
  virtual bool Targets(const TweenTarget& t) const { return target == t; }
  // Adds the ids of every target it names (a sequence's children's too).
  virtual void AddTargetIds(std::unordered_set<const void*>& ids) const {
    if (!target.empty()) ids.insert(target.id());
  }
  virtual double Length() const { return length; }
  virtual bool IsSequence() const { return false; }

  double TotalLength() const;  // delay + every loop (endless: one loop)
  // Moves to `time` seconds since the tween's own start (delay included). Returns true when it ended now.
  bool AdvanceTo(double time, bool endless);
  void Complete();
  void KillNow();
};

}  // namespace detail

// Advances the tweens of one engine in the Tweens phase.
class TweenRunner : public EngineSystem {
 public:
  explicit TweenRunner(Engine& engine) : engine_(engine) {}
  void OnPhase(FramePhase phase) override;

  Tween Add(std::shared_ptr<detail::TweenCore> core);
  int Kill(const TweenTarget& target);
  // Running tweens of a target (or of all when the target is empty).
  size_t Count(const TweenTarget& target = {}) const;

 private:
  void ForgetGoneTargets();

  Engine& engine_;
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  // The ids of every target the running tweens name, and perhaps of some no tween names any more: a kill of a
  // target not in it is answered without going through the list (pieces are reset, and their tweens killed,
  // far more often than they have any).
  std::unordered_set<const void*> targetIds_;
  size_t targetIdsKept_ = 0;  // its size when last rebuilt
};

// --- transforms ---
Tween TweenPosition(Transform& t, Vec3 end, double duration);
Tween TweenLocalPosition(Transform& t, Vec3 end, double duration);
Tween TweenLocalPositionX(Transform& t, float end, double duration);
Tween TweenLocalPositionY(Transform& t, float end, double duration);
Tween TweenPath(Transform& t, std::vector<Vec3> points, double duration, PathType type = PathType::Linear);
Tween TweenLocalPath(Transform& t, std::vector<Vec3> points, double duration, PathType type = PathType::Linear);
// Uniform: (s, s, s).
Tween TweenScale(Transform& t, float s, double duration);
Tween TweenScale(Transform& t, Vec3 end, double duration);
Tween TweenRotationZ(Transform& t, float degrees, double duration);
Tween TweenLocalRotationZ(Transform& t, float degrees, double duration);

// --- any value, through a getter and a setter ---
Tween TweenFloat(TweenTarget target, std::function<float()> get, std::function<void(float)> set, float end,
                 double duration);
Tween TweenVector2(TweenTarget target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end,
                   double duration);
Tween TweenVector3(TweenTarget target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                   double duration);
Tween TweenColor(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set, Color end,
                 double duration);
// Only the alpha of the colour moves; the other channels are read again every frame.
Tween TweenAlpha(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set, float end,
                 double duration);

// A UI rectangle's anchored position or size delta; R has anchoredPosition()/SetAnchoredPosition(Vec2) and
// sizeDelta()/SetSizeDelta(Vec2) and is the target.
template <class R>
Tween TweenAnchoredPosition(R& rect, Vec2 end, double duration) {
  R* r = &rect;
  return TweenVector2(
      TweenTarget(rect), [r] { return r->anchoredPosition(); }, [r](Vec2 v) { r->SetAnchoredPosition(v); }, end,
      duration);
}
template <class R>
Tween TweenSizeDelta(R& rect, Vec2 end, double duration) {
  R* r = &rect;
  return TweenVector2(
      TweenTarget(rect), [r] { return r->sizeDelta(); }, [r](Vec2 v) { r->SetSizeDelta(v); }, end, duration);
}
// The alpha of anything with alpha()/SetAlpha(float) (sprite, image, text, outline, material, ...). The target
// is `thing` itself when it is an engine object, else `target` (a material: its renderer).
template <class A>
Tween TweenAlpha(A& thing, float end, double duration, TweenTarget target = {}) {
  A* a = &thing;
  if constexpr (std::is_base_of_v<Object, A>)
    if (target.empty()) target = TweenTarget(static_cast<const Object&>(thing));
  return TweenFloat(
      target, [a] { return a->alpha(); }, [a](float v) { a->SetAlpha(v); }, end, duration);
}

TweenSequence MakeTweenSequence();

// Kills (without completing) every tween and sequence acting on the target; answers how many.
int KillTweens(const TweenTarget& target);
size_t CountTweens(const TweenTarget& target);

}  // namespace engine
