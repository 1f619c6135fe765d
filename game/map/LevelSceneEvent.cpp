/*
 * Runs what happens when the player arrives on the map. Init refreshes the chests and the play
 * button, then either ends a first arrival at once or starts InitLevelScene, a timed sequence that
 * takes the win through stars, marker, chest, key, piggy bank and streak to PopupChoice. Both ways
 * finish by setting LevelScene's initEnd, which lets the map's buttons work. The win travels in
 * UserData's gameWin and nowStar, and the sequence clears them as it goes so that one win is not
 * played twice. The remaining methods draw the chests and the play button from the user data and
 * slide the surrounding UI in and out.
 */
#include "game/map/LevelSceneEvent.h"

#include <exception>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/HeadlessLines.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIMaskWindow.h"
#include "game/gamedata/ConfigTables.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/level/PropUnlockWindow.h"
#include "game/map/LevelScene.h"
#include "game/map/LevelSceneActivity.h"
#include "game/map/LevelSceneFX.h"
#include "game/map/LevelSceneGuid.h"
#include "game/map/MapControl.h"
#include "game/meta/ChampionLevelTipWindow.h"
#include "game/meta/FacebookLikeWindow.h"
#include "game/meta/JinzhuWindow.h"
#include "game/meta/LianshengWindow.h"
#include "game/meta/SigninWindow.h"
#include "game/meta/XianshibaoxiangWindow.h"
#include "game/sdk/AliyunLog.h"

namespace {

using engine::GameObject;
using engine::Vec3;

void Sound(AudioKey key) {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(key, AudioType::name), false, 1);
}

// A short-lived effect under `parent` at `local`.
void Burst(const char* path, engine::Transform& parent, double life, Vec3 local = {0, 0, 0}) {
  if (GameObject* fx = engine::Current().Instantiate(path, &parent)) {
    fx->transform().SetLocalPosition(local);
    fx->transform().SetLocalScale({1, 1, 1});
    engine::Current().Destroy(*fx, life);
  }
}

void Show(const engine::Handle<GameObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}

// Looks for the ButtonAnimation on the icon itself and then on its direct parent, no higher. If
// neither has one, nothing happens.
void SetButtonFeel(const engine::Handle<engine::Image>& icon, BtnType type, const std::string& idle) {
  if (!icon) return;
  GameObject& obj = icon->gameObject();
  ButtonAnimation* feel = obj.GetComponent<ButtonAnimation>();
  if (!feel && obj.transform().parent()) feel = obj.transform().parent()->gameObject().GetComponent<ButtonAnimation>();
  if (feel) feel->SetType(type, idle);
}

std::string Format(Vec3 v) {
  std::ostringstream out;
  out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return out.str();
}

void Step(const std::string& what) { HeadlessLine("after-win " + what); }

// A mask counts only if it exists, is still registered and is not already playing its closing
// animation. `mask` is written in any case and may be null when the result is false.
bool MaskShows(UIWindowBase*& mask) {
  mask = UIManager::GetUI("UIMaskWindow");
  return mask && UIManager::GetIsExits(*mask) && mask->windowStatus != UIWindowBase::WindowStatus::CloseAnim;
}

// Harmless to call twice: PopupChoice closes the mask before its popup, and the later call in
// EndStep then finds none to close.
void CloseShownMask() {
  UIWindowBase* mask = nullptr;
  if (MaskShows(mask)) UIManager::CloseUIWindow(*mask);
}

template <class W>
void Popup() {
  UIManager::OpenUIWindow<W>();
  HeadlessLine("popup " + std::string(engine::TypeName<W>()));
}

// The play button's crown by streak row (0 to 4): played below the top level, at the top level, at the top
// level in stage 0; resting below and at the top level.
struct CrownRow {
  const char* played;
  const char* resting;
};
// The names carry no top-level prefix; WinningStreak adds it. Row 4 has its own played clip but
// rests in the same pose as row 3.
constexpr CrownRow kCrowns[5] = {{"huangguan_anniu_tiao", "huangguan_anniu"},
                                 {"huangguan01", "huangguan01_1"},
                                 {"huangguan02", "huangguan02_2"},
                                 {"huangguan03", "huangguan03_3"},
                                 {"huangguan033", "huangguan03_3"}};
