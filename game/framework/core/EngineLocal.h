#pragma once
// Per-engine storage for the framework's static services and singletons.
//
// The game's statics (the timer list, the event bus, the pool, the singletons' instances) live in the current
// engine rather than in process globals: a restart of the engine (and every test's fresh engine) starts them
// empty, and nothing outlives the objects it refers to. EngineLocal<T>() gives the current engine's T, created
// (value-initialised) on first use and destroyed with the engine. Main thread only.
//
// A T's destructor runs while the engine tears its systems down: it must not reach other engine-locals.

#include <atomic>

#include "engine/Engine.h"

namespace detail {

template <class T>
class EngineLocalSlot final : public engine::EngineSystem {
 public:
  explicit EngineLocalSlot(engine::Engine& eng) : engine_(&eng) {}
  ~EngineLocalSlot() override {
    EngineLocalSlot* self = this;
    cache_.compare_exchange_strong(self, nullptr);
  }

  T value{};
  engine::Engine* const engine_;
  // The slot found last; spares the engine's system lookup on every access.
  static inline std::atomic<EngineLocalSlot*> cache_{nullptr};
};

}  // namespace detail

template <class T>
T& EngineLocal(engine::Engine& eng) {
  auto* cached = detail::EngineLocalSlot<T>::cache_.load(std::memory_order_relaxed);
  if (cached && cached->engine_ == &eng) return cached->value;
  auto& slot = eng.System<detail::EngineLocalSlot<T>>();
  detail::EngineLocalSlot<T>::cache_.store(&slot, std::memory_order_relaxed);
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
