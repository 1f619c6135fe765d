/*
 * Requests the gift's video, or does nothing without an advert manager.
 */
#include "game/level/GameSceneADSRewardBtn.h"

#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AnalyticsEnums.h"

void GameSceneADSRewardBtn::OnClickADS() {
  if (AdsSdkMgr* ads = AdsSdkMgr::Instance()) ads->ShowRewardVideo(EMAdLocaltion::gameads);
}
