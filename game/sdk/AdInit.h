#pragma once
// The advert start-up's scene component, as far as the cloud app core goes: when it starts it asks the core
// to check its dependencies. The answer comes on a worker thread; "available" sets the ready flags there, and
// the replay of cached events (AndroidManager::SendEventQueue) starts on the main thread, as a routine of
// this component, at its next per-frame call. Any other status is logged and leaves the flags false.

#include <atomic>
#include <memory>

#include "engine/Object.h"
#include "game/sdk/AndroidManager.h"

class AdInit : public engine::Component {
 public:
  // Whether the core answered "available"; written from the worker.
  bool firebaseIsReady() const { return answer_->ready.load(); }

  void OnStart() override;
  void OnUpdate() override;

 private:
  struct Answer {
    std::atomic<bool> ready{false};
    std::atomic<int> status{-1};  // a platform::DependencyStatus once answered
  };
  std::shared_ptr<Answer> answer_ = std::make_shared<Answer>();
  bool handled_ = false;
};
