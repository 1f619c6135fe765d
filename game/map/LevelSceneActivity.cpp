/*
 * Keeps the icons beside the map in step with UserData and answers their taps and the back key.
 * UpdateActivity works out visibility, counters and timers afresh on each call, while OnUpdate
 * deals with keys alone, so the icons change only when something calls UpdateActivity. What was
 * shown last is remembered in the objects' own active flags; work that belongs to an icon's
 * appearance, such as starting its loop, hangs on the change from hidden to shown. The tap
 * handlers open the matching window, and all but the win streak's log the tap first.
 */
#include "game/map/LevelSceneActivity.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/Timer.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/gamedata/UserData.h"
#include "game/map/LevelSceneEvent.h"
#include "game/map/LevelSceneExitGameWindow.h"
#include "game/meta/ADSWindow.h"
#include "game/meta/FacebookLikeWindow.h"
#include "game/meta/JinzhuWindow.h"
#include "game/meta/LianshengWindow.h"
#include "game/meta/SigninWindow.h"
#include "game/meta/XianshibaoxiangWindow.h"
#include "game/sdk/AliyunLog.h"
#if MATCH3_DEV_TOOLS
#include "game/framework/ui/UIMaskWindow.h"
#include "game/map/LevelSceneFX.h"
#endif

namespace {

using engine::GameObject;

// Changes the object only when its state differs.
void Show(const engine::Handle<GameObject>& obj, bool on) {
  // An unset handle is skipped, so callers can pass scene references without testing them first.
  if (obj && obj->activeSelf() != on) obj->SetActive(on);
}
// False for an unset handle as well, so code that goes on to use a hidden object has to test the
// handle too, as UpdateActivity does.
bool Shown(const engine::Handle<GameObject>& obj) { return obj && obj->activeSelf(); }
// The comparison keeps the per-frame caller from setting an unchanged label again.
void SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (text && text->text() != value) text->SetText(value);
}

// Windows the back key leaves open.
constexpr std::array<std::string_view, 4> kBackKeyKeeps = {"TreasureChestWindow", "GameShopWindow", "JinzhuEndWindow",
                                                           "TeamCreateUserWindow"};

// Looks only at the last TopBar window. While it is the shop's loading window the back key is
// ignored, so no window gets closed in the middle of a purchase.
bool PurchaseInProgress() {
  UIWindowBase* top = UIManager::UIStackManager().GetLastUI(UIType::TopBar);
  return top && top->UIName() == "ShopLoadingWindow";
}

}  // namespace

LevelSceneActivity* LevelSceneActivity::Instance() { return StaticInstance<LevelSceneActivity>::Get(); }

void LevelSceneActivity::OnCreate() {
  StaticInstance<LevelSceneActivity>::Set(this);
  // No switch reveals the developer buttons: developer builds show them, release builds have none.
#if MATCH3_DEV_TOOLS
  Show(cdkObj, true);
  Show(winObj, true);
#else
  Show(cdkObj, false);
  Show(winObj, false);
#endif
  SpreadColumns();
}

void LevelSceneActivity::SpreadColumns() {
  const engine::Application& app = engine().app();
  // Keeps the division below from running with a height of zero.
  if (app.screenHeight <= 0) return;
  const float aspect = static_cast<float>(app.screenWidth) / static_cast<float>(app.screenHeight);
  if (aspect <= kWideAspect) return;
  const float shift = (aspect * 720 / 0.5625f - 720) / 2;
  if (LeftUI) LeftUI->SetAnchoredPosition({-kColumnX - shift, LeftUI->anchoredPosition().y});
  if (RightUI) RightUI->SetAnchoredPosition({kColumnX + shift, RightUI->anchoredPosition().y});
}

