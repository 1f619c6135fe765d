#pragma once
// Engine messages to named objects: the way a native layer (billing, the Android/iOS side) talks back to the
// game. Any thread may post (object name, method name, one text argument); the engine delivers in
// FramePhase::Messages of the next frame, on the main thread, in posting order.
//
// Delivery goes to the first live object of exactly that name that is active in the hierarchy (an inactive
// object receives nothing, as it is not running). Every created component of that object that implements
// MessageReceiver is offered the message; each answers whether it handles the method. A message for a
// missing object, or one that no component handles, is logged (object and method only: arguments may carry
// receipts) and dropped. A message posted while messages are being delivered waits for the next frame.

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/Engine.h"

namespace engine {

// Mixed into a Component that takes engine messages.
class MessageReceiver {
 public:
  virtual ~MessageReceiver() = default;
  // Handles `method` with its argument; answers false when this component has no such method.
  virtual bool OnMessage(const std::string& method, const std::string& argument) = 0;
};

struct EngineMessage {
  std::string objectName;
  std::string method;
  std::string argument;
};

namespace detail {
struct MessageQueue {
  std::mutex mutex;
  std::deque<EngineMessage> queue;
};
}  // namespace detail

// A copyable, thread-safe way to post. Worker threads keep one of these rather than the engine: posting
// after the engine is gone is harmless (the message is never delivered).
class MessagePoster {
 public:
  MessagePoster() = default;
  void Post(std::string objectName, std::string method, std::string argument = {}) const;
  explicit operator bool() const { return static_cast<bool>(queue_); }

 private:
  friend class Messages;
  explicit MessagePoster(std::shared_ptr<detail::MessageQueue> q) : queue_(std::move(q)) {}
  std::shared_ptr<detail::MessageQueue> queue_;
};

class Messages : public EngineSystem {
 public:
  explicit Messages(Engine& engine) : engine_(engine) {}

  // Any thread (the system itself must have been created on the main thread: engine.System<Messages>()).
  void Post(std::string objectName, std::string method, std::string argument = {}) {
    poster().Post(std::move(objectName), std::move(method), std::move(argument));
  }
  MessagePoster poster() const { return MessagePoster(queue_); }
  size_t PendingCount() const;

  void OnPhase(FramePhase phase) override;

 private:
  void Deliver(const EngineMessage& m);
  Engine& engine_;
  std::shared_ptr<detail::MessageQueue> queue_ = std::make_shared<detail::MessageQueue>();
};

}  // namespace engine
