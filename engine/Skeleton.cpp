/*
 * Turns a clip manifest into events and completions raised as game time passes. SkeletonSystem
 * loads the manifest on first use and, in the Animation phase, hands the frame's time to each
 * active skeleton. Play makes a new SkeletonPlay current; Advance moves its time and raises what
 * lies between the old and the new time. A callback can start another clip or destroy the skeleton
 * in the middle of that walk, so RaiseEvent and RaiseComplete answer whether the play is still
 * current, and Advance stops when it is not.
 */
#include "engine/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/Json.h"

namespace engine {

namespace {

// Absorbs rounding in summed frame times: a 1 second clip whose time reaches 0.9999999 counts as
// ended.
constexpr double kTimeEpsilon = 1e-6;
// A huge frame over a tiny looped clip raises at most this many loops in one update.
constexpr int kMaxLoopsPerUpdate = 1000;
constexpr const char* kManifest = "Config/SkeletonClips";

// Logs what a callback throws, so that the callbacks after it still run.
template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    GetLogger().Write(LogKind::Exception, std::string("Skeleton ") + what + ": " + e.what());
  } catch (...) {
    GetLogger().Write(LogKind::Exception, std::string("Skeleton ") + what + ": unknown exception");
  }
}

}  // namespace

// --- manifest ---

SkeletonClipLibrary SkeletonClipLibrary::Parse(const Json& manifest, std::vector<std::string>* problems) {
  SkeletonClipLibrary lib;
  auto problem = [&](std::string text) {
    if (problems) problems->push_back(std::move(text));
  };
  if (!manifest.is_object()) {
    problem("the manifest is not a JSON object");
    return lib;
  }
  for (const auto& [skeleton, clips] : manifest.items()) {
    if (!clips.is_object()) {
      problem(skeleton + ": not an object of clips");
      continue;
    }
    for (const auto& [name, c] : clips.items()) {
      const std::string where = skeleton + "/" + name;
      if (!c.is_object() || !c.contains("duration") || !c["duration"].is_number() || c["duration"].get<double>() < 0) {
        problem(where + ": needs a duration of 0 seconds or more");
        continue;
      }
      SkeletonClip clip{name, c["duration"].get<double>(), {}};
      // One bad event drops the whole clip. The `break` below leaves only the event loop, so this
      // flag carries the refusal out of it.
      bool ok = true;
      if (c.contains("events")) {
        if (!c["events"].is_array()) {
          problem(where + ": events must be an array");
          continue;
        }
        for (const Json& e : c["events"]) {
          if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("time") ||
              !e["time"].is_number() || e["time"].get<double>() < 0 ||
              e["time"].get<double>() > clip.duration + kTimeEpsilon) {
            problem(where + ": each event needs a name and a time within the clip");
            ok = false;
            break;
          }
          clip.events.push_back({e["name"].get<std::string>(), e["time"].get<double>()});
        }
      }
      if (!ok) continue;
      // Advance raises events in list order; the stable sort keeps events of equal time in
      // manifest order.
      std::stable_sort(clip.events.begin(), clip.events.end(),
                       [](const SkeletonEvent& a, const SkeletonEvent& b) { return a.time < b.time; });
      lib.Add(skeleton, std::move(clip));
    }
  }
  return lib;
}

const SkeletonClip* SkeletonClipLibrary::Find(std::string_view skeleton, std::string_view clip) const {
  for (std::string_view section : {skeleton, std::string_view("*")}) {
    auto s = skeletons_.find(section);
    if (s == skeletons_.end()) continue;
    auto c = s->second.find(clip);
    if (c != s->second.end()) return &c->second;
  }
  return nullptr;
}

void SkeletonClipLibrary::Add(std::string skeleton, SkeletonClip clip) {
  std::string name = clip.name;
  skeletons_[std::move(skeleton)][std::move(name)] = std::move(clip);
}

// --- animator ---

const std::string& SkeletonAnimator::LookupName() const { return skeletonName.empty() ? name() : skeletonName; }

