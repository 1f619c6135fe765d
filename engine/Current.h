#pragma once
// The engine of the calling thread: the one most recently constructed on it and still alive. Several engines
// may run side by side, one per thread. A thread that made none (a worker that only logs) gets the engine
// made last on any thread and still alive.

namespace engine {

class Engine;

namespace detail {
// This thread's engine, or null; kept by the engines' constructors and destructors. Inline reads: the game's
// singletons ask for it millions of times a level.
extern constinit thread_local Engine* t_current;
// The answer for a thread that made no engine (or throws when none is alive).
Engine& CurrentOfOtherThread();
bool HasOtherThreadEngine();
}  // namespace detail

// The current engine; throws std::logic_error when none is alive.
inline Engine& Current() {
  if (Engine* e = detail::t_current) return *e;
  return detail::CurrentOfOtherThread();
}
inline bool HasCurrent() { return detail::t_current != nullptr || detail::HasOtherThreadEngine(); }

}  // namespace engine