// One row fewer than kCrowns, so PropReward limits its index to 3 and cannot use StreakRow.
constexpr const char* kPropCrowns[4] = {"huangguan_anniu_tiao_daoju", "huangguan_anniu_tiao_daoju01",
                                        "huangguan_anniu_tiao_daoju02", "huangguan_anniu_tiao_daoju03"};

// Limits a streak to the rows of kCrowns: -1 gives 0, 2 gives 2 and 9 gives 4.
int StreakRow(int streak) { return streak <= 0 ? 0 : streak >= 4 ? 4 : streak; }

bool TopLevel() {
  UserData& user = UserData::Instance();
  return user.GetUserLevel() == user.GetMaxLevel();
}

}  // namespace

LevelSceneEvent* LevelSceneEvent::Instance() { return StaticInstance<LevelSceneEvent>::Get(); }

void LevelSceneEvent::OnCreate() { StaticInstance<LevelSceneEvent>::Set(this); }

void LevelSceneEvent::OnDestroy() {
  // The listener sits on the animator, which may outlive this component, so it is taken off here.
  // The handle is null if the animator went first.
  if (engine::SkeletonAnimator* anim = listenedAnimation_.get()) anim->RemoveListener(playBtnListener_);
}

// --- arrival ---

void LevelSceneEvent::Init() {
  ++initCalls;
  // InitLevelScene returns at once while this is true, so it is cleared for the new arrival.
  isInitLevelScene = false;
  InitStarBox();
  InitMagicBox();
  InitPlayBtnAnim();
  UserData& user = UserData::Instance();
  // With initGame cleared the player is coming back to the map, and the sequence decides what to
  // play. The first arrival has no win to show: it offers at most the sign-in, from 5 passed
  // levels on, and must open the gate itself because EndStep is not reached that way.
  if (!user.initGame) {
    engine::StartSequence(*this, InitLevelScene());
    return;
  }
  if (!user.GetTodaySinin() && user.GetUserLevel() > 4) {
    AliyunLog::Instance().EventLog(EMEventType::sign, EMEventState::popup);
    Popup<SigninWindow>();
  }
  user.initGame = false;
  isInitLevelScene = false;
  if (LevelScene* scene = LevelScene::Instance()) scene->initEnd = true;
  HeadlessLine("initEnd");
}