const std::string& SkeletonAnimator::currentClipName() const {
  static const std::string none;
  return current_ ? current_->name_ : none;
}

std::shared_ptr<SkeletonPlay> SkeletonAnimator::Play(std::string_view clip, bool loop) {
  Engine& eng = engine();
  auto play = std::make_shared<SkeletonPlay>();
  play->name_ = std::string(clip);
  play->loop_ = loop;
  play->startFrame_ = eng.clock().frameCount();
  // The clip is copied, so SetLibrary can replace the manifest while this play runs. When none is
  // found clip_ stays empty, and the caller still gets a play to subscribe to.
  if (const SkeletonClip* c = eng.System<SkeletonSystem>().library().Find(LookupName(), clip))
    play->clip_ = *c;
  else
    eng.logger().Write(LogKind::Error, "Skeleton " + ToString() + ": no clip \"" + std::string(clip) + "\" for \"" +
                                           LookupName() + "\" in " + kManifest);
  current_ = play;
  return play;
}

void SkeletonAnimator::Initialize() {
  // This alone silences the old play, since StillCurrent compares against current_.
  current_.reset();
  alpha_ = 1;
  fadeSeconds_ = 0;
  if (!startingClip.empty()) Play(startingClip, startingLoop);
}

void SkeletonAnimator::FadeIn(double seconds) {
  alpha_ = 0;
  fadeSeconds_ = seconds;
  fadeElapsed_ = 0;
  if (seconds <= 0) {
    alpha_ = 1;
    fadeSeconds_ = 0;
  }
}

int SkeletonAnimator::AddCompleteListener(SkeletonPlay::CompleteCallback cb) {
  listeners_.push_back({nextListener_, std::move(cb), nullptr});
  return nextListener_++;
}

int SkeletonAnimator::AddEventListener(SkeletonPlay::EventCallback cb) {
  listeners_.push_back({nextListener_, nullptr, std::move(cb)});
  return nextListener_++;
}

// The emptied entry stays in the list until RaiseComplete has finished its own walk and erases it.
void SkeletonAnimator::RemoveListener(int id) {
  // Only the callback goes: the list may be walked right now.
  for (Listener& l : listeners_)
    if (l.id == id) {
      l.complete = nullptr;
      l.event = nullptr;
    }
}

void SkeletonAnimator::OnCreate() {
  engine().System<SkeletonSystem>().Register(*this);
  if (!startingClip.empty()) Play(startingClip, startingLoop);
}

bool SkeletonAnimator::RaiseEvent(const std::shared_ptr<SkeletonPlay>& play, const SkeletonEvent& e) {
  // A callback may add callbacks and make the vector reallocate, so the walk uses an index and
  // calls a copy. The size is read again each time, so a callback added during the walk is called
  // too.
  for (size_t i = 0; i < play->onEvent_.size() && StillCurrent(play); ++i) {
    auto cb = play->onEvent_[i];
    Guarded("event", [&] { cb(*play, e); });
  }
  for (size_t i = 0; i < listeners_.size() && StillCurrent(play); ++i) {
    auto cb = listeners_[i].event;
    if (cb) Guarded("event", [&] { cb(*play, e); });
  }
  return StillCurrent(play);
}

bool SkeletonAnimator::RaiseComplete(const std::shared_ptr<SkeletonPlay>& play) {
  // Counted before the callbacks, which therefore read completions() as 1 at the first completion.
  ++play->completions_;
  for (size_t i = 0; i < play->onComplete_.size() && StillCurrent(play); ++i) {
    auto cb = play->onComplete_[i];
    Guarded("completion", [&] { cb(*play); });
  }
  for (size_t i = 0; i < listeners_.size() && StillCurrent(play); ++i) {
    auto cb = listeners_[i].complete;
    if (cb) Guarded("completion", [&] { cb(*play); });
  }
  if (IsAlive()) std::erase_if(listeners_, [](const Listener& l) { return !l.complete && !l.event; });
  return StillCurrent(play);
}

