/*
 * Carries messages from posting threads to components through a mutex-guarded queue shared with
 * the posters. In the Messages phase OnPhase takes the whole queue, and Deliver then looks up each
 * target by name and offers it the message.
 */
#include "engine/Messages.h"

#include <vector>

namespace engine {

void MessagePoster::Post(std::string objectName, std::string method, std::string argument) const {
  // A default-constructed poster has no queue and drops the message.
  if (!queue_) return;
  std::lock_guard lock(queue_->mutex);
  queue_->queue.push_back({std::move(objectName), std::move(method), std::move(argument)});
}

size_t Messages::PendingCount() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->queue.size();
}

void Messages::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Messages) return;
  std::deque<EngineMessage> batch;
  {
    std::lock_guard lock(queue_->mutex);
    // Swapping the queue out lets handlers post without meeting a held lock, and what they post
    // stays for a later batch.
    batch.swap(queue_->queue);
  }
  for (const EngineMessage& m : batch) Deliver(m);
}

void Messages::Deliver(const EngineMessage& m) {
  GameObject* obj = engine_.Find(m.objectName);
  if (!obj) {
    engine_.logger().Write(LogKind::Warning,
                           "Engine message " + m.method + " for missing object \"" + m.objectName + "\" dropped");
    return;
  }
  // A handler may destroy the object or add components: walk a snapshot of handles.
  std::vector<Handle<Component>> targets;
  for (const auto& c : obj->components())
    if (c->IsAlive() && c->created() && dynamic_cast<MessageReceiver*>(c.get())) targets.emplace_back(c.get());
  bool handled = false;
  for (const Handle<Component>& h : targets) {
    Component* c = h.get();
    // An earlier handler in this loop may have destroyed this component.
    if (!c) continue;
    auto* receiver = dynamic_cast<MessageReceiver*>(c);
    // OnMessage stands left of the || so that later receivers are still called after one has
    // answered true.
    engine_.Guard(c, m.method.c_str(), [&] { handled = receiver->OnMessage(m.method, m.argument) || handled; });
  }
  if (!handled)
    engine_.logger().Write(LogKind::Warning,
                           "Engine message " + m.method + " for \"" + m.objectName + "\" has no receiver; dropped");
}

}  // namespace engine
