#pragma once
// The owner of a deferred callback (a timer or an event handler): the callback runs only while its owner is
// still the object it was bound to.

#include <cstdint>
#include <memory>

#include "engine/Object.h"

class PoolObject;

class CallbackOwner {
 public:
  // No owner: always live.
  CallbackOwner() = default;
  // Live while `owner` (a component or a game object) lives. With untilRecycled, an owner on a pooled object
  // also stops being live once the pool parks that object: the callback belonged to the use that ended.
  CallbackOwner(const engine::Object& owner, bool untilRecycled);

  bool IsLive() const;
  bool bound() const { return bound_; }
  // The owner's address (null without owner); part of a handler's identity.
  const void* identity() const { return id_; }

 private:
  const void* id_ = nullptr;
  std::weak_ptr<void> token_;
  bool bound_ = false;
  bool pooled_ = false;
  engine::Handle<PoolObject> pool_;
  uint64_t generation_ = 0;
};