engine::Sequence LevelSceneEvent::InitLevelScene() {
  // Keeps a second sequence from running beside the first and playing or counting the same win
  // again.
  if (isInitLevelScene) co_return;
  isInitLevelScene = true;
  UserData& user = UserData::Instance();
  // Copied now because nowStar is zeroed after the stars have flown, while the piggy bank is fed
  // several steps later: a three-star win still adds with 3.
  const int stars = user.nowStar;
  // Any step that throws is logged and the sequence goes to its end step, so the map never stays blocked.
  try {
    co_await engine::WaitForSeconds(kStartWait);
    // Without a win only the marker's idle loop is started; there are no rewards and no popups,
    // and the sequence goes straight to EndStep.
    if (!user.gameWin) {
      co_await engine::WaitForSeconds(kNoWinWait);
      co_await WaitForMarker("idle");
      if (GameObject* marker = m_MapControl ? m_MapControl->m_PlayerAvatar.get() : nullptr)
        if (engine::SkeletonAnimator* skeleton = MarkerSkeleton(*marker)) skeleton->Play(kMarkerLoop, true);
    } else {
      // Cleared before any step runs, so the next arrival does not repeat the win even if a later
      // step throws.
      user.gameWin = false;
      if (user.nowStar >= 1) {
        Step("stars " + std::to_string(user.nowStar));
        LevelSceneFX* fx = LevelSceneFX::Instance();
        if (fx && fx->playBtn && fx->starBox) fx->ShowStar(*fx->playBtn, *fx->starBox, user.nowStar);
        // The wait does not depend on whether the effect could be shown, so the later steps keep
        // their timing.
        co_await engine::WaitForSeconds(LevelSceneFX::GetStarTime(user.nowStar));
        user.nowStar = 0;
      }

      co_await WaitForMarker("marker move");
      Step("marker");
      // Only starts the move and returns at once; the fixed wait after it is what holds back the
      // next steps.
      PopupEventPlayerMove();
      co_await engine::WaitForSeconds(kAfterMoveWait);

      // The burst is for the win that lands exactly on the chest's level. InitMagicBox below tests
      // for that level or higher, so the icon stays full afterwards without a new burst.
      if (user.GetUserSelectLevel() == user.GetNexMagicBoxLevel()) {
        Step("level chest");
        if (MagicBox) Burst(kChestBurst, MagicBox->transform(), 1.8);
        Sound(AudioKey::ui_chest_open);
      }
      // Needed after wins without a burst too, as it brings the icon and its label in line with
      // the current level.
      InitMagicBox();

      // A key flies only while the event is open, the required level is reached and keys are still
      // lacking; otherwise its wait is skipped as well.
      if (user.GetXianshibaoxiangOpen() && user.GetUserLevel() >= user.GetNextXinshibaoxiang() &&
          user.GetXianshibaoxiangYaoshiNum() < user.GetXianshibaoxiangNeedYaoshiNum()) {
        Step("key");
        LevelSceneFX* fx = LevelSceneFX::Instance();
        LevelSceneActivity* activity = LevelSceneActivity::Instance();
        if (fx && fx->playBtn && activity && activity->xianshibaoxiangObj)
          fx->ShowKeyAnim(*fx->playBtn, *activity->xianshibaoxiangObj);
        engine::LogMessage(" ==== 胜利飞钥匙 ====");
        co_await engine::WaitForSeconds(kKeyWait);
      }

      // A piggy bank that was full before this win skips the whole step. One that fills up through
      // it gets the full icon, and the collecting clip then plays on that icon.
      if (user.GetJinzhuGold() < user.GetJinzhuMaxGold()) {
        user.AddJinzhuGold(stars);
        const bool full = user.GetJinzhuGold() >= user.GetJinzhuMaxGold();
        Step(full ? "piggy full" : "piggy");
        // The full icon must be made visible before its animator is used below, since it may have
        // been hidden until now.
        if (full)
          if (LevelSceneActivity* activity = LevelSceneActivity::Instance()) activity->SetJinzhuFullObj();
        engine::Handle<engine::SkeletonAnimator> piggy = full ? jinzhuFullAnimation : jinzhuAnimation;
        const std::string rest = full ? kFullLoop : "stand";
        // The callback holds a handle because the animator may be gone when the clip ends. The
        // check of the clip name keeps the resting loop from replacing a clip that something else
        // has started in the meantime.
        if (engine::SkeletonAnimator* anim = piggy.get())
          anim->Play("shouji", false)->OnComplete([piggy, rest](engine::SkeletonPlay&) {
            if (engine::SkeletonAnimator* a = piggy.get(); a && a->currentClipName() == "shouji") a->Play(rest, true);
          });
        co_await engine::WaitForSeconds(kPiggyWait);
        if (full) Sound(AudioKey::ui_win_crown);
        if (engine::SkeletonAnimator* anim = piggy.get())
          if (engine::Transform* parent = anim->transform().parent()) Burst(kPiggyBloom, *parent, 1.2);
      }

      user.AddWinningStreak();
      // WinningStreak draws through playBtnAnimationState, so the handle has to be set before it
      // is called.
      playBtnAnimationState = playBtnAnimation;
      const int streak = user.GetNowWinningStreak();
      Step("streak " + std::to_string(streak));
      if (playBtnAnimationState) {
        WinningStreak(StreakRow(streak), true);
        co_await engine::WaitForSeconds(streak <= 0 ? kStreak0Wait : kStreakWait);
      }

      PopupChoice();
    }
  } catch (const std::exception& e) {
    engine::LogError(std::string("LevelSceneEvent::InitLevelScene: ") + e.what());
  }
  // Reached after a full run, after the way without a win and after a caught exception; only the
  // early return at the top leaves it out.
  EndStep();
}

