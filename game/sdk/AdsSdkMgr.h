#pragma once
// The game's entry to rewarded and interstitial adverts.
//
// Until the advert network comes, a rewarded video is simulated: ShowRewardVideo keeps the placement and the
// video pays out on the next frame through OnRewardVideoRewardCallback, which pays the kept placement. A test
// that drives the payout itself turns autoPay off.

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/sdk/AnalyticsEnums.h"

class AdsSdkMgr : public engine::Component {
 public:
  static AdsSdkMgr* Instance();

  EMAdLocaltion ADLocaltion = EMAdLocaltion::none;
  bool autoPay = true;

  // Requests a rewarded video for the placement.
  void ShowRewardVideo(EMAdLocaltion location);
  // The video paid out: pays the placement of the latest request.
  void OnRewardVideoRewardCallback(EMADPlatform platform);

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Sequence PayNextFrame();
};
