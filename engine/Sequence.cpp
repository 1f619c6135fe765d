/*
 * Runs coroutines as tasks that belong to a component and last while its object is active. Start
 * runs a sequence at once up to its first wait; each co_await then records in the task what it
 * waits for and which frame to resume. OnPhase checks those waits once per pass and resumes the
 * tasks whose wait is over. Ending has two steps: done marks a task, and Finish destroys its
 * coroutine frame once it is not executing. Ended tasks stay in both task lists until Purge runs
 * outside any pass.
 */
#include "engine/Sequence.h"

#include <algorithm>

#include "engine/Current.h"

namespace engine {

namespace {
// Slack for sums of frame deltas (30 x 1/60 is not exactly 0.5 in binary).
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// --- promise and awaiters ---

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(Coro h) noexcept {
  // Decides who runs after a coroutine body ends. A child passes control to its parent, but not
  // when the task is already done, be it through an exception or a Stop from inside. A root marks
  // the task done. In the other cases control falls back to Resume, which then sees done and
  // destroys the frame.
  promise_type& p = h.promise();
  if (p.continuation) {
    // An inline child hands control back to its parent, unless the whole sequence has ended (an exception).
    if (p.task && !p.task->done) return p.continuation;
  } else if (p.task) {
    p.task->done = true;
  }
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
  // ReportException sets done, and that is what keeps the final awaiter from resuming a parent
  // after its child has failed.
  if (task && task->runner) task->runner->ReportException(*task, std::current_exception());
}

bool Sequence::promise_type::WaitAwaiter::await_ready() {
  // A condition that already holds, or an empty one, lets the sequence go on without suspending,
  // so it costs no frame.
  if (kind == static_cast<int>(detail::WaitKind::Until)) return !condition || condition();
  return false;
}

void Sequence::promise_type::WaitAwaiter::await_suspend(Coro h) {
  // The innermost suspended coroutine becomes the leaf. Resuming the root instead would be wrong
  // while the root itself is waiting for a child.
  task->leaf = h;
  task->runner->BeginWait(*task, static_cast<detail::WaitKind>(kind), value, std::move(condition));
}

Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(WaitForSeconds w) {
  return WaitAwaiter(task, static_cast<int>(detail::WaitKind::GameSeconds), w.seconds, {});
}
Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(WaitForSecondsRealtime w) {
  return WaitAwaiter(task, static_cast<int>(detail::WaitKind::RealSeconds), w.seconds, {});
}
Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(NextFrame) {
  return WaitAwaiter(task, static_cast<int>(detail::WaitKind::NextFrame), 0, {});
}
Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(EndOfFrame) {
  return WaitAwaiter(task, static_cast<int>(detail::WaitKind::EndOfFrame), 0, {});
}
Sequence::promise_type::WaitAwaiter Sequence::promise_type::await_transform(WaitUntil w) {
  return WaitAwaiter(task, static_cast<int>(detail::WaitKind::Until), 0, std::move(w.condition));
}
Sequence::InlineAwaiter Sequence::promise_type::await_transform(Sequence&& s) { return InlineAwaiter(s.Release()); }
Sequence::HandleAwaiter Sequence::promise_type::await_transform(const SequenceHandle& h) {
  return HandleAwaiter(task, h.task_);
}

std::coroutine_handle<> Sequence::InlineAwaiter::await_suspend(Coro parent) noexcept {
  promise_type& p = child.promise();
  // The child shares its parent's task, so a wait at any depth is recorded in one place and
  // stopping the task stops the whole chain. Returning the child's handle starts it right away,
  // without a trip through the runner.
  p.task = parent.promise().task;
  p.continuation = parent;
  return child;
}

bool Sequence::HandleAwaiter::await_ready() const {
  auto t = awaited.lock();
  // A sequence that has ended or no longer exists counts as over, so the waiting one does not
  // suspend.
  return !t || !t->Live();
}

void Sequence::HandleAwaiter::await_suspend(Coro h) {
  task->leaf = h;
  task->runner->BeginWaitFor(*task, awaited);
}

// --- handle ---

bool SequenceHandle::running() const {
  auto t = task_.lock();
  return t && t->Live();
}

void SequenceHandle::Stop() const {
  if (auto t = task_.lock()) t->runner->Stop(*this);
}

const std::string& SequenceHandle::tag() const {
  static const std::string empty;
  auto t = task_.lock();
  return t ? t->tag : empty;
}

detail::SequenceTask::~SequenceTask() {
  // The member is emptied before the frame is destroyed, so code run by the frame's locals can't
  // reach the handle again.
  if (root) std::exchange(root, {}).destroy();
}

// --- runner ---

SequenceRunner::SequenceRunner(Engine& engine) : engine_(engine) {}

SequenceRunner::~SequenceRunner() {
  // Frames may run code while they are destroyed; keep the list out of their reach.
  auto tasks = std::move(tasks_);
  tasks_.clear();
  for (auto& t : tasks) Finish(*t);
}

SequenceHandle SequenceRunner::Start(Component& owner, Sequence sequence, std::string tag) {
  if (!sequence.valid()) return {};
  if (!owner.IsAlive() || !owner.gameObject().activeInHierarchy()) {
    engine_.logger().Write(LogKind::Error, "Sequence could not be started because " + owner.ToString() +
                                               (owner.IsAlive() ? " is inactive" : " is destroyed"));
    return {};
  }
  auto task = std::make_shared<detail::SequenceTask>();
  task->runner = this;
  task->owner = Handle<Component>(owner);
  task->object = &owner.gameObject();
  task->serial = nextSerial_++;
  task->tag = std::move(tag);
  task->root = sequence.Release();
  task->root.promise().task = task.get();
  task->leaf = task->root;
  tasks_.push_back(task);
  byObject_[task->object].push_back(task);
  // The sequence runs here up to its first wait, so the returned handle may already name an ended
  // one. The raised passDepth_ holds back Purge in any nested Start, because erasing from tasks_
  // would shift the indices of a pass in progress.
  ++passDepth_;
  Resume(task);
  --passDepth_;
  if (passDepth_ == 0) Purge();
  return SequenceHandle(task);
}

void SequenceRunner::Stop(const SequenceHandle& h) {
  auto t = h.task_.lock();
  if (!t || t->done) return;
  t->done = true;
  // A frame can't be destroyed while its code is executing. A sequence that stops itself is only
  // marked and runs on to its next suspension or its end; Resume then finishes it.
  if (!t->running) Finish(*t);
}

// The result points into byObject_, and a Start or Purge can change that list. Destroying a frame
// may run code that does so, which is why callers collect the tasks first and stop them
// afterwards.
const std::vector<std::shared_ptr<detail::SequenceTask>>* SequenceRunner::TasksOf(const GameObject& obj) const {
  auto it = byObject_.find(&obj);
  return it == byObject_.end() ? nullptr : &it->second;
}

void SequenceRunner::StopInStartOrder(std::vector<std::shared_ptr<detail::SequenceTask>> list) {
  // Serials grow with each start, so tasks collected as 7, 3, 5 are stopped as 3, 5, 7.
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->serial < b->serial; });
  for (auto& t : list) Stop(SequenceHandle(t));
}

