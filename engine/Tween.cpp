/*
 * Each tween is a shared core object that a handle configures and the runner moves once per frame.
 * The runner's phase call adds the frame's delta to the core's elapsed time. AdvanceTo then
 * handles the delay, reads the start value once, finds the loop and position, and passes them to
 * Apply, which writes through the setter. A sequence is itself a core: its Apply runs the same
 * steps on its children, so the runner skips those and drives only the sequence. The finished,
 * started, nested and advanced flags are the shared state that keeps callbacks, handles and the
 * runner in agreement. Ended cores stay in the list until the phase is over, because callbacks may
 * add or kill tweens while it is walked.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Current.h"

namespace engine {

namespace {

// Slack for sums of frame deltas (30 x 1/60 is not exactly 0.5 in binary).
constexpr double kTimeEpsilon = 1e-6;
// Strength of the swing past the ends in the back eases; at 0, InBack would be plain t * t * t.
constexpr float kBack = 1.70158f;

// An exception from a callback is logged and goes no further, so a throwing completion callback
// does not stop the kill callback that follows it in Complete.
void Call(const std::function<void()>& cb, const char* what) {
  if (!cb) return;
  try {
    cb();
  } catch (const std::exception& e) {
    GetLogger().Write(LogKind::Exception, std::string("Tween ") + what + ": " + e.what());
  } catch (...) {
    GetLogger().Write(LogKind::Exception, std::string("Tween ") + what + ": unknown exception");
  }
}

// start + change * f for every value type a tween moves.
float Mix(float s, float c, float f) { return s + c * f; }
// f is not clamped, because back eases and incremental loops pass values outside [0, 1]. With
// floats, Mix(2, 3, 2.5) gives 9.5.
Vec2 Mix(Vec2 s, Vec2 c, float f) { return {s.x + c.x * f, s.y + c.y * f}; }
Vec3 Mix(Vec3 s, Vec3 c, float f) { return {s.x + c.x * f, s.y + c.y * f, s.z + c.z * f}; }
Color Mix(Color s, Color c, float f) { return {s.r + c.r * f, s.g + c.g * f, s.b + c.b * f, s.a + c.a * f}; }
float Diff(float a, float b) { return a - b; }
Vec2 Diff(Vec2 a, Vec2 b) { return a - b; }
Vec3 Diff(Vec3 a, Vec3 b) { return a - b; }
Color Diff(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }

// The eased fraction of loop `loop` at `pos`, plus the number of whole changes already made (incremental).
struct LoopPoint {
  float fraction;
  int whole;
};
// Loops count from 0, so in a Yoyo the odd ones run backwards.
LoopPoint Locate(const detail::TweenCore& c, int loop, double pos) {
  const float p = static_cast<float>(pos);
  switch (c.loopType) {
    case LoopType::Yoyo:
      // The position is mirrored before easing, so the way back retraces the way out. OutQuad at
      // position 0.25 of loop 1 is eased at 0.75 and gives 0.9375, the same value the outward loop
      // had at 0.75.
      return {EaseValue(c.ease, loop % 2 ? 1.0f - p : p), 0};
    case LoopType::Incremental:
      return {EaseValue(c.ease, p), loop};
    case LoopType::Restart:
    default:
      return {EaseValue(c.ease, p), 0};
  }
}

template <class T>
struct ValueTween final : detail::TweenCore {
  std::function<T()> get;
  std::function<void(T)> set;
  // Only end is known at creation; Begin fills in start and change, so Apply relies on Begin
  // having run.
  T start{}, end{}, change{};

  void Begin() override {
    start = get();
    change = Diff(end, start);
  }
  void Apply(int loop, double pos, double, bool final) override {
    if (final) {
      // Exact end points: floats do not always give start + (end - start) == end.
      if (loopType == LoopType::Restart) return set(end);
      // With two loops the last index is 1, which is odd, so the tween finishes on its start
      // value.
      if (loopType == LoopType::Yoyo) return set(loop % 2 ? start : end);
      // loop is an index, so loop + 1 changes have been made by then: after three loops from 10 to
      // 20 the value is 40.
      return set(Mix(start, change, static_cast<float>(loop + 1)));
    }
    // From 10 to 20, incremental, halfway through loop 2 with a linear ease: whole is 2, fraction
    // is 0.5, and the value is 10 + 10 * 2.5 = 35.
    const LoopPoint lp = Locate(*this, loop, pos);
    set(Mix(start, change, static_cast<float>(lp.whole) + lp.fraction));
  }
};

struct AlphaTween final : detail::TweenCore {
  std::function<Color()> get;
  std::function<void(Color)> set;
  float start = 0, end = 0;

  void Begin() override { start = get().a; }
  void Apply(int loop, double pos, double, bool final) override {
    // Read afresh on each call so that changes made to red, green and blue by other code or
    // another tween are kept.
    Color c = get();
    if (final && loopType == LoopType::Restart) {
      c.a = end;
    } else if (final && loopType == LoopType::Yoyo) {
      c.a = loop % 2 ? start : end;
    } else {
      // Of the final cases only Incremental gets this far; a full fraction on top of loop whole
      // changes gives loop + 1 changes.
      const LoopPoint lp = final ? LoopPoint{1.0f, loop} : Locate(*this, loop, pos);
      c.a = start + (end - start) * (static_cast<float>(lp.whole) + lp.fraction);
    }
    set(c);
  }
};

// The curve is at p1 for t = 0 and at p2 for t = 1; p0 and p3 only bend it in between. Consecutive
// segments therefore join at the waypoints.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  auto axis = [&](float a, float b, float c, float d) {
    return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

// Begin turns the waypoints into a polyline with running lengths, and At looks up a point by
// distance walked rather than by point index. That is what keeps the speed even when waypoints are
// unevenly spaced.
struct PathTween final : detail::TweenCore {
  std::function<Vec3()> get;
  std::function<void(Vec3)> set;
  std::vector<Vec3> waypoints;
  PathType type = PathType::Linear;
  std::vector<Vec3> line;       // the polyline walked
  // Same size as line and never decreasing, which the binary search in At needs.
  std::vector<double> lengths;  // cumulative length at each polyline point

  void Begin() override {
    std::vector<Vec3> pts;
    pts.reserve(waypoints.size() + 1);
    // The current value is the first point, so the path has at least one point even when no
    // waypoints were given.
    pts.push_back(get());
    for (Vec3 p : waypoints)
      if (!(p == pts.back())) pts.push_back(p);
    line.clear();
    // With two points the curve would be a straight line anyway, so the plain polyline is used.
    if (type == PathType::CatmullRom && pts.size() > 2) {
      constexpr int kSamples = 5;
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec3 a = i == 0 ? pts[0] : pts[i - 1];
        const Vec3 d = i + 2 < pts.size() ? pts[i + 2] : pts[i + 1];
        // The sample at t = 1 is left out because it is the first sample of the next segment; the
        // last point is added after the loop. Three points give 2 * 5 + 1 = 11 polyline points.
        for (int s = 0; s < kSamples; ++s)
          line.push_back(CatmullRom(a, pts[i], pts[i + 1], d, static_cast<float>(s) / kSamples));
      }
      line.push_back(pts.back());
    } else {
      line = pts;
    }
    lengths.assign(line.size(), 0.0);
    for (size_t i = 1; i < line.size(); ++i) lengths[i] = lengths[i - 1] + Distance(line[i - 1], line[i]);
  }

  Vec3 At(float fraction) const {
    // A single point has no segment to interpolate, and a path of zero length has no distance to
    // divide; both stay at the end point.
    if (line.size() == 1 || lengths.back() <= 0) return line.back();
    // The clamp means a back ease cannot leave the path: it waits at the end point where a plain
    // value would overshoot.
    const double d = std::clamp(static_cast<double>(fraction), 0.0, 1.0) * lengths.back();
    // For lengths 0, 3, 7 and fraction 0.5, d is 3.5 and the first larger length is at index 2.
    // The segment is 4 long, so f is 0.125 between points 1 and 2.
    const auto it = std::upper_bound(lengths.begin(), lengths.end(), d);
    // Kept within 1 and the last index: at fraction 1 no length is larger than d and the search
    // returns the end of the list.
    const size_t i =
        std::min<size_t>(static_cast<size_t>(std::max<ptrdiff_t>(it - lengths.begin(), 1)), line.size() - 1);
    const double seg = lengths[i] - lengths[i - 1];
    const float f = seg > 0 ? static_cast<float>((d - lengths[i - 1]) / seg) : 1.0f;
    return Mix(line[i - 1], Diff(line[i], line[i - 1]), f);
  }

  void Apply(int loop, double pos, double, bool final) override {
    // The whole path's displacement, by which each incremental loop moves the path on from the one
    // before.
    const Vec3 shift = Diff(line.back(), line.front());
    if (final) {
      if (loopType == LoopType::Restart) return set(line.back());
      if (loopType == LoopType::Yoyo) return set(loop % 2 ? line.front() : line.back());
      // The last point already holds one displacement, so loop more are added, not loop + 1 as in
      // ValueTween.
      return set(Mix(line.back(), shift, static_cast<float>(loop)));
    }
    const LoopPoint lp = Locate(*this, loop, pos);
    set(Mix(At(lp.fraction), shift, static_cast<float>(lp.whole)));
  }
};

// Children keep their own elapsed time, delay, loops and callbacks, but their time is set from the
// sequence's clock.
struct SequenceTween final : detail::TweenCore {
  struct Child {
    double at;
    std::shared_ptr<detail::TweenCore> core;
  };
  std::vector<Child> children;  // sorted by start time, stable

  bool IsSequence() const override { return true; }
  // Worked out on each call, so it grows as children join. Without children it is 0, and the
  // sequence ends on its first advance past its delay.
  double Length() const override {
    double end = 0;
    for (const Child& c : children) end = std::max(end, c.at + c.core->TotalLength());
    return end;
  }
  bool TargetsAlive() const override {
    if (!target.alive()) return false;
    // A finished child no longer touches its target, so that target may be gone; losing the target
    // of an unfinished child drops the whole sequence.
    for (const Child& c : children)
      if (!c.core->finished && !c.core->TargetsAlive()) return false;
    return true;
  }
  // Finished children still count here, so killing by the target of a child that has already ended
  // stops the rest of the sequence too.
  bool Targets(const TweenTarget& t) const override {
    if (target == t) return true;
    for (const Child& c : children)
      if (c.core->Targets(t)) return true;
    return false;
  }
  // The ids must cover whatever Targets can match, since TweenRunner::Kill gives up early on an id
  // that was not collected.
  void AddTargetIds(std::unordered_set<const void*>& ids) const override {
    TweenCore::AddTargetIds(ids);
    for (const Child& c : children) c.core->AddTargetIds(ids);
  }
  // Start order matters when one frame spans two children. If A runs from 0 to 1, B starts at 1
  // and the time jumps from 0.9 to 1.3, A is set to its end and completed first; B then begins 0.3
  // s in and reads the value A left.
  void Apply(int, double, double time, bool final) override {
    for (size_t i = 0; i < children.size(); ++i) {
      std::shared_ptr<detail::TweenCore> c = children[i].core;
      if (c->finished) continue;
      double local = time - children[i].at;
      // At the end, unfinished children are taken to their own full length, so rounding in the
      // sequence's time cannot leave one just short.
      if (final) local = c->TotalLength();
      if (local < 0) continue;
      c->advanced = true;
      // Passing false makes an endless child end after one loop; otherwise it would not complete
      // within the sequence.
      const bool ended = c->AdvanceTo(local, false);
      // A child still in its delay has not started and gets no update callback; a setter may also
      // have killed it during the advance.
      if (c->started && !c->finished) Call(c->onUpdate, "update");
      if (ended && !c->finished) c->Complete();
      if (finished) return;  // a callback killed the sequence
    }
  }
};

template <class T>
Tween AddValue(Engine& eng, TweenTarget target, std::function<T()> get, std::function<void(T)> set, T end,
               double duration) {
  auto core = std::make_shared<ValueTween<T>>();
  core->target = std::move(target);
  core->get = std::move(get);
  core->set = std::move(set);
  core->end = end;
  core->length = duration;
  return eng.System<TweenRunner>().Add(std::move(core));
}

// Transform tweens run in the engine that owns the object, while the getter and setter versions
// use Current().
Engine& EngineOf(Transform& t) { return t.gameObject().engine(); }

Tween AddPath(Transform& t, std::vector<Vec3> points, double duration, PathType type, bool local) {
  auto core = std::make_shared<PathTween>();
  // The getter and setter hold a bare pointer and rely on the runner checking the target's life
  // before it advances the tween.
  Transform* tr = &t;
  core->target = TweenTarget(t);
  if (local) {
    core->get = [tr] { return tr->localPosition(); };
    core->set = [tr](Vec3 v) { tr->SetLocalPosition(v); };
  } else {
    core->get = [tr] { return tr->position(); };
    core->set = [tr](Vec3 v) { tr->SetPosition(v); };
  }
  core->waypoints = std::move(points);
  core->type = type;
  core->length = duration;
  return EngineOf(t).System<TweenRunner>().Add(std::move(core));
}

}  // namespace

// Each curve goes from 0 at t = 0 to 1 at t = 1, up to rounding. The InOut curves are two halves
// that meet at 0.5: InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75.
float EaseValue(Ease ease, float t) {
  constexpr float pi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
      return std::sin(t * pi / 2);
    case Ease::InOutSine:
      return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    // Dips below 0 first: at t = 0.5 it gives about -0.088, and OutBack mirrors that with about
    // 1.088.
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack:
      return 1 + (kBack + 1) * std::pow(t - 1, 3.0f) + kBack * std::pow(t - 1, 2.0f);
    case Ease::InOutBack: {
      constexpr float c2 = kBack * 1.525f;
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
  }
  return t;
}

TweenTarget::TweenTarget(const GameObject& o) : TweenTarget(o.transform()) {}
// The id is the transform's address even when a GameObject was given, which makes both name one
// target; the life comes from the object.
TweenTarget::TweenTarget(const Transform& t) : id_(&t), life_(t.gameObject().LifeToken()), hasLife_(true) {}

// --- core ---

double detail::TweenCore::TotalLength() const { return delay + Length() * std::max(1, loops); }

// time is absolute, not a step, so calling it again with the same time applies the same value.
bool detail::TweenCore::AdvanceTo(double time, bool endless) {
  elapsed = time;
  if (elapsed < delay - kTimeEpsilon) return false;
  // Begin runs once, on the first advance past the delay, and before Apply, which needs the values
  // it reads.
  if (!started) {
    started = true;
    Begin();
  }
  // The tolerance above can let elapsed through slightly below delay, which would give a negative
  // time here.
  const double t = std::max(0.0, elapsed - delay);
  const double len = Length();
  // -1 means no end. An endless tween inside a sequence gets a count of 1.
  const int count = loops < 0 ? (endless ? -1 : 1) : std::max(1, loops);
  // With a length of 0.5 and 3 loops the end is at 1.5, and the loop passed on is index 2. A tween
  // of zero length ends on its first advance past the delay.
  if (count > 0 && t >= count * len - kTimeEpsilon) {
    Apply(count - 1, 1.0, len, true);
    return true;
  }
  // Returning here also avoids dividing by a zero length below.
  if (len <= 0) {  // endless and instant: it stays at its end
    Apply(0, 1.0, 0, false);
    return false;
  }
  // With delay 0.25, length 0.5 and time 1.0, t is 0.75: loop 1, 0.25 s into it, position 0.5. A
  // long frame may skip whole loops, since only the loop reached is applied.
  const int loop = static_cast<int>(std::floor(t / len));
  const double inLoop = t - loop * len;
  Apply(loop, std::clamp(inLoop / len, 0.0, 1.0), inLoop, false);
  return false;
}

// finished is set before the callbacks, so a Kill() from inside one does nothing and the kill
// callback runs once.
void detail::TweenCore::Complete() {
  if (finished) return;
  finished = true;
  wasCompleted = true;
  Call(onComplete, "completion");
  Call(onKill, "kill");
}

void detail::TweenCore::KillNow() {
  if (finished) return;
  finished = true;
  Call(onKill, "kill");
}

// --- handles ---

Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(double seconds) {
  // Ignored once started, because a new delay would shift the time already played and make the
  // value jump.
  if (core_ && !core_->started) core_->delay = std::max(0.0, seconds);
  return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
  if (core_ && !core_->IsSequence()) {
    // 0 becomes 1 and any negative count becomes -1, the values AdvanceTo expects.
    core_->loops = count < 0 ? -1 : std::max(1, count);
    core_->loopType = type;
  }
  return *this;
}
Tween& Tween::SetRealTime(bool on) {
  // Read only by the runner, so on a child of a sequence it has no effect; the sequence's own
  // setting decides.
  if (core_) core_->realTime = on;
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> cb) {
  if (core_) core_->onUpdate = std::move(cb);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> cb) {
  if (core_) core_->onComplete = std::move(cb);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> cb) {
  if (core_) core_->onKill = std::move(cb);
  return *this;
}
void Tween::Kill() {
  if (core_) core_->KillNow();
}
bool Tween::active() const { return core_ && !core_->finished; }
bool Tween::completed() const { return core_ && core_->wasCompleted; }
double Tween::duration() const { return core_ ? core_->Length() : 0; }

// Length covers the children's delays and loops: after a 0.5 s child with a 0.25 s delay, the next
// one is placed at 0.75.
TweenSequence& TweenSequence::Append(Tween t) { return Insert(core_ ? core_->Length() : 0, std::move(t)); }

TweenSequence& TweenSequence::Insert(double at, Tween t) {
  auto* seq = dynamic_cast<SequenceTween*>(core_.get());
  const auto& child = t.core_;
  if (!seq || !child) return *this;
  // advanced is set on the first frame a tween is handled, even during its delay, so a tween that
  // is still waiting is refused as well.
  if (child == core_ || child->nested || child->advanced || child->finished || seq->started) {
    GetLogger().Write(LogKind::Error, "TweenSequence: only a tween that has not run yet can join a sequence");
    return *this;
  }
  // From here the runner skips the child and drops it from its list at the end of its next phase;
  // the sequence keeps it alive.
  child->nested = true;
  at = std::max(0.0, at);
  // upper_bound puts a child after those with the same start time, so equal times play in the
  // order of insertion.
  auto pos = std::upper_bound(seq->children.begin(), seq->children.end(), at,
                              [](double a, const SequenceTween::Child& c) { return a < c.at; });
  seq->children.insert(pos, SequenceTween::Child{at, child});
  return *this;
}

// --- runner ---

Tween TweenRunner::Add(std::shared_ptr<detail::TweenCore> core) {
  core->createdFrame = engine_.clock().frameCount();
  // A sequence names no children yet: each child was added here before it joins one.
  core->AddTargetIds(targetIds_);
  tweens_.push_back(core);
  return Tween(std::move(core));
}

void TweenRunner::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  const Clock& clock = engine_.clock();
  const uint64_t frame = clock.frameCount();
  // Callbacks may append tweens, so the count is fixed up front and the list is walked by index: a
  // push_back can move the storage. Nothing is removed until the loop is done.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    // A shared copy keeps the tween alive and reachable while its callbacks change the list.
    std::shared_ptr<detail::TweenCore> c = tweens_[i];
    if (c->finished || c->nested || c->createdFrame >= frame) continue;
    if (!c->TargetsAlive()) {
      c->finished = true;  // dropped silently
      continue;
    }
    c->advanced = true;
    try {
      const double dt = c->realTime ? clock.unscaledDeltaTime() : clock.deltaTime();
      const bool ended = c->AdvanceTo(c->elapsed + dt, true);
      if (c->started && !c->finished) Call(c->onUpdate, "update");
      if (ended && !c->finished) c->Complete();
    } catch (const std::exception& e) {
      // A getter or setter that throws ends its own tween, without completion or kill callbacks,
      // and the other tweens still run this frame.
      c->finished = true;
      engine_.logger().Write(LogKind::Exception, std::string("Tween: ") + e.what());
    }
  }
  std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& c) { return c->finished || c->nested; });
  ForgetGoneTargets();
}

// The 64 spares small sets from constant rebuilding: with 100 ids kept, the next rebuild comes
// once there are more than 264.
void TweenRunner::ForgetGoneTargets() {
  // Rebuilt once it has doubled: a constant cost per tween added.
  if (targetIds_.size() <= 2 * targetIdsKept_ + 64) return;
  targetIds_.clear();
  for (const auto& c : tweens_)
    if (!c->finished) c->AddTargetIds(targetIds_);
  targetIdsKept_ = targetIds_.size();
}

int TweenRunner::Kill(const TweenTarget& target) {
  // An empty target kills nothing here, although Count takes it to mean all tweens.
  if (target.empty() || !targetIds_.contains(target.id())) return 0;
  int n = 0;
  // The size is read on each pass, so a tween that a kill callback adds for the same target is
  // killed too.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    const detail::TweenCore& peek = *tweens_[i];
    if (peek.finished || peek.nested || !peek.Targets(target)) continue;
    // Held while it is killed: its kill callback may add tweens and move the list.
    std::shared_ptr<detail::TweenCore> c = tweens_[i];
    c->KillNow();
    // A sequence counts as one, however many of its children match.
    ++n;
  }
  return n;
}

size_t TweenRunner::Count(const TweenTarget& target) const {
  // Ended tweens can still be in the list until the next phase, and children are counted through
  // their sequence, so both are left out.
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [&](const auto& c) {
    return !c->finished && !c->nested && (target.empty() || c->Targets(target));
  }));
}

// --- entry points ---

Tween TweenPosition(Transform& t, Vec3 end, double duration) {
  Transform* tr = &t;
  return AddValue<Vec3>(
      EngineOf(t), t, [tr] { return tr->position(); }, [tr](Vec3 v) { tr->SetPosition(v); }, end, duration);
}
Tween TweenLocalPosition(Transform& t, Vec3 end, double duration) {
  Transform* tr = &t;
  return AddValue<Vec3>(
      EngineOf(t), t, [tr] { return tr->localPosition(); }, [tr](Vec3 v) { tr->SetLocalPosition(v); }, end, duration);
}
Tween TweenLocalPositionX(Transform& t, float end, double duration) {
  Transform* tr = &t;
  return AddValue<float>(
      EngineOf(t), t, [tr] { return tr->localPosition().x; },
      [tr](float v) {
        // The whole position is read again so that only x changes and a tween of y can run at the
        // same time.
        Vec3 p = tr->localPosition();
        p.x = v;
        tr->SetLocalPosition(p);
      },
      end, duration);
}
Tween TweenLocalPositionY(Transform& t, float end, double duration) {
  Transform* tr = &t;
  return AddValue<float>(
      EngineOf(t), t, [tr] { return tr->localPosition().y; },
      [tr](float v) {
        Vec3 p = tr->localPosition();
        p.y = v;
        tr->SetLocalPosition(p);
      },
      end, duration);
}
Tween TweenPath(Transform& t, std::vector<Vec3> points, double duration, PathType type) {
  return AddPath(t, std::move(points), duration, type, false);
}
Tween TweenLocalPath(Transform& t, std::vector<Vec3> points, double duration, PathType type) {
  return AddPath(t, std::move(points), duration, type, true);
}
Tween TweenScale(Transform& t, float s, double duration) { return TweenScale(t, Vec3{s, s, s}, duration); }
Tween TweenScale(Transform& t, Vec3 end, double duration) {
  Transform* tr = &t;
  return AddValue<Vec3>(
      EngineOf(t), t, [tr] { return tr->localScale(); }, [tr](Vec3 v) { tr->SetLocalScale(v); }, end, duration);
}
Tween TweenRotationZ(Transform& t, float degrees, double duration) {
  Transform* tr = &t;
  return AddValue<float>(
      EngineOf(t), t, [tr] { return tr->rotationZ(); }, [tr](float v) { tr->SetRotationZ(v); }, degrees, duration);
}
Tween TweenLocalRotationZ(Transform& t, float degrees, double duration) {
  Transform* tr = &t;
  return AddValue<float>(
      EngineOf(t), t, [tr] { return tr->localRotationZ(); }, [tr](float v) { tr->SetLocalRotationZ(v); }, degrees,
      duration);
}

Tween TweenFloat(TweenTarget target, std::function<float()> get, std::function<void(float)> set, float end,
                 double duration) {
  // The engine is whichever one Current() gives when the tween is created; the tween stays with
  // that engine's runner.
  return AddValue<float>(Current(), std::move(target), std::move(get), std::move(set), end, duration);
}
Tween TweenVector2(TweenTarget target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end,
                   double duration) {
  return AddValue<Vec2>(Current(), std::move(target), std::move(get), std::move(set), end, duration);
}
Tween TweenVector3(TweenTarget target, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                   double duration) {
  return AddValue<Vec3>(Current(), std::move(target), std::move(get), std::move(set), end, duration);
}
Tween TweenColor(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set, Color end,
                 double duration) {
  return AddValue<Color>(Current(), std::move(target), std::move(get), std::move(set), end, duration);
}
Tween TweenAlpha(TweenTarget target, std::function<Color()> get, std::function<void(Color)> set, float end,
                 double duration) {
  auto core = std::make_shared<AlphaTween>();
  core->target = std::move(target);
  core->get = std::move(get);
  core->set = std::move(set);
  core->end = end;
  core->length = duration;
  return Current().System<TweenRunner>().Add(std::move(core));
}

TweenSequence MakeTweenSequence() {
  auto core = std::make_shared<SequenceTween>();
  core->ease = Ease::Linear;
  // Registered at once with no target of its own, so it starts playing in a later frame without
  // further calls; children have to join before it starts.
  Current().System<TweenRunner>().Add(core);
  return TweenSequence(std::move(core));
}

int KillTweens(const TweenTarget& target) { return Current().System<TweenRunner>().Kill(target); }
size_t CountTweens(const TweenTarget& target) { return Current().System<TweenRunner>().Count(target); }

}  // namespace engine