void SkeletonAnimator::Advance(double seconds) {
  // The fade adds the plain `seconds`: timeScale does not affect it, and it runs even with no
  // clip.
  if (fadeSeconds_ > 0) {
    fadeElapsed_ += seconds;
    alpha_ = static_cast<float>(std::min(1.0, fadeElapsed_ / fadeSeconds_));
    if (fadeElapsed_ >= fadeSeconds_ - kTimeEpsilon) {
      alpha_ = 1;
      fadeSeconds_ = 0;
    }
  }
  std::shared_ptr<SkeletonPlay> play = current_;
  if (!play || play->finished_ || play->startFrame_ >= engine().clock().frameCount()) return;
  const bool first = !play->begun_;
  play->begun_ = true;
  const double prev = play->time_;
  const double now = prev + seconds * std::max(0.0f, timeScale);
  play->time_ = now;

  const double length = play->duration();
  if (play->missing() || length <= 0) {
    // A missing or zero-length clip ends here after one completion, even when looped; the loop
    // walk below divides by the length.
    play->finished_ = true;
    RaiseComplete(play);
    return;
  }

  // Walk the loops this update crosses (a once clip has one).
  double from = prev;
  // Later updates exclude `from` itself, because the update that ended there already raised its
  // events.
  bool inclusive = first;  // an event at a loop's very start belongs to that loop
  // time_ already holds `now`, so loops beyond the cap are skipped, not raised in a later update.
  for (int n = 0; n < kMaxLoopsPerUpdate; ++n) {
    // If the last update stopped at 0.9999999 of a 1 second loop, that loop has completed. Without
    // the epsilon the index would be 0 again and the loop would complete twice.
    const double loopIndex = std::floor((from + kTimeEpsilon) / length);
    const double loopStart = play->loop_ ? loopIndex * length : 0;
    const double loopEnd = play->loop_ ? loopStart + length : length;
    // With a looped 1 second clip going from 0.9 to 2.1, the passes cover 0.9 to 1, 1 to 2 and 2
    // to 2.1; the first two end in a completion and the third returns early.
    const double to = std::min(now, loopEnd);
    for (const SkeletonEvent& e : play->clip_->events) {
      const double at = loopStart + e.time;
      const bool after = inclusive ? at >= from - kTimeEpsilon : at > from + kTimeEpsilon;
      if (after && at <= to + kTimeEpsilon)
        if (!RaiseEvent(play, e)) return;
    }
    if (now < loopEnd - kTimeEpsilon) return;
    if (!play->loop_) {
      play->finished_ = true;
      RaiseComplete(play);
      return;
    }
    if (!RaiseComplete(play)) return;
    from = loopEnd;
    inclusive = true;
  }
}

// --- system ---

const SkeletonClipLibrary& SkeletonSystem::library() {
  if (library_) return *library_;
  // Filled before loading, so a missing manifest is warned about once and not read again at each
  // Play.
  library_.emplace();
  auto text = engine_.assets().LoadText(kManifest);
  if (!text) {
    engine_.logger().Write(LogKind::Warning, std::string(kManifest) + " is missing: every skeleton clip is missing");
    return *library_;
  }
  Json j = Json::parse(text->text, nullptr, false);
  std::vector<std::string> problems;
  *library_ = SkeletonClipLibrary::Parse(j, &problems);
  for (const std::string& p : problems) engine_.logger().Write(LogKind::Error, std::string(kManifest) + ": " + p);
  return *library_;
}

void SkeletonSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Animation) return;
  const double dt = engine_.clock().deltaTime();
  // Callbacks may register new skeletons during the walk. The count taken here leaves those for
  // the next frame, and indexing survives a reallocation of the list.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    SkeletonAnimator* a = animators_[i].get();
    if (a && a->isActiveAndEnabled()) a->Advance(dt);
  }
  // Destroyed skeletons are dropped only after the walk, as erasing earlier would shift the
  // indexes.
  std::erase_if(animators_, [](const Handle<SkeletonAnimator>& h) { return !h; });
}

}  // namespace engine
