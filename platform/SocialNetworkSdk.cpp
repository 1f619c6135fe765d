#include "platform/SocialNetworkSdk.h"

namespace platform {

void SocialNetworkSdk::Init(InitCallback onInitComplete, VisibilityCallback onVisibility) {
  onInit_ = std::move(onInitComplete);
  onVisibility_ = std::move(onVisibility);
  pending_ = true;
}

void SocialNetworkSdk::ShowOwnScreen(bool shown) {
  if (onVisibility_) onVisibility_(!shown);
}

void SocialNetworkSdk::OnPhase(engine::FramePhase phase) {
  if (phase != engine::FramePhase::Messages || !pending_) return;
  pending_ = false;
  initialized_ = !initFails_;
  if (onInit_) {
    auto cb = onInit_;
    cb();
  }
}

}  // namespace platform
