#pragma once
// The game's entry to rewarded and interstitial adverts. Until the advert networks come, a rewarded video
// "plays" at once: the placement asked for is kept and paid out on the next frame (payOutNextFrame), or when
// the caller says so (OnRewardVideoRewardCallback). Only the level scene's gift video pays anything yet.

#include <vector>

#include "engine/Object.h"
#include "game/sdk/AnalyticsEnums.h"

class AdsSdkMgr : public engine::Component {
 public:
  static AdsSdkMgr* Instance();

  static constexpr int kInterstitialAboveLevel = 8;

  // The placement of the video being shown; none when no video is owed.
  EMAdLocaltion nowLocaltion = EMAdLocaltion::none;
  // A shown video pays out on the next frame by itself; off, it waits for OnRewardVideoRewardCallback.
  bool payOutNextFrame = true;

  void ShowRewardVideo(EMAdLocaltion localtion);
  // A video was watched to its end: pays its placement once (gameads: the level scene's gift, while a level
  // scene exists).
  void OnRewardVideoRewardCallback();
  // An interstitial when one is due: the level to play is above 8 and adverts are not removed. Returns at once.
  void ShowInterstitial(EMAdLocaltion localtion);
  // The interstitials shown, in order.
  const std::vector<EMAdLocaltion>& Interstitials() const { return interstitials_; }

  void OnCreate() override;
  void OnUpdate() override;
  bool WantsUpdate() const override { return true; }

 private:
  bool owed_ = false;
  std::vector<EMAdLocaltion> interstitials_;
};