void LevelSceneActivity::UpdateActivity() {
  UserData& user = UserData::Instance();
  const int passed = user.GetUserLevel();

  // Has to come before the open flag and the key counts are read, so that the icons follow the
  // state this call leaves behind.
  user.UpXianshibaoxiang();
  if (user.GetXianshibaoxiangOpen()) {
    if (user.GetXianshibaoxiangYaoshiNum() < user.GetXianshibaoxiangNeedYaoshiNum()) {
      Show(xianshibaoxiangObj, true);
      Show(xianshibaoxiangOpenObj, false);
      SetText(xianshibaoxiangTimeText, user.GetXianshibaoxiangTime());
    } else {
      Show(xianshibaoxiangObj, false);
      // The loop and the button's idle animation are started once per appearance, when the icon
      // goes from hidden to shown, and not on every update.
      if (xianshibaoxiangOpenObj && !Shown(xianshibaoxiangOpenObj)) {
        Show(xianshibaoxiangOpenObj, true);
        if (engine::Transform* fx = xianshibaoxiangOpenObj->transform().Find("fx_icon_xianshibaoxiang"))
          if (auto* skeleton = fx->gameObject().GetComponentInChildren<engine::SkeletonAnimator>(true))
            skeleton->Play(kOpenLoop, true);
        if (auto* button = xianshibaoxiangOpenObj->GetComponent<ButtonAnimation>())
          button->SetType(BtnType::ANIM, kIdle);
      }
    }
  } else {
    Show(xianshibaoxiangObj, false);
    Show(xianshibaoxiangOpenObj, false);
  }

  const int gold = user.GetJinzhuGold();
  if (gold < user.GetJinzhuMaxGold()) {
    Show(jinzhuFullObj, false);
    Show(jinzhuObj, true);
    SetText(jinzhuGoldText, gold == 0 ? "Empty" : std::to_string(gold));
  } else {
    if (jinzhuFullObj && !Shown(jinzhuFullObj)) SetJinzhuFullObj();
    Show(jinzhuObj, false);
  }
  // Must stay after the block above, which chooses between the two piggy bank icons by gold alone;
  // this hides both again when the piggy bank is not to be shown.
  if (!user.GetJinzhuShow()) {
    Show(jinzhuObj, false);
    Show(jinzhuFullObj, false);
  }

  // Shown while today's sign-in is due.
  Show(signinObj, !user.GetTodaySinin() && user.GetTodaySininOpen());

  // The win streak icon is only ever hidden here; nothing in this method turns it on again.
  if (!user.OpenWinningStreak()) Show(lianshengObj, false);

  // Both limits are needed: 14 passed levels hide the button and 15 allow it, while a video count
  // of 2 still shows it and 3 hides it.
  if (passed < kFreeRewardLevels || user.GetPlayVideoCountByADSWindow() > kFreeRewardVideos) {
    Show(adsWindowBtn, false);
    Show(adsWindowTip, false);
  } else {
    Show(adsWindowBtn, true);
    // The countdown replaces the tip only between videos. Before the first one the tip stays, even
    // if no video can be played yet.
    if (!user.GetCanPlayVideo() && user.GetPlayVideoCountByADSWindow() > 0) {
      Show(adsWindowTip, false);
      Show(adsTimeObj, true);
      SetText(adsTimeText, user.GetPlayVideoTimeByADSWindow());
    } else {
      Show(adsWindowTip, true);
      Show(adsTimeObj, false);
    }
  }

  Show(facebookLikeBtn, !user.GetFacebookLike() && passed >= kLikeLevels);
}

// Called by UpdateActivity and by the after-win sequence in LevelSceneEvent, whichever notices the
// full piggy bank first. The early return leaves a visible icon alone, so the second caller does
// not start its loop over the clip that is playing.
void LevelSceneActivity::SetJinzhuFullObj() {
  if (!jinzhuFullObj || Shown(jinzhuFullObj)) return;
  Show(jinzhuFullObj, true);
  if (jinzhuFullAnimation) jinzhuFullAnimation->Play(kOpenLoop, true);
}

void LevelSceneActivity::PlayXianshibaoxiangboomlizi() {
  Timer::DelayCallBack(0.02f, TimerCallBack(*this, [this] {
                         UserData& user = UserData::Instance();
                         const bool ready =
                             user.GetXianshibaoxiangYaoshiNum() == user.GetXianshibaoxiangNeedYaoshiNum();
                         // The icon is chosen when the timer fires, so a key counted during the
                         // short delay is included.
                         GameObject* icon = ready ? xianshibaoxiangOpenObj.get() : xianshibaoxiangObj.get();
                         if (!icon) return;
                         engine::Transform& t = icon->transform();
                         if (GameObject* fx = engine().Instantiate(LevelSceneEvent::kChestBurst, &t)) {
                           fx->transform().SetLocalPosition({0, 0, 0});
                           engine().Destroy(*fx, 1);
                         }
                         // Each delay is the sum of the durations before it, so the five tweens
                         // run one after another: 0.2, then 0.3, 0.4 and 0.5 seconds. The last
                         // ends at 0.55 with the scale back at 1, whatever it was before.
                         engine::TweenScale(t, 1.1f, 0.2);
                         engine::TweenScale(t, 0.8f, 0.1).SetDelay(0.2);
                         engine::TweenScale(t, 1.04f, 0.1).SetDelay(0.3);
                         engine::TweenScale(t, 0.92f, 0.1).SetDelay(0.4);
                         engine::TweenScale(t, 1, 0.05).SetDelay(0.5);
                       }));
}

