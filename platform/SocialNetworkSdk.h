#pragma once
// Stand-in for the social network's SDK: a simulation. Initialisation completes at the next frame,
// successfully unless a test asks it to fail; a log-in answers at the next frame as scripted (success by
// default, with the simulated account's id); the SDK's own screen, which covers the game while shown, is
// simulated by ShowOwnScreen. One per engine.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Current.h"
#include "engine/Engine.h"

namespace platform {

class SocialNetworkSdk : public engine::EngineSystem {
 public:
  using InitCallback = std::function<void()>;
  // The log-in's answer; the logged-in state tells whether it succeeded.
  using LoginCallback = std::function<void()>;
  enum class LoginOutcome { Success, Cancel, Error };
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

  // Logs in with the read permissions; the answer comes at the next frame. A log-in asked for while one is
  // pending replaces its callback.
  void LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback onResult);
  bool IsLoggedIn() const { return loggedIn_; }
  // The user id of the current access token; empty while logged out.
  std::string AccessTokenUserId() const { return loggedIn_ ? accountId_ : std::string(); }
  void LogOut() { loggedIn_ = false; }
  // The permissions the latest log-in asked for.
  const std::vector<std::string>& RequestedPermissions() const { return permissions_; }

  // --- simulation controls ---
  void SetInitFails(bool fail) { initFails_ = fail; }
  void SetLoginOutcome(LoginOutcome outcome) { loginOutcome_ = outcome; }
  void SetAccountId(std::string id) { accountId_ = std::move(id); }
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
  LoginCallback onLogin_;
  bool loginPending_ = false;
  bool loggedIn_ = false;
  LoginOutcome loginOutcome_ = LoginOutcome::Success;
  std::string accountId_ = "100000000000001";
  std::vector<std::string> permissions_;
};

}  // namespace platform
