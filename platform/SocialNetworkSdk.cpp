/*
 * Holds log-in and initialisation requests until the next Messages phase, where OnPhase answers
 * them, the log-in first.
 */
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

void SocialNetworkSdk::LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback onResult) {
  permissions_ = std::move(permissions);
  onLogin_ = std::move(onResult);
  loginPending_ = true;
}

void SocialNetworkSdk::OnPhase(engine::FramePhase phase) {
  if (phase != engine::FramePhase::Messages) return;
  if (loginPending_) {
    loginPending_ = false;
    if (loginOutcome_ == LoginOutcome::Success) loggedIn_ = true;
    if (onLogin_) {
      // Flag and callback are cleared before the call, so a log-in asked for inside it waits for
      // the next Messages phase.
      auto cb = std::move(onLogin_);
      onLogin_ = nullptr;
      cb();
    }
  }
  if (!pending_) return;
  pending_ = false;
  initialized_ = !initFails_;
  if (onInit_) {
    // A copy, because the callback may call Init and replace onInit_ while it runs.
    auto cb = onInit_;
    cb();
  }
}

}  // namespace platform
