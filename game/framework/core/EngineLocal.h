#pragma once
// Per-engine storage for the framework's static services and singletons.
//
// The game's statics (the timer list, the event bus, the pool, the singletons' instances) live in the current
// engine rather than in process globals: a restart of the engine (and every test's fresh engine) starts them
// empty, and nothing outlives the objects it refers to. EngineLocal<T>() gives the current engine's T, created
// (value-initialised) on first use and destroyed with the engine. Each engine from its own thread: several
// engines may run side by side, one per thread.
//
// A T's destructor runs while the engine tears its systems down: it must not reach other engine-locals.

#include <cstdint>

#include "engine/Current.h"
#include "engine/Engine.h"

namespace detail {

template <class T>
class EngineLocalSlot final : public engine::EngineSystem {
 public:
  explicit EngineLocalSlot(engine::Engine&) { MarkStateOnly(); }

  T value{};
  // The slot this thread found last, with its engine's id (never reused, unlike an address): spares the
  // engine's system lookup on every access, and a slot of an engine gone is never matched again.
  struct Cache {
    uint64_t engine = 0;
    EngineLocalSlot* slot = nullptr;
  };
  static inline thread_local Cache cache_;
};

}  // namespace detail

template <class T>
T& EngineLocal(engine::Engine& eng) {
  auto& cache = detail::EngineLocalSlot<T>::cache_;
  if (cache.engine == eng.id()) return cache.slot->value;
  auto& slot = eng.System<detail::EngineLocalSlot<T>>();
  cache = {eng.id(), &slot};
  return slot.value;
}

template <class T>
T& EngineLocal() {
  return EngineLocal<T>(engine::Current());
}

// The static Instance of a component type: the component stored last, while it lives (null otherwise).
template <class T>
class StaticInstance {
 public:
  static T* Get() { return EngineLocal<Slot>().value.get(); }
  static void Set(T* component) { EngineLocal<Slot>().value = component; }

 private:
  struct Slot {
    engine::Handle<T> value;
  };
};