// Ends the sequence: the mask goes first and initEnd follows, so the buttons are not opened up
// before the mask has been told to close. Clearing isInitLevelScene allows another run.
void LevelSceneEvent::EndStep() {
  CloseShownMask();
  isInitLevelScene = false;
  if (LevelScene* scene = LevelScene::Instance()) scene->initEnd = true;
  GameScene::m_bLastGameNewWin() = false;
  HeadlessLine("initEnd");
}

engine::Sequence LevelSceneEvent::WaitForMarker(const char* step) {
  // Counts only the time asked for in each poll. A marker that already exists costs no wait at
  // all, and after giving up the sequence goes on, so callers must still test for a missing
  // marker.
  double waited = 0;
  while (!(m_MapControl && m_MapControl->m_PlayerAvatar)) {
    if (waited >= kMarkerGiveUp) {
      engine::LogError(std::string("LevelSceneEvent: no marker after 5 s; the ") + step + " step goes on without it");
      co_return;
    }
    co_await engine::WaitForSeconds(kMarkerPoll);
    waited += kMarkerPoll;
  }
}

engine::SkeletonAnimator* LevelSceneEvent::MarkerSkeleton(GameObject& marker) {
  return marker.GetComponentInChildren<engine::SkeletonAnimator>(true);
}

bool LevelSceneEvent::PopupEventPlayerMove() {
  GameObject* marker = m_MapControl ? m_MapControl->m_PlayerAvatar.get() : nullptr;
  if (!marker) return false;
  engine::SkeletonAnimator* skeleton = MarkerSkeleton(*marker);
  if (skeleton) skeleton->Play(kMarkerStop, false);
  UserData& user = UserData::Instance();
  // At the top level there is no further position to move to. The stop clip has been started by
  // then, but no path follows and the result is false.
  if (user.GetUserLevel() >= user.GetMaxLevel()) return false;
  m_MapControl->FollowPlayerMove();
  // Used together with localPosition below, so this position has to be in the space of the
  // marker's parent.
  const Vec3 d = m_MapControl->GetLevelPositionInView(user.GetUserLevel());
  engine::LogMessage("LevelPopupEvent:PopupEventPlayerMove(): 通关的关卡位置 vDesPos：" + Format(d));
  engine::Transform& t = marker->transform();
  const Vec3 p = t.localPosition();
  const Vec3 delta = d - p;
  // The cross product with (0, 0, -1) moving right, (0, 0, 1) otherwise: the curve always bows upward.
  const Vec3 c = p.x < d.x ? Vec3{-delta.y, delta.x, 0} : Vec3{delta.y, -delta.x, 0};
  // The two middle points lie at a quarter and three quarters of the way, raised by 0.1 and 0.2 of
  // the distance. From (0, 0) to (100, 0), c is (0, 100) and the path runs through (25, 10) and
  // (75, 20). Going back from (100, 0) it runs through (75, 10) and (25, 20), again above the
  // line.
  const std::vector<Vec3> path = {p, p + delta * 0.25f + c * 0.1f, p + delta * 0.75f + c * 0.2f, d};
  engine::Handle<engine::SkeletonAnimator> anim(skeleton);
  engine::TweenLocalPath(t, path, kMoveSeconds, engine::PathType::CatmullRom)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([anim] {
        if (engine::SkeletonAnimator* a = anim.get()) a->Play(kMarkerLoop, true);
      });
  return true;
}