// --- taps (no start-up gate) ---

void LevelSceneActivity::ClickJinzhu() {
  AliyunLog::Instance().EventLog(EMEventType::piggbank, EMEventState::clickicon);
  UIManager::OpenUIWindow<JinzhuWindow>();
}

void LevelSceneActivity::ClickSignin() {
  AliyunLog::Instance().EventLog(EMEventType::sign, EMEventState::clickicon);
  UIManager::OpenUIWindow<SigninWindow>();
}

void LevelSceneActivity::ClickXianshi() {
  AliyunLog::Instance().EventLog(EMEventType::xianshi, EMEventState::clickicon);
  UIManager::OpenUIWindow<XianshibaoxiangWindow>();
}

void LevelSceneActivity::ClickLiansheng() {
  // InitWinning can only run on the finished window, hence the callback. It passes false for a
  // tap, where PopupChoice passes true for the popup after a win.
  UIManager::OpenUIAsync<LianshengWindow>([](UIWindowBase& window, const ObjectArray&) {
    if (auto* streak = dynamic_cast<LianshengWindow*>(&window)) streak->InitWinning(false);
  });
}

void LevelSceneActivity::ClickADS() {
  AliyunLog::Instance().EventLog(EMEventType::freereward, EMEventState::clickicon);
  UIManager::OpenUIWindow<ADSWindow>();
}

void LevelSceneActivity::ClickFacebookLike() {
  AliyunLog::Instance().EventLog(EMEventType::facebook, EMEventState::clickicon);
  UIManager::OpenUIWindow<FacebookLikeWindow>();
}

// --- keys ---

void LevelSceneActivity::OnUpdate() { HandleKeys(); }

void LevelSceneActivity::BackKey() {
  // With no Normal window open there is nothing to close, so the key offers to quit instead.
  if (UIManager::GetNormalUICount() <= 0) {
    UIManager::OpenUIWindow<LevelSceneExitGameWindow>();
    return;
  }
  UIWindowBase* top = UIManager::UIStackManager().GetLastUI(UIType::Normal);
  if (!top) return;
  for (std::string_view keep : kBackKeyKeeps)
    if (top->UIName() == keep) return;
  UIManager::CloseLastUI(UIType::Normal);
}

void LevelSceneActivity::HandleKeys() {
  const engine::Input& input = engine().System<engine::Input>();
  if (!input.anyKeyDown()) return;
  // Android reports its back button as Escape.
  if (engine().app().platform == engine::PlatformKind::Android && input.GetKeyDown(engine::KeyCode::Escape) &&
      !PurchaseInProgress())
    BackKey();
#if MATCH3_DEV_TOOLS
  if (input.GetKeyDown(engine::KeyCode::G))
    if (LevelSceneFX* fx = LevelSceneFX::Instance())
      fx->GiveProps({RewardObj{1, 2}, RewardObj{2, 2}, RewardObj{3, 2}}, 1);
  // Q and T wait until a purchase is over; G above does not.
  if (PurchaseInProgress()) return;
  if (input.GetKeyDown(engine::KeyCode::Q)) BackKey();
  if (input.GetKeyDown(engine::KeyCode::T)) {
    UIManager::OpenUIWindow<UIMaskWindow>();
    UserData& user = UserData::Instance();
    // Fakes a three-star win without a level: these fields are what InitLevelScene reads, so they
    // must be set before it starts. If a sequence is already running, the new one returns at once.
    user.GameWin(3);
    user.nowStar = 3;
    user.gameWin = true;
    if (LevelSceneEvent* event = LevelSceneEvent::Instance()) engine::StartSequence(*event, event->InitLevelScene());
  }
#endif
}
