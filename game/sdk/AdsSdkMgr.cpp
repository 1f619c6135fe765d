/*
 * Runs simulated rewarded videos and hands out what each placement pays. ShowRewardVideo stores
 * the placement and starts PlayVideo, which waits, takes the next scripted answer and, if paid,
 * calls OnRewardVideoRewardCallback to look the placement up in Payouts. The stored placement is
 * the only link between request and reward, so it must not change while a video plays.
 * Interstitials take a separate path and are merely recorded.
 */
#include "game/sdk/AdsSdkMgr.h"

#include <stdexcept>
#include <string>

#include "engine/Application.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/level/GameTopTip.h"
#include "game/level/PlayWindow.h"
#include "game/level/WinWindow.h"
#include "game/meta/RewardManager.h"
#include "game/meta/TreasureChestWindow.h"

AdsSdkMgr* AdsSdkMgr::Instance() { return StaticInstance<AdsSdkMgr>::Get(); }

void AdsSdkMgr::OnCreate() { StaticInstance<AdsSdkMgr>::Set(this); }

const std::map<EMAdLocaltion, AdsSdkMgr::Payout>& AdsSdkMgr::Payouts() {
  // Built once, on the first call. The rows are plain function pointers, so their lambdas can
  // capture nothing and must find their window, scene or manager when the reward arrives, by which
  // time it may be gone; hence the null checks.
  static const std::map<EMAdLocaltion, Payout> table = [] {
    std::map<EMAdLocaltion, Payout> t;
    t[EMAdLocaltion::freelife] = [] {
      // The life is granted whichever window is on top; only the closing depends on BuyLivesWindow
      // being there.
      UserData::Instance().AddUserLife(1, "AD Life");
      UIWindowBase* top = UIManager::UIStackManager().GetLastUI(UIType::Normal);
      if (top && top->UIName() == "BuyLivesWindow") UIManager::CloseUIWindow(*top);
      UserData::Instance().AddBuyLivesADNum();
    };
    // A request with no placement (the developer panel's) pays nothing.
    t[EMAdLocaltion::none] = [] { engine::LogError("未知广告播放位置" + ::ToString(EMAdLocaltion::none)); };
    t[EMAdLocaltion::signday] = [] {
      if (RewardManager* hub = RewardManager::Instance()) hub->SigninReward(true);
    };
    // Covers nine placements, three steps by three groups, which all pay through the same call.
    for (int step = 1; step <= 3; ++step)
      for (int group = 1; group <= 3; ++group)
        t[AdsWindowsLocaltion(step, group)] = [] {
          if (RewardManager* hub = RewardManager::Instance()) hub->ADSReward();
        };
    // The level scene's gift, while a level scene exists.
    t[EMAdLocaltion::gameads] = [] {
      if (GameScene* scene = GameScene::Instance()) scene->ADSRewardCallBack();
    };
    // Five more moves; the day's count only for a payout that bought them.
    t[EMAdLocaltion::buymoves] = [] {
      if (RewardManager::BuyMoveAD()) UserData::Instance().AddBuyMoveADNum();
    };
    t[EMAdLocaltion::playgamebooster] = [] { LevelStartWindow::ADReward(false); };
    t[EMAdLocaltion::rePlaygamebooster] = [] { LevelStartWindow::ADReward(true); };
    for (EMAdLocaltion chest : {EMAdLocaltion::chest1, EMAdLocaltion::chest2})
      t[chest] = [] {
        if (TreasureChestWindow* window = TreasureChestWindow::Instance()) window->VideoCallBack();
      };
    // The win window's offer, while that window is the top one of the Normal layer.
    for (int at = static_cast<int>(EMAdLocaltion::winfreestars); at <= static_cast<int>(EMAdLocaltion::winpropproplife);
         ++at)
      t[static_cast<EMAdLocaltion>(at)] = [] {
        UIWindowBase* top = UIManager::UIStackManager().GetLastUI(UIType::Normal);
        if (top && top->UIName() == "WinWindow")
          if (WinWindow* window = WinWindow::Instance()) window->ADCallBack();
      };
    return t;
  }();
  return table;
}

void AdsSdkMgr::ShowRewardVideo(EMAdLocaltion location) {
  if (!engine().app().isMobile()) return;
  // Tested before ADLocaltion is written, so a dropped request cannot redirect the reward of the
  // video already playing.
  if (video_.running()) {
    engine::LogWarning("AdsSdkMgr::ShowRewardVideo(): a video is playing; " + ::ToString(location) + " dropped");
    return;
  }
  ADLocaltion = location;
  video_ = engine::StartSequence(*this, PlayVideo());
}

engine::Sequence AdsSdkMgr::PlayVideo() {
  co_await engine::WaitForSeconds(kVideoSeconds);
  bool paid = true;
  // The answer is taken after the wait, so one scripted during playback still counts. With {false,
  // true} queued, the first video pays nothing, the second pays, and a third finds the queue empty
  // and pays.
  if (!answers_.empty()) {
    paid = answers_.front();
    answers_.pop_front();
  }
  if (paid) OnRewardVideoRewardCallback(EMADPlatform::zovana);
}

void AdsSdkMgr::OnRewardVideoRewardCallback(EMADPlatform) {
  const auto it = Payouts().find(ADLocaltion);
  // The interstitial placements have no row and end up here.
  if (it == Payouts().end()) {
    engine::LogError("未知广告播放位置" + ::ToString(ADLocaltion));
    return;
  }
  it->second();
}

void AdsSdkMgr::ShowInterstitial(EMAdLocaltion location) {
  // A scripted failure comes before the level and no-adverts checks, so it throws even when no
  // interstitial is due.
  if (!interstitialFailure_.empty()) throw std::runtime_error(interstitialFailure_);
  UserData& user = UserData::Instance();
  // The bound is exclusive: level 8 shows none, level 9 is the first that can.
  if (user.GetUserSelectLevel() <= kInterstitialAboveLevel || user.GetNoADS()) return;
  interstitials_.push_back(location);
}

void AdsSdkMgr::ShowFailTip(EMBillboardState state) {
  std::string text;
  // The network is checked first, so its message takes precedence over any state, success
  // included.
  if (engine::Current().app().reachability == engine::NetworkReachability::NotReachable)
    text = "No network connection.";
  else if (state == EMBillboardState::loading)
    text = "AD is loading...";
  else if (state == EMBillboardState::loadfail)
    text = "Fail to load Ads,Please try again.";
  if (text.empty()) return;
  if (GameTopTip* tip = GameTopTip::Find()) tip->Tip(text);
}