int SequenceRunner::StopAll(const Component& owner) {
  const auto* tasks = owner.IsAlive() ? TasksOf(owner.gameObject()) : nullptr;
  if (!tasks) return 0;
  std::vector<std::shared_ptr<detail::SequenceTask>> stop;
  for (auto& t : *tasks)
    if (!t->done && t->owner.get() == &owner) stop.push_back(t);
  // Passes a copy, so that the size is still there to be returned.
  StopInStartOrder(stop);
  return static_cast<int>(stop.size());
}

int SequenceRunner::StopTagged(std::string_view tag) {
  int n = 0;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    auto t = tasks_[i];
    if (t->done || t->tag != tag) continue;
    Stop(SequenceHandle(t));
    ++n;
  }
  return n;
}

int SequenceRunner::StopTagged(const Component& owner, std::string_view tag) {
  const auto* tasks = owner.IsAlive() ? TasksOf(owner.gameObject()) : nullptr;
  if (!tasks) return 0;
  std::vector<std::shared_ptr<detail::SequenceTask>> stop;
  for (auto& t : *tasks)
    if (!t->done && t->tag == tag && t->owner.get() == &owner) stop.push_back(t);
  StopInStartOrder(stop);
  return static_cast<int>(stop.size());
}

size_t SequenceRunner::RunningCount() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return t->Live(); }));
}

size_t SequenceRunner::RunningCount(const Component& owner) const {
  const auto* tasks = owner.IsAlive() ? TasksOf(owner.gameObject()) : nullptr;
  if (!tasks) return 0;
  return static_cast<size_t>(std::count_if(tasks->begin(), tasks->end(),
                                           [&](const auto& t) { return t->Live() && t->owner.get() == &owner; }));
}

