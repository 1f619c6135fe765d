#pragma once
// The game's entry to rewarded and interstitial adverts.
//
// Until the mediation stack arrives, the rewarded video is a clearly named simulation: a request plays for
// kVideoSeconds of game time, then ends paid or unpaid as scripted (paid when nothing is scripted). A paid
// video runs what its placement pays (Payouts); the request's placement is ADLocaltion, read when the reward
// arrives. Off Android and iOS no advert starts.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/sdk/AnalyticsEnums.h"

class AdsSdkMgr : public engine::Component {
 public:
  static AdsSdkMgr* Instance();

  static constexpr double kVideoSeconds = 1.0;
  // Interstitials are due from the level to play above this one.
  static constexpr int kInterstitialAboveLevel = 8;

  // The tip to show (ShowFailTip).
  enum class EMBillboardState { success = 0, loading = 1, loadfail = 2 };

  // The placement of the latest request.
  EMAdLocaltion ADLocaltion = EMAdLocaltion::none;

  // What a finished video pays, by placement. A feature adds its row to the table in AdsSdkMgr.cpp.
  using Payout = void (*)();
  static const std::map<EMAdLocaltion, Payout>& Payouts();

  // Requests a rewarded video for the placement. A request while a video plays is dropped (logged).
  void ShowRewardVideo(EMAdLocaltion location);
  // Whether a simulated video is playing.
  bool IsPlayingVideo() const { return video_.running(); }
  // The simulated network's answers to the coming videos, in order: true paid, false closed before the end.
  void ScriptVideoAnswers(std::deque<bool> answers) { answers_ = std::move(answers); }
  // Pays the placement of the latest request; a placement that pays nothing is logged.
  void OnRewardVideoRewardCallback(EMADPlatform platform);
  // An interstitial when one is due: the level to play is above 8 and adverts are not removed. Returns at once.
  void ShowInterstitial(EMAdLocaltion location);
  // The interstitials shown, in order.
  const std::vector<EMAdLocaltion>& Interstitials() const { return interstitials_; }
  // A failing network (tests): from now on ShowInterstitial throws std::runtime_error with this message; an
  // empty message stops it.
  void FailInterstitials(std::string message) { interstitialFailure_ = std::move(message); }

  // Shows the tip in the current scene's toast, when it has one: without network "No network connection.",
  // else "AD is loading..." or "Fail to load Ads,Please try again."; none for success.
  static void ShowFailTip(EMBillboardState state);

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Sequence PlayVideo();

  std::deque<bool> answers_;
  std::vector<EMAdLocaltion> interstitials_;
  std::string interstitialFailure_;
  engine::SequenceHandle video_;
};
