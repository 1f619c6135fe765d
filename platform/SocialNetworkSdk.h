#pragma once
// Stand-in for the social network's SDK: a simulation. Initialisation completes at the next frame,
// successfully unless a test asks it to fail; the SDK's own screen, which covers the game while shown, is
// simulated by ShowOwnScreen. One per engine.

#include <functional>

#include "engine/Current.h"
#include "engine/Engine.h"

namespace platform {

class SocialNetworkSdk : public engine::EngineSystem {
 public:
  using InitCallback = std::function<void()>;
  // Called with true when the game is shown again, false while the SDK's screen hides it.
  using VisibilityCallback = std::function<void(bool gameShown)>;

  explicit SocialNetworkSdk(engine::Engine& /*eng*/) {}
  // The current engine's SDK.
  static SocialNetworkSdk& Get() { return engine::Current().System<SocialNetworkSdk>(); }

  void Init(InitCallback onInitComplete, VisibilityCallback onVisibility);
  bool IsInitialized() const { return initialized_; }
  // Reports the app's activation (counted).
  void ActivateApp() { ++activations_; }
  int activations() const { return activations_; }
  // The advertiser-tracking switch (the iOS layer reports whether the player allows tracking).
  void SetAdvertiserTrackingEnabled(bool enabled) { advertiserTracking_ = enabled; }
  bool AdvertiserTrackingEnabled() const { return advertiserTracking_; }

  // --- simulation controls ---
  void SetInitFails(bool fail) { initFails_ = fail; }
  void ShowOwnScreen(bool shown);

  void OnPhase(engine::FramePhase phase) override;

 private:
  InitCallback onInit_;
  VisibilityCallback onVisibility_;
  bool pending_ = false;
  bool initialized_ = false;
  bool initFails_ = false;
  int activations_ = 0;
  bool advertiserTracking_ = false;
};

}  // namespace platform
