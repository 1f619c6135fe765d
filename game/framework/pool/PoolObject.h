#pragma once
// Base component of every pooled scene object (pieces, board layers, effects, tutorial masks).

#include <cstdint>

#include "engine/Object.h"

class PoolObject : public engine::Component {
 public:
  // How a parked object is hidden: true deactivates its object; false keeps it active and moves it to the
  // parking position (9000, 9000, 9000), for objects that must not be deactivated.
  bool SetActive = true;

  // Pool hooks, in slot order. OnCreate is the component's creation call (engine::Component::OnCreate): for
  // a pooled object it runs once, when the pool instantiates it, before the first OnFetch.
  // Every time the pool hands the object out (also right after its creation).
  virtual void OnFetch() {}
  // Every time the object is parked.
  virtual void OnRecycle() {}
  // Before the pool destroys a parked object for good.
  virtual void OnObjectDestroy() {}

  // How many times the object has been parked. A callback bound to one use of the object compares it to
  // know that the object has since been recycled.
  uint64_t recycleCount() const { return recycleCount_; }

 private:
  friend class GameObjectManager;
  uint64_t recycleCount_ = 0;
  bool parked_ = false;  // in its pool's list
};
