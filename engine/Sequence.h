#pragma once
// Timed sequences: C++20 coroutines that wait across frames, each owned by a component.
//
//   engine::Sequence Blink(Component& self) {
//     co_await engine::WaitForSeconds{0.5};
//     ...
//   }
//   engine::StartSequence(*this, Blink(*this));
//
// A function returning Sequence does nothing until the sequence is started. StartSequence runs the body at
// once, up to its first wait, before it returns; the runner (SequenceRunner) resumes it later.
//
// When waits resume (see the frame order in Engine.h):
//   - WaitForSeconds, WaitForSecondsRealtime, NextFrame, WaitUntil and waiting for a started sequence resume
//     in the Sequences phase, which comes after every component's per-frame call. A wait that ends in frame F
//     therefore resumes after the game's frame relay (and its timer tick) of frame F.
//   - EndOfFrame resumes in the LateSystems phase, after the late per-frame calls of the same frame (of the
//     next frame when the wait starts after that phase or between frames).
//   - No wait resumes in the frame in which it began.
// WaitForSeconds counts game time: a wait of N > 0 resumes on the first frame at or past N seconds of game
// time after it began, so it never ends while the time scale is 0; a wait of N <= 0 resumes on the next
// frame. WaitForSecondsRealtime counts real (unscaled) time. WaitUntil tests its condition at once (no wait
// when it already holds), then once per frame.
//
// Awaiting another sequence:
//   co_await Other();                          // runs Other inline as part of this sequence; continues
//                                              // (in the same resume) as soon as Other ends
//   co_await engine::StartSequence(*this, X()); // waits for a separately started sequence to end or stop
//
// Ownership and stopping (one rule): a sequence stops when its owner component is destroyed, when the
// owner's object is destroyed, or when the owner's object stops being active in the hierarchy. Disabling the
// owner component alone does not stop its sequences. Starting a sequence on a component whose object is
// inactive (or destroyed) logs an error and does not run it. Sequences can also be stopped one by one
// (SequenceHandle::Stop), by owner (StopSequences), and by tag (StopTaggedSequences).
// A stopped sequence's frame is destroyed: its locals are destroyed and its remaining code never runs.
//
// An exception escaping a sequence body is caught and logged with its owner; the sequence (with every
// sequence it runs inline) ends.
//
// A window manager that must keep animating a hidden window starts the sequences on its own runner component
// (a component on an object that stays active); the owner is whatever component is passed to StartSequence.
//
// Compiler note: GCC 12 destroys a lambda temporary written inside a co_await expression twice. Lambdas that
// capture only references, pointers or plain values are harmless; one that captures a shared_ptr, string or
// other value with a destructor must be named before the co_await (WaitUntil refuses such a temporary).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace engine {

class SequenceRunner;
namespace detail {
struct SequenceTask;
}

// The waits have constructors on purpose: GCC 12 destroys an aggregate temporary in a co_await operand twice.
struct WaitForSeconds {
  explicit WaitForSeconds(double s) : seconds(s) {}
  double seconds;
};
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  double seconds;
};
struct NextFrame {
  NextFrame() {}
};
struct EndOfFrame {
  EndOfFrame() {}
};
// GCC 12 also destroys a lambda temporary inside a co_await expression twice, which breaks lambdas that
// capture values with destructors (shared_ptr, string, ...). Such a condition must be named first:
//   auto ready = [p] { return p->done; };
//   co_await WaitUntil(ready);
// Lambdas capturing only references, pointers or plain values may be written in place.
struct WaitUntil {
  template <class F>
  requires std::is_invocable_r_v<bool, F&>
  explicit WaitUntil(F&& f) : condition(std::forward<F>(f)) {
    static_assert(std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>,
                  "name a condition whose captures have destructors before co_await (see WaitUntil)");
  }
  std::function<bool()> condition;
};

class SequenceHandle;

class [[nodiscard]] Sequence {
 public:
  struct promise_type;
  using Coro = std::coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  // True until the sequence is started (or moved from).
  bool valid() const { return static_cast<bool>(h_); }

  struct InlineAwaiter;
  struct HandleAwaiter;

  struct promise_type {
    detail::SequenceTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the sequence that awaits this one inline, if any

