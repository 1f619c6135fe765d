#include "game/sdk/AdsSdkMgr.h"

#include "game/framework/core/EngineLocal.h"
#include "game/meta/TreasureChestWindow.h"
#include "game/sdk/AliyunLog.h"

AdsSdkMgr* AdsSdkMgr::Instance() { return StaticInstance<AdsSdkMgr>::Get(); }

void AdsSdkMgr::OnCreate() { StaticInstance<AdsSdkMgr>::Set(this); }

void AdsSdkMgr::ShowRewardVideo(EMAdLocaltion location) {
  ADLocaltion = location;
  AliyunLog::Instance().AdsLog(EMADType::video, location, EMADState::click, EMADPlatform::none);
  if (autoPay) engine::StartSequence(*this, PayNextFrame());
}

engine::Sequence AdsSdkMgr::PayNextFrame() {
  co_await engine::NextFrame{};
  OnRewardVideoRewardCallback(EMADPlatform::zovana);
}

void AdsSdkMgr::OnRewardVideoRewardCallback(EMADPlatform platform) {
  AliyunLog& log = AliyunLog::Instance();
  log.AdsLog(EMADType::video, ADLocaltion, EMADState::reward, platform);
  log.AdsLog(EMADType::video, ADLocaltion, EMADState::over, platform);
  switch (ADLocaltion) {
    case EMAdLocaltion::chest1:
    case EMAdLocaltion::chest2:
      if (TreasureChestWindow* chest = TreasureChestWindow::Instance()) chest->VideoCallBack();
      break;
    default:
      break;
  }
}