// Picks the popup after a win; the order of the branches is their priority. With 5 passed levels
// and a newly full piggy bank, the piggy bank's window comes up and the sign-in does not. The
// result tells whether a branch showed something.
bool LevelSceneEvent::PopupChoice() {
  CloseShownMask();
  UserData& user = UserData::Instance();
  const int passed = user.GetUserLevel();
  bool shown = true;
  if (passed == user.GetMaxLevel() && user.GetUserStageLevel() == 1) {
    Popup<ChampionLevelTipWindow>();
  } else if (user.GetJinzhuGold() >= user.GetJinzhuMaxGold() && !user.GetJinzhuWindowOpen()) {
    // Remembered before the window opens, so the full piggy bank does not bring it up again after
    // the next win.
    user.SetJinzhuWindowOpen();
    Popup<JinzhuWindow>();
    AliyunLog::Instance().EventLog(EMEventType::piggbank, EMEventState::popup);
  } else if (user.ShowXianshibaoxian()) {
    Popup<XianshibaoxiangWindow>();
  } else if (passed == 5) {
    Popup<SigninWindow>();
    AliyunLog::Instance().EventLog(EMEventType::sign, EMEventState::popup);
  } else if (passed == 7 || passed == 12 || passed == 17) {
    Popup<PropUnlockWindow>();
  } else if (user.GetFacebookLike() || user.GetFacebookLikeOpen() || passed < 10) {
    LevelSceneGuid* guide = LevelSceneGuid::Instance();
    // The guides are tried in turn and the first that reports true ends the search. This is also
    // the branch for players below 10 levels and for those who have already seen or used the like
    // page.
    shown = guide && (guide->InitGuid() || guide->LevelBoxOpenGuid() || guide->StarBoxOpenGuid());
  } else {
    user.SetFacebookLikeOpen();
    Popup<FacebookLikeWindow>();
    AliyunLog::Instance().EventLog(EMEventType::facebook, EMEventState::popup);
  }
  const int streak = user.GetNowWinningStreak();
  // The streak window only fills a gap: it needs a streak of 1 to 3 and nothing shown above. The
  // result stays false even when it opens.
  if (!shown && user.GetUserSelectLevel() <= kLianshengMaxLevel && streak >= 1 && streak <= 3) {
    UIManager::OpenUIAsync<LianshengWindow>([](UIWindowBase& window, const ObjectArray&) {
      if (auto* w = dynamic_cast<LianshengWindow*>(&window)) w->InitWinning(true);
    });
    HeadlessLine("popup LianshengWindow");
  }
  return shown;
}

// --- chest icons ---

void LevelSceneEvent::InitStarBox() {
  ++initStarBoxCalls;
  UserData& user = UserData::Instance();
  const int points = user.GetUserStarBox();
  const int need = user.GetUserStarBoxNeedNum();
  const bool full = points >= need;
  Show(StarBoxNomal, !full);
  Show(StarBoxFullLabel, full);
  if (StarBox) StarBox->SetSprite(full ? boxImgFull : boxImgNomal);
  if (startboxAnim) startboxAnim->Play(full ? kFullLoop : "stand", true);
  // A full chest returns early and leaves the bar and the count at their old values.
  if (full) {
    SetButtonFeel(StarBox, BtnType::ANIM, LevelSceneActivity::kIdle);
    return;
  }
  // Reached only with fewer points than needed, so the fill stays below 1: 15 of 20 gives 0.75 and
  // the text 15/20.
  if (starProgress) starProgress->SetFillAmount(static_cast<float>(points) / static_cast<float>(need));
  if (starText) starText->SetText(std::to_string(points) + "/" + std::to_string(need));
  SetButtonFeel(StarBox, BtnType::STATIC, "");
}

void LevelSceneEvent::InitMagicBox() {
  ++initMagicBoxCalls;
  UserData& user = UserData::Instance();
  const int next = user.GetNexMagicBoxLevel();
  // Due from the chest's level onward, not only on it, so an unopened chest keeps its full look as
  // the player goes on.
  const bool due = user.GetUserSelectLevel() >= next;
  Show(MagicBoxNomal, !due);
  Show(MagicBoxFullLabel, due);
  if (MagicBox) MagicBox->SetSprite(due ? boxImgFull : boxImgNomal);
  if (due) {
    if (magicboxAnim) magicboxAnim->Play(kFullLoop, true);
    SetButtonFeel(MagicBox, BtnType::ANIM, LevelSceneActivity::kIdle);
    return;
  }
  if (magicboxAnim) magicboxAnim->Play("stand", false);
  const std::string label = "Level " + std::to_string(next);
  if (magicBoxNext) magicBoxNext->SetText(label);
  if (MagicBoxText) MagicBoxText->SetText(label);
  SetButtonFeel(MagicBox, BtnType::STATIC, "");
}