void SequenceRunner::BeginWait(detail::SequenceTask& task, detail::WaitKind kind, double value,
                               std::function<bool()> condition) {
  const Clock& clock = engine_.clock();
  const uint64_t frame = clock.frameCount();
  task.wait = kind;
  task.condition = std::move(condition);
  task.awaited.reset();
  // A wait normally can't end in the frame it began: one begun in frame 10 is first looked at in
  // frame 11, even for zero seconds. The end-of-frame case below may lower this to 10.
  task.readyFrame = frame + 1;
  switch (kind) {
    case detail::WaitKind::GameSeconds:
      task.until = clock.time() + value;
      break;
    case detail::WaitKind::RealSeconds:
      task.until = clock.unscaledTime() + value;
      break;
    case detail::WaitKind::EndOfFrame:
      // This frame's end is still ahead while its late pass has not begun.
      if (engine_.inFrame() && latePassFrame_ != frame) task.readyFrame = frame;
      break;
    default:
      break;
  }
}

void SequenceRunner::BeginWaitFor(detail::SequenceTask& task, std::weak_ptr<detail::SequenceTask> other) {
  BeginWait(task, detail::WaitKind::Sequence, 0, {});
  // Must follow BeginWait, which clears awaited.
  task.awaited = std::move(other);
}

void SequenceRunner::ReportException(detail::SequenceTask& task, std::exception_ptr e) {
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    what = ex.what();
  } catch (...) {
  }
  Component* owner = task.owner.get();
  engine_.logger().Write(LogKind::Exception,
                         "Sequence" + (owner ? " of " + owner->ToString() : std::string()) + ": " + what);
  // Only marks the task. When the exception comes out of the coroutine its frame is still
  // executing, so destroying it is left to Resume; OnPhase calls Finish itself when a wait
  // condition throws.
  task.done = true;
}

void SequenceRunner::Resume(const std::shared_ptr<detail::SequenceTask>& task) {
  // The old wait is cleared before resuming, since the sequence may record its next one before
  // resume() returns. While running is set, Stop and OnPhase leave the frame alone.
  task->wait = detail::WaitKind::None;
  task->condition = nullptr;
  task->awaited.reset();
  task->running = true;
  task->leaf.resume();
  task->running = false;
  if (task->done) Finish(*task);
}

void SequenceRunner::Finish(detail::SequenceTask& task) {
  // A second call on a finished task finds both handles empty, so it neither counts the task again
  // nor destroys anything.
  if (task.root || task.leaf) ++endedSincePurge_;
  task.done = true;
  task.condition = nullptr;
  if (task.root) std::exchange(task.root, {}).destroy();
  task.leaf = {};
}

bool SequenceRunner::OwnerCanRun(const detail::SequenceTask& task) const {
  const Component* owner = task.owner.get();
  // Looks at the object only, not at the component's enabled flag: a disabled component on an
  // active object keeps its sequences.
  return owner && owner->gameObject().activeInHierarchy();
}

bool SequenceRunner::WaitOver(const detail::SequenceTask& task, FramePhase phase) const {
  const Clock& clock = engine_.clock();
  // The frame test comes before the kind, so a condition is not even called in the frame its wait
  // began. After it, end-of-frame waits can end only in the late pass and the others only in the
  // sequence pass.
  if (clock.frameCount() < task.readyFrame) return false;
  using detail::WaitKind;
  if (task.wait == WaitKind::EndOfFrame) return phase == FramePhase::LateSystems;
  if (phase != FramePhase::Sequences) return false;
  switch (task.wait) {
    case WaitKind::GameSeconds:
      return clock.time() >= task.until - kTimeEpsilon;
    case WaitKind::RealSeconds:
      return clock.unscaledTime() >= task.until - kTimeEpsilon;
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Until:
      return !task.condition || task.condition();
    case WaitKind::Sequence: {
      auto other = task.awaited.lock();
      return !other || !other->Live();
    }
    default:
      return false;
  }
}

