#pragma once
// The engine of the calling thread: the one most recently constructed on it and still alive. Several engines
// may run side by side, one per thread. A thread that made none (a worker that only logs) gets the engine
// made last on any thread and still alive.

namespace engine {

class Engine;

// The current engine; throws std::logic_error when none is alive.
Engine& Current();
bool HasCurrent();

}  // namespace engine