void LevelSceneEvent::StarChestAdd() {
  UserData& user = UserData::Instance();
  if (LevelSceneFX* fx = LevelSceneFX::Instance(); fx && fx->starBox) {
    engine::Transform& t = fx->starBox->transform();
    engine::TweenScale(t, 0.9f, 0.1);
    engine::TweenScale(t, 1, 0.1).SetDelay(0.1);
  }
  // The point is added before the checks, because both the burst and InitStarBox show the new
  // total.
  user.AddUserStarBox();
  // Equality singles out the star that fills the chest: reaching 20 of 20 gives the sound and the
  // longer burst, while 21 of 20 gets the short one, although InitStarBox still draws the chest as
  // full.
  const bool filled = user.GetUserStarBox() == user.GetUserStarBoxNeedNum();
  if (StarBox) Burst(kChestBurst, StarBox->transform(), filled ? 1.2 : 0.8);
  if (filled) Sound(AudioKey::ui_chest_open);
  InitStarBox();
}

// --- play button ---

GameObject* LevelSceneEvent::PlayButtonParent() const {
  // Effects are hung on the animator's parent. The result is null without an animator or a parent,
  // and callers then leave the effect out.
  engine::SkeletonAnimator* anim = playBtnAnimation.get();
  engine::Transform* parent = anim ? anim->transform().parent() : nullptr;
  return parent ? &parent->gameObject() : nullptr;
}

void LevelSceneEvent::InitPlayBtnAnim() {
  if (playBtnAnimation) playBtnAnimationState = playBtnAnimation;
  WinningStreak(StreakRow(UserData::Instance().GetNowWinningStreak()), false);
  engine::SkeletonAnimator* anim = playBtnAnimationState.get();
  // Init can run more than once. A second listener on the same animator would handle each event
  // twice, so it is added only when the animator has changed, after the old one's is removed.
  if (!anim || listenedAnimation_.get() == anim) return;
  if (engine::SkeletonAnimator* old = listenedAnimation_.get()) old->RemoveListener(playBtnListener_);
  // The listener keeps a handle and not a bare pointer, so an event that arrives after this
  // component is gone does nothing.
  engine::Handle<LevelSceneEvent> self(*this);
  playBtnListener_ = anim->AddEventListener([self](engine::SkeletonPlay&, const engine::SkeletonEvent& e) {
    if (LevelSceneEvent* event = self.get()) event->OnPlayButtonEvent(e.name);
  });
  listenedAnimation_ = anim;
}

void LevelSceneEvent::OnPlayButtonEvent(const std::string& name) {
  GameObject* parent = PlayButtonParent();
  // These names come from events inside the skeleton's clips. The scene's InitUserData therefore
  // runs at the moment of the burst, not when WinningStreak starts the clip.
  if (name == "boom_anniu") {
    if (parent) Burst(kButtonBurst, parent->transform(), 1.2);
    if (LevelScene* scene = LevelScene::Instance()) scene->InitUserData(false);
  } else if (name == "boom_huangguan") {
    if (parent) Burst(kCrownBurst, parent->transform(), 1.2, {148, 185, 0});
    Sound(AudioKey::ui_win_crown);
  }
}

void LevelSceneEvent::WinningStreak(int row, bool playAnim) {
  engine::SkeletonAnimator* anim = playBtnAnimationState.get();
  // `row` is used unchecked and must be 0 to 4. Callers pass a fixed number or a streak limited by
  // StreakRow.
  const CrownRow& crown = kCrowns[row];
  const bool top = TopLevel();
  if (!playAnim) {
    if (anim) anim->Play(std::string(top ? "yellow_" : "") + crown.resting, false);
    return;
  }
  Sound(AudioKey::ui_level_button);
  std::string prefix;
  // For row 1 the played clip is huangguan01 below the top level, green_yellow_huangguan01 at the
  // top level in stage 0 and yellow_huangguan01 in later stages. The resting pose above knows only
  // the yellow_ prefix.
  if (top) prefix = UserData::Instance().GetUserStageLevel() == 0 ? "green_yellow_" : "yellow_";
  if (anim) anim->Play(prefix + crown.played, false);
  PlayBtnTextAnim();
}