    Sequence get_return_object() { return Sequence(Coro::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Coro h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Only the engine's waits may be awaited inside a sequence.
    struct WaitAwaiter {
      WaitAwaiter(detail::SequenceTask* t, int k, double v, std::function<bool()> c)
          : task(t), kind(k), value(v), condition(std::move(c)) {}
      detail::SequenceTask* task;
      int kind;
      double value;
      std::function<bool()> condition;
      bool await_ready();
      void await_suspend(Coro h);
      void await_resume() {}
    };
    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(EndOfFrame);
    WaitAwaiter await_transform(WaitUntil w);
    InlineAwaiter await_transform(Sequence&& s);
    HandleAwaiter await_transform(const SequenceHandle& h);
  };

  struct InlineAwaiter {
    Coro child;
    InlineAwaiter(Coro c) : child(c) {}
    InlineAwaiter(InlineAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
    InlineAwaiter(const InlineAwaiter&) = delete;
    ~InlineAwaiter() {
      if (child) child.destroy();
    }
    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(Coro parent) noexcept;
    void await_resume() noexcept {}
  };

  struct HandleAwaiter {
    HandleAwaiter(detail::SequenceTask* t, std::weak_ptr<detail::SequenceTask> a) : task(t), awaited(std::move(a)) {}
    detail::SequenceTask* task;
    std::weak_ptr<detail::SequenceTask> awaited;
    bool await_ready() const;
    void await_suspend(Coro h);
    void await_resume() noexcept {}
  };

 private:
  friend class SequenceRunner;
  explicit Sequence(Coro h) : h_(h) {}
  Coro Release() { return std::exchange(h_, {}); }
  void Reset() {
    if (h_) std::exchange(h_, {}).destroy();
  }
  Coro h_;
};

// Refers to a started sequence; empty or expired handles answer false to running().
class SequenceHandle {
 public:
  SequenceHandle() = default;
  // Whether the sequence is still running (not finished, not stopped).
  bool running() const;
  explicit operator bool() const { return running(); }
  // Stops the sequence (nothing when it already ended).
  void Stop() const;
  const std::string& tag() const;

 private:
  friend class SequenceRunner;
  friend struct Sequence::promise_type;
  explicit SequenceHandle(std::weak_ptr<detail::SequenceTask> t) : task_(std::move(t)) {}
  std::weak_ptr<detail::SequenceTask> task_;
};

namespace detail {

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Sequence };

struct SequenceTask {
  SequenceRunner* runner = nullptr;
  Handle<Component> owner;
  const GameObject* object = nullptr;  // the owner's, the key of the runner's index
  uint64_t serial = 0;                 // start order
  std::string tag;
  Sequence::Coro root;
  std::coroutine_handle<> leaf;  // the coroutine suspended at the current wait
  WaitKind wait = WaitKind::None;
  double until = 0;         // game or real time at which a timed wait ends
  uint64_t readyFrame = 0;  // first frame in which the wait may end
  std::function<bool()> condition;
  std::weak_ptr<SequenceTask> awaited;
  bool done = false;     // body finished, threw, or the sequence was stopped
  bool running = false;  // being resumed right now
  // Not ended, and its owner lives (a destroyed owner component is noticed by the runner's next pass).
  bool Live() const { return !done && static_cast<bool>(owner); }
  ~SequenceTask();
};

}  // namespace detail

// Resumes the sequences of one engine. Created on first use through Engine::System<SequenceRunner>().
class SequenceRunner : public EngineSystem {
 public:
  explicit SequenceRunner(Engine& engine);
  ~SequenceRunner() override;

  SequenceHandle Start(Component& owner, Sequence sequence, std::string tag = {});
  void Stop(const SequenceHandle& h);
  // Returns how many were stopped.
  int StopAll(const Component& owner);
  int StopTagged(std::string_view tag);
  int StopTagged(const Component& owner, std::string_view tag);

  // Running sequences, in total or of one owner (tests and diagnostics).
  size_t RunningCount() const;
  size_t RunningCount(const Component& owner) const;

  void OnPhase(FramePhase phase) override;
  void OnObjectDestroyed(GameObject& obj) override;
  void OnObjectActiveChanged(GameObject& root, bool nowActive) override;

  // --- used by the awaiters ---
  void BeginWait(detail::SequenceTask& task, detail::WaitKind kind, double value, std::function<bool()> condition);
  void BeginWaitFor(detail::SequenceTask& task, std::weak_ptr<detail::SequenceTask> other);
  void ReportException(detail::SequenceTask& task, std::exception_ptr e);
  Engine& engine() { return engine_; }

 private:
  void Resume(const std::shared_ptr<detail::SequenceTask>& task);
  void Finish(detail::SequenceTask& task);
  bool OwnerCanRun(const detail::SequenceTask& task) const;
  bool WaitOver(const detail::SequenceTask& task, FramePhase phase) const;
  // Stops the listed tasks in the order they were started.
  void StopInStartOrder(std::vector<std::shared_ptr<detail::SequenceTask>> list);
  const std::vector<std::shared_ptr<detail::SequenceTask>>* TasksOf(const GameObject& obj) const;
  void Purge();

  Engine& engine_;
  std::vector<std::shared_ptr<detail::SequenceTask>> tasks_;  // start order
  // The same tasks by their owner's object, so that a destroy or a deactivation looks only at its own.
  std::unordered_map<const GameObject*, std::vector<std::shared_ptr<detail::SequenceTask>>> byObject_;
  uint64_t nextSerial_ = 0;
  size_t endedSincePurge_ = 0;
  int passDepth_ = 0;
  uint64_t latePassFrame_ = 0;  // frame whose LateSystems pass has begun
};

// --- the game's entry points (they use the owner's engine) ---

// Starts `sequence` on `owner` and runs it up to its first wait before returning.
SequenceHandle StartSequence(Component& owner, Sequence sequence, std::string tag = {});
void StopSequence(const SequenceHandle& h);
int StopSequences(const Component& owner);
// Stops every sequence with that tag, of any owner (of the current engine).
int StopTaggedSequences(std::string_view tag);

}  // namespace engine