void SequenceRunner::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Sequences && phase != FramePhase::LateSystems) return;
  // Set before anything is resumed, so that an end-of-frame wait begun during this late pass is
  // put off to the next frame.
  if (phase == FramePhase::LateSystems) latePassFrame_ = engine_.clock().frameCount();
  ++passDepth_;
  // Sequences started during this pass are not looked at: none of their waits can be over yet.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, not a reference: a resumed sequence may start others, and the growing vector would
    // move its elements.
    std::shared_ptr<detail::SequenceTask> t = tasks_[i];
    if (t->done || t->running) continue;
    if (!OwnerCanRun(*t)) {
      Finish(*t);
      continue;
    }
    bool over = false;
    try {
      over = WaitOver(*t, phase);
    } catch (...) {
      ReportException(*t, std::current_exception());
      Finish(*t);
      continue;
    }
    if (over) Resume(t);
  }
  // A sequence that waits for another one goes on in the pass in which the other ended, whatever their order.
  if (phase == FramePhase::Sequences) {
    // Suppose A waits for B, B waits for C, and C has just ended. With A listed first, round one
    // resumes B, round two resumes A if B ended, and the next round finds nothing. The loop ends
    // because a wait begun in this frame isn't ready before the next, so no task is resumed here
    // twice.
    for (bool resumed = true; resumed;) {
      resumed = false;
      for (size_t i = 0; i < tasks_.size(); ++i) {
        std::shared_ptr<detail::SequenceTask> t = tasks_[i];
        if (t->done || t->running || t->wait != detail::WaitKind::Sequence || !OwnerCanRun(*t)) continue;
        if (WaitOver(*t, phase)) {
          Resume(t);
          resumed = true;
        }
      }
    }
  }
  --passDepth_;
  if (passDepth_ == 0) Purge();
}

void SequenceRunner::OnObjectDestroyed(GameObject& obj) {
  const auto* tasks = TasksOf(obj);
  if (!tasks) return;
  std::vector<std::shared_ptr<detail::SequenceTask>> stop;
  for (auto& t : *tasks)
    if (!t->done) stop.push_back(t);
  StopInStartOrder(std::move(stop));
}

void SequenceRunner::OnObjectActiveChanged(GameObject& root, bool nowActive) {
  // Hiding an object ends its sequences for good; showing it again restarts none of them.
  if (nowActive || byObject_.empty()) return;
  // Only the objects under root changed; one of them may own sequences.
  std::vector<std::shared_ptr<detail::SequenceTask>> stop;
  std::vector<const Transform*> walk{&root.transform()};
  while (!walk.empty()) {
    // The walk visits objects in no useful order, so the tasks are gathered first and sorted by
    // serial when stopped.
    const Transform* t = walk.back();
    walk.pop_back();
    if (const auto* tasks = TasksOf(t->gameObject()))
      for (auto& task : *tasks)
        if (!task->done && !OwnerCanRun(*task)) stop.push_back(task);
    for (const Transform* c : t->children()) walk.push_back(c);
  }
  StopInStartOrder(std::move(stop));
}

void SequenceRunner::Purge() {
  // Only when something ended: starting many sequences is not a walk over all of them each time.
  if (endedSincePurge_ == 0) return;
  endedSincePurge_ = 0;
  // A task that is done but still running stays listed. Its Finish comes later and raises the
  // counter again, so a later Purge picks it up.
  auto ended = [](const std::shared_ptr<detail::SequenceTask>& t) { return t->done && !t->running; };
  for (auto& t : tasks_) {
    if (!ended(t)) continue;
    auto it = byObject_.find(t->object);
    if (it == byObject_.end()) continue;
    std::erase(it->second, t);
    // Dropping empty lists lets OnObjectActiveChanged skip its walk when no sequences are left.
    if (it->second.empty()) byObject_.erase(it);
  }
  std::erase_if(tasks_, ended);
}

// --- entry points ---

SequenceHandle StartSequence(Component& owner, Sequence sequence, std::string tag) {
  // A destroyed owner can't supply its engine, so the current one is used; Start then logs the
  // error and returns an empty handle.
  Engine& eng = owner.IsAlive() ? owner.engine() : Current();
  return eng.System<SequenceRunner>().Start(owner, std::move(sequence), std::move(tag));
}

void StopSequence(const SequenceHandle& h) { h.Stop(); }

int StopSequences(const Component& owner) {
  if (!owner.IsAlive()) return 0;
  return owner.engine().System<SequenceRunner>().StopAll(owner);
}

int StopTaggedSequences(std::string_view tag) { return Current().System<SequenceRunner>().StopTagged(tag); }

}  // namespace engine