void LevelSceneEvent::WinningStreak0(bool playAnim) { WinningStreak(0, playAnim); }
void LevelSceneEvent::WinningStreak1(bool playAnim) { WinningStreak(1, playAnim); }
void LevelSceneEvent::WinningStreak2(bool playAnim) { WinningStreak(2, playAnim); }
void LevelSceneEvent::WinningStreak3(bool playAnim) { WinningStreak(3, playAnim); }
void LevelSceneEvent::WinningStreak4(bool playAnim) { WinningStreak(4, playAnim); }

void LevelSceneEvent::PlayBtnTextAnim() {
  if (!playBtnText) return;
  struct Bounce {
    float y;
    double duration, delay;
  };
  // Each delay is the previous delay plus its duration (0.1 + 0.4 = 0.5, then 0.5 + 0.13333 =
  // 0.63333), so the tweens follow one another without overlapping. The heights are absolute, and
  // the text comes to rest at 0 after about 1.03 seconds.
  static constexpr Bounce kBounces[] = {{-25, 0.4, 0.1},  {5, 0.13333, 0.5}, {-10, 0.1, 0.63333},
                                        {2, 0.1, 0.7333}, {-4, 0.1, 0.8333}, {0, 0.1, 0.9333}};
  for (const Bounce& b : kBounces)
    engine::TweenLocalPositionY(playBtnText->transform(), b.y, b.duration).SetDelay(b.delay);
}

void LevelSceneEvent::PropReward() {
  if (GameObject* parent = PlayButtonParent()) Burst(kPropBurst, parent->transform(), 1.2);
  // playBtnAnimationState may still be unset before InitPlayBtnAnim has run, so the scene's own
  // reference stands in for it.
  engine::SkeletonAnimator* anim = playBtnAnimationState ? playBtnAnimationState.get() : playBtnAnimation.get();
  if (!anim) return;
  const int streak = UserData::Instance().GetNowWinningStreak();
  // Limited to 3, the last row of kPropCrowns; a streak of 4 from StreakRow would read past its
  // end.
  const int row = streak <= 0 ? 0 : streak >= 3 ? 3 : streak;
  anim->Play(std::string(TopLevel() ? "yellow_" : "") + kPropCrowns[row], false);
}

void LevelSceneEvent::SetUIStatus(bool bState) {
  // The lowest float marks resting positions that have not been recorded. They are taken before
  // the first slide starts, because a later reading could catch a column halfway. The first entry
  // of each list speaks for the whole list.
  if (fDefaultLeft == std::numeric_limits<float>::lowest()) {
    if (!leftUI.empty() && leftUI[0]) fDefaultLeft = leftUI[0]->anchoredPosition().x;
    if (!rightUI.empty() && rightUI[0]) fDefaultRight = rightUI[0]->anchoredPosition().x;
    if (!downUI.empty() && downUI[0]) fDefaultDown = downUI[0]->anchoredPosition().y;
  }
  // Targets are counted from the recorded positions, so repeated calls do not add up: a left
  // column resting at -290 goes to -490 when hidden and back to -290 when shown.
  const float left = bState ? fDefaultLeft : fDefaultLeft - 200;
  const float right = bState ? fDefaultRight : fDefaultRight + 200;
  const float down = bState ? fDefaultDown : fDefaultDown - 200;
  auto slideX = [](engine::UIRect& r, float x) { engine::TweenAnchoredPosition(r, {x, r.anchoredPosition().y}, 0.3); };
  for (auto& r : leftUI)
    if (r) {
      // Showing also activates the object, in case it was switched off elsewhere; hiding only
      // slides it away and leaves it active.
      if (bState) r->gameObject().SetActive(true);
      slideX(*r, left);
    }
  for (auto& r : rightUI)
    if (r) {
      if (bState) r->gameObject().SetActive(true);
      slideX(*r, right);
    }
  // The bottom row slides along y and keeps its x; its active state is not touched in either
  // direction.
  for (auto& r : downUI)
    if (r) engine::TweenAnchoredPosition(*r, {r->anchoredPosition().x, down}, 0.3);
}
