/*
 * Runs the map scene's top bar, tab bar and background checks. OnStart fills the labels once,
 * subscribes to gold and life changes, and starts the button beat and the network poll; OnUpdate
 * then refreshes lives, the inbox badge and the activity every frame. Most values are read from
 * UserData at the time of display, so the scene keeps little state beyond the selected tab, the
 * beat counter and the offline flag. Other singletons are checked for null before use, because
 * they may not be present.
 */
#include "game/map/LevelScene.h"

#include <cmath>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "game/app/GameEntry.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/core/Timer.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIMaskWindow.h"
#include "game/gamedata/ConfigTables.h"
#include "game/gamedata/UserData.h"
#include "game/level/PlayWindow.h"
#include "game/map/LevelSceneActivity.h"
#include "game/map/LevelSceneEvent.h"
#include "game/map/LevelScrollView.h"
#include "game/map/MapTip.h"
#include "game/meta/BuyLivesWindow.h"
#include "game/sdk/AdjustSdkMgr.h"
#include "game/sdk/AndroidManager.h"
#include "game/social/LeaderboardManager.h"
#include "game/social/TeamManager.h"

namespace {

std::string ClipName(AudioKey key) { return DataAudio::Instance().GetContentByKeyAndType(key, AudioType::name); }

// Converts 0 to 255 channels to the engine's 0 to 1 range, fully opaque: 122 becomes about 0.478.
constexpr engine::Color Rgb255(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

}  // namespace

LevelScene* LevelScene::Instance() { return StaticInstance<LevelScene>::Get(); }

void LevelScene::OnCreate() {
  StaticInstance<LevelScene>::Set(this);
  // MapStatusLine stays empty until this becomes true.
  initEnd = false;
}

std::array<engine::GameObject*, 5> LevelScene::Tabs() const {
  // The order must match the page indices, since SelectBtn uses one index for tabs, cells and
  // sprites; the fields are declared in a different order.
  return {shopBtn.get(), liveBtn.get(), mainBtn.get(), teamBtn.get(), leaderboardBtn.get()};
}

void LevelScene::OnStart() {
  // The holiday music was made for the 2019 season only.
  const bool holiday = engine().clock().LocalNow().year == 2019;
  AudioPlayManager::PlayMusic2D(ClipName(holiday ? AudioKey::merrychristmas : AudioKey::bg_music_level), 0, 1, true,
                                0.5f, 0);
  if (UserData::Instance().gameWin) UIManager::OpenUIWindow<UIMaskWindow>();
  SetScale();
  if (shopContentSizeFitter) shopContentSizeFitter->Switch(true);
  if (livesContentSizeFitter) livesContentSizeFitter->Switch(true);
  InitUserData();
  GlobalEvent::AddEvent(GameEventEnum::GoldChange, EventHandle(*this, &LevelScene::ReceviceGoldChange));
  GlobalEvent::AddEvent(GameEventEnum::LifeChange, EventHandle(*this, &LevelScene::ReceviceLifeChange));

  // This early beat does not advance buttonScaleCount, so the first interval tick sends 1 again,
  // followed by 2, 3, 1 and so on.
  Timer::DelayCallBack(kFirstBeatDelay,
                       TimerCallBack(*this, [] { GlobalEvent::DispatchEvent(GameEventEnum::ButtonScale, {1}); }));
  // Bound to this component: the callbacks stop with the scene.
  Timer::CallBackOfIntervalTimer(ButtonAnimation::scaleTime1 + ButtonAnimation::scaleTime2,
                                 TimerCallBack(*this, [this] {
                                   const int button = buttonScaleCount % 3 + 1;
                                   ++buttonScaleCount;
                                   GlobalEvent::DispatchEvent(GameEventEnum::ButtonScale, {button});
                                 }));

  if (LevelSceneEvent* arrival = LevelSceneEvent::Instance()) arrival->Init();
  if (TeamManager* teams = TeamManager::Instance()) teams->InitTeamManager();
  engine::StartSequence(*this, NetworkPoll());
}

void LevelScene::OnUpdate() {
  RefreshLives(true);
  UpLifeTip();
  if (LevelSceneActivity* activity = LevelSceneActivity::Instance()) activity->UpdateActivity();
}

// Only the per-frame call passes true and lets UserData regenerate lives; InitUserData and the
// life event just redraw. With infinite lives the method returns before that step, so regeneration
// is not applied from here.
void LevelScene::RefreshLives(bool applyRegeneration) {
  UserData& user = UserData::Instance();
  if (user.GetInfiniteLife()) {
    if (lifeIconInfiniteLife) lifeIconInfiniteLife->SetActive(true);
    if (lifeIcon) lifeIcon->SetActive(false);
    if (Top_LifeStateText) Top_LifeStateText->SetText(user.GetInfiniteLifeTime());
    if (Top_LifeText) Top_LifeText->SetText("");
    return;
  }
  if (lifeIcon) lifeIcon->SetActive(true);
  if (lifeIconInfiniteLife) lifeIconInfiniteLife->SetActive(false);
  // Done before the count is read, so the number and the countdown show the state after any
  // regained life.
  if (applyRegeneration) user.UpdataUserLife();
  const int lives = user.GetUserLife();
  if (Top_LifeStateText)
    Top_LifeStateText->SetText(lives >= UserData::kMaxLife ? "Full" : user.GetLifeCountDown()->GetCurrentTimeMS());
  if (Top_LifeText) Top_LifeText->SetText(std::to_string(lives));
}

// An empty inbox hides the badge and leaves its old number in the hidden text.
void LevelScene::UpLifeTip() {
  const size_t entries = UserData::Instance().GetUserBoxLife().size();
  if (liveBoxNumObj) liveBoxNumObj->SetActive(entries > 0);
  if (entries > 0 && liveBoxNum) liveBoxNum->SetText(std::to_string(entries));
}

void LevelScene::InitUserData(bool /*isAnim*/) {
  UserData& user = UserData::Instance();
  RefreshLives(false);
  if (Top_TipText) Top_TipText->gameObject().SetActive(false);
  if (Top_GoldText) Top_GoldText->SetText(std::to_string(user.GetUserGold()));
  engine::LogMessage("======== level " + std::to_string(user.GetUserSelectLevel()));
  const int passed = user.GetUserLevel();
  // Once every level is passed, the label and the button colours switch to stages.
  const bool stageMode = passed >= user.GetMaxLevel();
  std::string label;
  // With 10 levels passed the label reads "Level 11", but right after a win it still names the
  // level just won, "Level 10". Stage mode likewise leaves out the number after a win.
  if (!stageMode)
    label = "Level " + std::to_string(user.gameWin ? passed : passed + 1);
  else
    label = user.gameWin ? "Stage" : "Stage " + std::to_string(user.GetUserStageLevel());
  if (Mian_UserLevelText) Mian_UserLevelText->SetText(label);
  const engine::Color outline = stageMode ? engine::Color{0.678f, 0.3f, 0.02f, 1} : Rgb255(5, 122, 18);
  const engine::Color shadow = stageMode ? engine::Color{0.725f, 0.38f, 0.031f, 1} : Rgb255(10, 123, 23);
  if (playLabelOutline) playLabelOutline->effectColor = outline;
  if (playButtonShadow) playButtonShadow->effectColor = shadow;
}

void LevelScene::ReceviceGoldChange(const ObjectArray& /*args*/) {
  if (Top_GoldText) Top_GoldText->SetText(std::to_string(UserData::Instance().GetUserGold()));
}

// Passes false so that a life change does not start another regeneration step.
void LevelScene::ReceviceLifeChange(const ObjectArray& /*args*/) { RefreshLives(false); }

// The pager calls SelectBtn again when the page change ends. That second call only restarts the
// width tweens, because the index is already stored by then.
void LevelScene::ChangePage(int index) {
  SelectBtn(index);
  if (levelScrollView) levelScrollView->ChangePage(index, true);
}

// Works in two parts: the cell widths are animated on every call, while icons, labels and page
// side effects run only when the index changes. An index outside the pages shrinks all cells and
// is stored, but touches no tab.
void LevelScene::SelectBtn(int index) {
  for (int k = 0; k < kPageCount; ++k) {
    engine::UIRect* cell = rectDownCell[static_cast<size_t>(k)].get();
    if (!cell) continue;
    engine::KillTweens(*cell);  // a tap during the last change starts the widths over
    const float height = cell->sizeDelta().y;
    if (k == index) {
      // The callbacks hold a handle instead of this, so they do nothing if the fitter is gone
      // before the tween ends.
      engine::Handle<ContentSizeFitter> fitter = contentSizeFitter;
      // Each tween step flips the fitter, which could leave it in either state; OnKill therefore
      // switches it on at the end.
      engine::TweenSizeDelta(*cell, {kSelectedTabWidth, height}, kSelectedTabSeconds)
          .OnUpdate([fitter] {
            if (ContentSizeFitter* f = fitter.get()) f->Switch(!f->enabled());
          })
          .OnKill([fitter] {
            if (ContentSizeFitter* f = fitter.get()) f->Switch(true);
          });
    } else {
      engine::TweenSizeDelta(*cell, {kTabWidth, height}, kTabSeconds);
    }
  }
  // selectBtnIndex starts at -1, so the first valid selection always passes this check.
  if (index == selectBtnIndex) return;
  selectBtnIndex = index;
  if (index < 0 || index >= kPageCount) return;

  const auto tabs = Tabs();
  for (int k = 0; k < kPageCount; ++k) {
    engine::GameObject* tab = tabs[static_cast<size_t>(k)];
    if (!tab) continue;
    const bool selected = k == index;
    engine::TweenLocalPositionY(tab->transform(), selected ? fUpBTPos : fDownBTPos, kTabMoveSeconds);
    if (auto* image = tab->GetComponent<engine::Image>())
      image->SetSprite(downBtnSprite[static_cast<size_t>(2 * k + (selected ? 1 : 0))]);
    if (engine::Transform* text = tab->transform().Find("Text")) text->gameObject().SetActive(selected);
  }
  // Reached only on a real change to the shop, so a repeated tap on its tab is not reported again.
  if (index == 0) {
    if (AndroidManager* android = AndroidManager::Instance()) android->SendFirebaseEventNormal("IAP_Shop_Walk");
    AdjustSdkMgr::Instance().AddAdjustEvent(AdjustSdkMgr::EMEventID::IAP_Shop_Walk, 0);
  }
  if (index == 4)
    if (LeaderboardManager* board = LeaderboardManager::Instance()) board->InitLeaderboard();
  // After the sprite swap, so each icon takes the size of its new sprite.
  SetNativeSizeAllBtn();
}

void LevelScene::SetNativeSizeAllBtn() {
  for (engine::GameObject* tab : Tabs())
    if (tab)
      if (auto* image = tab->GetComponent<engine::Image>()) image->SetNativeSize();
}

void LevelScene::ShowTopTip() {
  if (Top_TipText) PlayRisingTip(*Top_TipText, {0, -210, 0}, {0, -130, 0});
}

void LevelScene::PlayGame() {
  UserData& user = UserData::Instance();
  // Infinite lives are tested first, so a stored count of zero does not block play while they
  // last.
  if (user.GetInfiniteLife() || user.GetUserLife() >= 1)
    UIManager::OpenUIWindow<PlayWindow>();
  else
    UIManager::OpenUIWindow<BuyLivesWindow>();
}

// On a full window the top bar's y drops by 35 and the page area's top edge is set 35 below its
// anchor. The first change is relative and the second absolute, so a second call would shift the
// bar again but not the pages.
void LevelScene::SetScale() {
  if (!GameEntry::GetFullWindow()) return;
  if (topTrs) {
    const engine::Vec3 p = topTrs->transform().localPosition();
    engine::TweenLocalPosition(topTrs->transform(), {0, p.y - kTallScreenOffset, p.z}, 0.01);
  }
  if (contentTrs) contentTrs->SetOffsetMax({contentTrs->offsetMax().x, -kTallScreenOffset});
}

void LevelScene::OnScrollScrollBarValueChange(float value) {
  // Scales the scroll value down: with fXXX at 2.075, a value of 1 puts the slider at about 0.48.
  if (slider && scrollbar) slider->SetValue(value / fXXX);
}

// Checks once before the first wait, so a start without a connection is noticed at once. The await
// inside the loop is what hands control back to the engine.
engine::Sequence LevelScene::NetworkPoll() {
  for (;;) {
    CheckNetwork();
    co_await engine::WaitForSeconds(kNetworkPollSeconds);
  }
}

// While offline, both social pages are told on every poll. The flag makes the recovery below run
// once per outage, and not at all when the scene starts online.
void LevelScene::CheckNetwork() {
  const bool reachable = engine().app().reachability != engine::NetworkReachability::NotReachable;
  if (!reachable) {
    if (TeamManager* teams = TeamManager::Instance()) teams->NoInternet();
    if (LeaderboardManager* board = LeaderboardManager::Instance()) board->NoInternet();
    bIsNetworkChange = true;
    return;
  }
  if (!bIsNetworkChange) return;
  engine::LogMessage("LevelSceneEvent::checkNetwork(): 有网");
  bIsNetworkChange = false;
  if (TeamManager* teams = TeamManager::Instance()) teams->InitTeamManager();
  if (LeaderboardManager* board = LeaderboardManager::Instance()) {
    if (board->loadingObj) board->loadingObj->SetActive(true);
    if (board->nointernetObj) board->nointernetObj->SetActive(false);
  }
}

std::string MapStatusLine() {
  LevelScene* scene = LevelScene::Instance();
  if (!scene || !scene->initEnd) return {};
  // A text that is not there adds an empty string, so the line keeps its layout.
  auto text = [](const engine::Handle<engine::Text>& t) { return t ? t->text() : std::string(); };
  UserData& user = UserData::Instance();
  return "map: " + text(scene->Mian_UserLevelText) + " | lives " + std::to_string(user.GetUserLife()) + " " +
         text(scene->Top_LifeStateText) + " | gold " + text(scene->Top_GoldText) + " | page " +
         std::to_string(scene->levelScrollView ? scene->levelScrollView->GetPageNum() : -1) + " | inbox " +
         std::to_string(user.GetUserBoxLife().size());
}
