#include "game/sdk/AdsSdkMgr.h"

#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"

AdsSdkMgr* AdsSdkMgr::Instance() { return StaticInstance<AdsSdkMgr>::Get(); }

void AdsSdkMgr::OnCreate() { StaticInstance<AdsSdkMgr>::Set(this); }

void AdsSdkMgr::ShowRewardVideo(EMAdLocaltion localtion) {
  nowLocaltion = localtion;
  owed_ = payOutNextFrame;
}

void AdsSdkMgr::OnUpdate() {
  if (!owed_) return;
  owed_ = false;
  OnRewardVideoRewardCallback();
}

void AdsSdkMgr::OnRewardVideoRewardCallback() {
  const EMAdLocaltion paid = nowLocaltion;
  // A placement pays once per video shown.
  nowLocaltion = EMAdLocaltion::none;
  owed_ = false;
  switch (paid) {
    case EMAdLocaltion::gameads:
      if (GameScene* scene = GameScene::Instance()) scene->ADSRewardCallBack();
      break;
    case EMAdLocaltion::none:
      break;
    default:
      engine::LogMessage("AdsSdkMgr: no reward for " + ::ToString(paid) + " yet");
  }
}

void AdsSdkMgr::ShowInterstitial(EMAdLocaltion localtion) {
  UserData& user = UserData::Instance();
  if (user.GetUserSelectLevel() <= kInterstitialAboveLevel || user.GetNoADS()) return;
  interstitials_.push_back(localtion);
}
