/*
 * Ties a deferred callback to its owner through a weak life token and, for a pooled owner, through
 * the recycle count read when it was bound.
 */
#include "game/framework/core/CallbackOwner.h"

#include "game/framework/pool/PoolObject.h"

CallbackOwner::CallbackOwner(const engine::Object& owner, bool untilRecycled)
    : id_(&owner), token_(owner.LifeToken()), bound_(true) {
  if (!untilRecycled) return;
  const engine::GameObject* obj = dynamic_cast<const engine::GameObject*>(&owner);
  if (!obj)
    if (auto* c = dynamic_cast<const engine::Component*>(&owner)) obj = &c->gameObject();
  if (!obj) return;
  if (PoolObject* pooled = obj->GetComponent<PoolObject>()) {
    pooled_ = true;
    pool_ = pooled;
    generation_ = pooled->recycleCount();
  }
}

bool CallbackOwner::IsLive() const {
  if (!bound_) return true;
  if (token_.expired()) return false;
  if (!pooled_) return true;
  const PoolObject* pooled = pool_.get();
  // Bound at count 3, the callback stops being live once the count reads 4, even though the object
  // still exists.
  return pooled && pooled->recycleCount() == generation_;
}
