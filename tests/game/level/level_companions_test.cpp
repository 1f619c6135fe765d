// The level scene's companions in the scene as shipped: the praise banner, the five-moves effect, the advert
// gift bubble, the mascot's poses, the settings fan and the toast with the advert tips.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/GameEntry.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneFX.h"
#include "game/level/GameSceneProp.h"
#include "game/level/GameSceneRole.h"
#include "game/level/GameSceneSetting.h"
#include "game/level/GameTopTip.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"
#include "tests/support/LevelScene.h"

namespace {

using testsupport::BoardLayout;
using testsupport::kFrame;
using testsupport::kOneMove;
using testsupport::kPlain;
using Point = testsupport::LevelPoint;

// Plays the shipped level scene frame by frame and checks the animations and controls around the
// board against the engine clock. Play stores the passed count, opens a small board one level
// above it and runs until the board is playable, so a test starts from a live scene. The tests
// then call a companion directly, or drag on the board, and step to points just before and just
// after an expected time. The accessors look their singleton up at each call instead of keeping
// it. User data, the scene's win flag and its move count are written directly to reach a state
// without playing to it.
class LevelCompanionsTest : public testsupport::LevelSceneFixture {
 protected:
  UserData& user = UserData::Instance();
  GameSceneFX& fx() { return *GameSceneFX::Instance(); }
  GameSceneSetting& setting() { return *GameSceneSetting::Instance(); }
  GameSceneRole& role() { return *GameSceneRole::Instance(); }
  engine::SkeletonAnimator& mascot() { return *role().roleAnimation; }

  // The default of 20 passed plays level 21. A failed assertion in here ends only this helper, not
  // the test that called it.
  void Play(int passed = 20, int moves = 20, const char* obj = kPlain) {
    user.SetUserLevel(passed);
    BoardLayout layout;
    layout.obj = obj;
    layout.moves = moves;
    layout.level = passed + 1;
    Open(layout);
    ASSERT_TRUE(RunTo(Point::Playable));
  }
  // A null object counts as hidden, so a companion that was not created passes the same checks as
  // an inactive one.
  static bool Shown(const engine::GameObject* obj) { return obj && obj->activeSelf(); }
  float Y(const engine::Handle<engine::GameObject>& obj) { return engine::RectOf(*obj).anchoredPosition().y; }
  BtnState Feedback(engine::GameObject& obj) { return obj.GetComponent<ButtonAnimation>()->btnstate; }
};

TEST_F(LevelCompanionsTest, TheBannerPicksItsWordByStepsStaysItsTimeAndDropsASecondOne) {
  Play();
  struct Case {
    int combo;
    const char* word;  // "" for none
    double stay;
  };
  for (const Case& c : {Case{3, "", 0}, Case{4, "good", 1.6}, Case{7, "great", 1.6}, Case{9, "perfect", 1.6},
                        Case{12, "unbelievable", 1.8}}) {
    SCOPED_TRACE(c.combo);
    // Sounds add up over the cases, so each one compares with the count taken just before its own
    // call.
    const int sounds = c.word[0] ? SoundCount(c.word) : 0;
    fx().PlayCombo(c.combo);
    if (!c.word[0]) {
      EXPECT_FALSE(fx().comboMove);
      continue;
    }
    // No frame has run since PlayCombo, so t0 is the banner's start and the times below count from
    // it.
    const double t0 = eng().clock().time();
    ASSERT_TRUE(fx().comboMove);
    EXPECT_EQ(SoundCount(c.word), sounds + 1);
    engine::Image* images[] = {fx().game_text_good.get(), fx().game_text_great.get(), fx().game_text_perfect.get(),
                               fx().game_text_unbelievable.get()};
    // Exactly the image of this word may be active: for a combo of 7 that is game_text_great, and
    // the other three must be off.
    for (engine::Image* image : images)
      EXPECT_EQ(image->gameObject().activeSelf(), image->gameObject().name() == std::string("game_text_") + c.word);
    engine::UIRect& banner = *fx().comboFX;
    EXPECT_EQ(banner.anchoredPosition().y, -1000);
    // A second banner while this one shows is dropped.
    const char* other = c.combo == 12 ? "good" : "unbelievable";
    // The second word has to differ from the first, otherwise a replaced banner would look and
    // sound the same as a dropped one.
    const int otherSounds = SoundCount(other);
    fx().PlayCombo(c.combo == 12 ? 4 : 12);
    EXPECT_EQ(SoundCount(other), otherSounds);
    for (engine::Image* image : images)
      EXPECT_EQ(image->gameObject().activeSelf(), image->gameObject().name() == std::string("game_text_") + c.word);
    // In: to 0 in 0.3 s, up to 10 and down to -10 (each 0.1 s, overshooting a little), back to 0.
    float high = -2000, low = 2000, highAt = 0;
    // The swing is judged by its extremes, because a frame need not fall exactly on a turning
    // point. The sentinels 2000 and -2000 lie outside the banner's travel.
    while (eng().clock().time() < t0 + 0.59 + 2 * kFrame) {
      Step();
      const float y = banner.anchoredPosition().y;
      const double t = eng().clock().time() - t0;
      if (t < 0.15) {
        EXPECT_LT(y, 0) << t;
      }
      // The peak is looked for only after the arrival at 0.3 s, so the entry has no part in it.
      if (t > 0.31 && y > high) {
        high = y;
        highAt = static_cast<float>(t);
      }
      // Starting past the peak keeps the entry from -1000 out of the low.
      if (t > 0.42) low = std::min(low, y);
    }
    EXPECT_GT(high, 9.5f);
    EXPECT_LT(high, 12.5f);
    EXPECT_NEAR(highAt, 0.4, 0.05);
    EXPECT_LT(low, -9.5f);
    EXPECT_GT(low, -12.5f);
    EXPECT_NEAR(banner.anchoredPosition().y, 0, 0.5);
    engine::Transform* skeleton = banner.transform().Find("ComboSkeleton");
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->gameObject().GetComponent<engine::SkeletonAnimator>()->currentClipName(), c.word);
    // The stay is counted from the start of the entry, not from the landing: "good" still rests at
    // 1.6 s less a frame and is gone by 2.0 s and two frames. The move flag must be down by then,
    // or the next case's banner would be dropped.
    RunUntil(t0 + c.stay - kFrame);
    EXPECT_NEAR(banner.anchoredPosition().y, 0, 1);
    RunUntil(t0 + c.stay + 0.4 + 2 * kFrame);
    EXPECT_NEAR(banner.anchoredPosition().y, 1000, 1);
    EXPECT_FALSE(fx().comboMove);
  }
  // Not once the level is won.
  scene().isWin = true;
  // The last case has left comboMove false, so a true here could only come from this call.
  fx().PlayCombo(12);
  EXPECT_FALSE(fx().comboMove);
}

TEST_F(LevelCompanionsTest, TheFiveMovesEffectShowsForItsTimeWithItsSound) {
  Play();
  fx().Play5MoveAnim();
  EXPECT_EQ(SoundCount("ui_revive"), 1);
  engine::Transform* effect = fx().uiFXParent->transform().Find("fx_ui_5bu");
  ASSERT_NE(effect, nullptr);
  // The handle can still be asked once the effect is gone, which the plain pointer could not.
  engine::Handle<engine::GameObject> shown(effect->gameObject());
  // The two waits bracket the end: two frames before 2.4 s it still shows, one frame after it does
  // not.
  StepFor(2.4 - 2 * kFrame);
  EXPECT_TRUE(shown);
  StepFor(3 * kFrame);
  EXPECT_FALSE(shown);
}

TEST_F(LevelCompanionsTest, TheGiftComesOnceLateInALevelAboveTwentyPassedFliesInAndPaysAColourBomb) {
  // 20 passed, or more than 9 moves left after the swap: no gift.
  for (auto [passed, moves] : {std::pair{20, 10}, std::pair{21, 11}}) {
    // Each pair misses one condition only: the first has few moves but too few levels passed, the
    // second has the levels but keeps 10 of its 11 moves after the swap.
    SCOPED_TRACE(passed);
    Play(passed, moves, kOneMove);
    DragFrom(1, 0, {{60, 0}});
    ReleaseAndSettle();
    EXPECT_FALSE(fx().adsObj);
    EXPECT_FALSE(fx().addADSReward);
  }
  // This meets both conditions by the smallest margin: 21 passed, and 10 moves of which the swap
  // leaves 9.
  Play(21, 10, kOneMove);
  AdsSdkMgr& ads = eng().CreateObject("AdsSdkMgr").AddComponent<AdsSdkMgr>();
  DragFrom(1, 0, {{60, 0}});
  const double swap = eng().clock().time();
  // The gift is there before the finger is released, so it comes with the swap and not with the
  // end of the cascade.
  ASSERT_TRUE(fx().adsObj);
  engine::GameObject& bubble = *fx().adsObj;
  EXPECT_EQ(SoundCount("ui_item_reward"), 1);
  ASSERT_FALSE(AliyunLog::Instance().AdsLogs().empty());
  EXPECT_EQ(AliyunLog::Instance().AdsLogs().back().localtion, EMAdLocaltion::gameads);
  // Taken before the bubble moves, since both the rise of 0.6 and the length of the flight are
  // measured from here.
  const engine::Vec3 start = bubble.transform().position();
  RunUntil(swap + 0.3);
  EXPECT_NEAR(bubble.transform().position().y, start.y + 0.6f, 0.02f);
  RunUntil(swap + 0.3 + 2 * kFrame);
  // Untappable in flight.
  EXPECT_FALSE(bubble.GetComponent<ButtonAnimation>()->enabled());
  // The flight runs at 120 units a second, so 60 units would take 0.5 s. Measuring from the start
  // instead of the raised point changes the time by at most 0.6 / 120 = 0.005 s.
  const float flight = engine::Distance(start, fx().adsRewardParent->transform().position()) / 120.0f;
  RunUntil(swap + 0.3 + flight + 2 * kFrame);
  EXPECT_NEAR(bubble.transform().localPosition().x, 0, 0.01f);
  EXPECT_NEAR(bubble.transform().localPosition().y, 0, 0.01f);
  EXPECT_TRUE(bubble.GetComponent<ButtonAnimation>()->enabled());
  EXPECT_EQ(SoundCount("ui_sign7"), 1);
  EXPECT_EQ(bubble.GetComponent<engine::SkeletonAnimator>()->currentClipName(), GameSceneFX::kGiftOpen);
  StepFor(1);
  EXPECT_EQ(bubble.GetComponent<engine::SkeletonAnimator>()->currentClipName(), GameSceneFX::kGiftOpenLoop);
  ReleaseAndSettle();

  // Once per level, even untaken.
  const engine::GameObject* first = &bubble;
  DragFrom(1, 3, {{-60, 0}});
  ReleaseAndSettle();
  // The same address means the second swap neither replaced the waiting gift nor added another.
  EXPECT_EQ(fx().adsObj.get(), first);

  // The tap asks for the gift's video, which pays a colour bomb and removes the bubble.
  bubble.GetComponent<ButtonAnimation>()->m_OnClick.Invoke();
  EXPECT_EQ(ads.ADLocaltion, EMAdLocaltion::gameads);
  StepFor(AdsSdkMgr::kVideoSeconds + 1.5);
  EXPECT_FALSE(fx().adsObj);
  // Empty cells are skipped, and exactly one bomb is expected, so a payout made twice would fail
  // too.
  int bombs = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      if (const Candy* p = board().GetCandy(r, c)) bombs += p->nowSkillType == SkillType::SkillC;
  EXPECT_EQ(bombs, 1);
}

TEST_F(LevelCompanionsTest, TheMascotNeverRepeatsAnIdlePoseAndChainsItsPoses) {
  Play();
  std::string last = mascot().currentClipName();
  for (int k = 0; k < 12; ++k) {
    // The length is read again on each pass because the poses may differ in it; the two frames
    // cover the change to the next clip.
    const double end = eng().clock().time() + mascot().current()->duration() + 2 * kFrame;
    RunUntil(end);
    const std::string now = mascot().currentClipName();
    // Twelve changes make luck unlikely: an even pick among four poses that allowed repeats would
    // avoid one only about 3 times in 100 (0.75 to the twelfth).
    EXPECT_NE(now, last);
    EXPECT_TRUE(now == "static" || now == "static01" || now == "static02" || now == "static03") << now;
    last = now;
  }

  struct Case {
    const char* asked;
    int moves;
    const char* plays;
    const char* then;  // after it completes; "" when it loops
  };
  // The rows run on one mascot without a reset. "succeed" appears twice because the move count
  // selects its clip: with 4 left it plays at once, with 3 it goes through "3bu_to_succeed" first.
  // The unknown name falls back to the second argument of PlayAnim.
  const Case cases[] = {{"skill_compose", 4, "skill_compose", "idle"},
                        {"succeed", 4, "succeed", ""},
                        {"succeed", 3, "3bu_to_succeed", "succeed"},
                        {"static_3bu", 3, "static_3bu", "3bu"},
                        {"3bu_loser", 0, "3bu_loser", "loser"},
                        {"AddMove", 5, "loser_to_static", "idle"},
                        {"whatever", 5, "static", "idle"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // Set before the call, because PlayAnim chooses by it.
    scene().iMoveNum = c.moves;
    role().PlayAnim(c.asked, "static");
    EXPECT_EQ(mascot().currentClipName(), c.plays);
    const bool loops = std::string(c.then).empty();
    EXPECT_EQ(mascot().current()->loop(), loops);
    RunUntil(eng().clock().time() + mascot().current()->duration() + 2 * kFrame);
    // "static_3bu" shares the idle poses' prefix but is not one of them, so the check below
    // excludes it by name.
    const std::string next = mascot().currentClipName();
    if (loops)
      EXPECT_EQ(next, c.plays);
    else if (std::string(c.then) == "idle")
      EXPECT_TRUE(next.starts_with("static") && next != "static_3bu") << next;
    else
      EXPECT_EQ(next, c.then);
  }
  // The combination pose waits out the last three moves.
  role().PlayAnim("loser", "static");
  // The same request played in the table with 4 moves left. "loser" is put on first so that a
  // change of clip would show.
  scene().iMoveNum = 3;
  role().PlayAnim("skill_compose", "static");
  EXPECT_EQ(mascot().currentClipName(), "loser");
}

TEST_F(LevelCompanionsTest, TheSettingsFanOpensAndClosesOnItsTimesAndIgnoresTapsWhileItMoves) {
  Play(20, 20, kOneMove);
  GameSceneSetting& s = setting();
  EXPECT_FALSE(Shown(s.musicObj.get()) || Shown(s.soundObj.get()) || Shown(s.exitObj.get()));
  EXPECT_EQ(s.settingBG->alpha(), 0);
  const double t0 = eng().clock().time();
  s.ClickSetting();
  ASSERT_TRUE(s.isShowSetting);
  EXPECT_EQ(Feedback(*s.musicObj), BtnState::Disabled);
  EXPECT_TRUE(Shown(s.settingBGButton.get()));
  // A tap during the fan changes nothing.
  s.ClickSetting();
  // A tap that got through would have toggled the flag back to false.
  EXPECT_TRUE(s.isShowSetting);
  // The buttons land 0.1 s apart, exit at 0.2, sound at 0.3 and music at 0.4 s. The fan counts as
  // moving until the last one is in place.
  RunUntil(t0 + 0.2 + kFrame);
  EXPECT_NEAR(Y(s.exitObj), GameSceneSetting::kExitY, 0.5f);
  RunUntil(t0 + 0.3 + kFrame);
  EXPECT_NEAR(s.settingBG->alpha(), GameSceneSetting::kOpenAlpha, 0.01f);
  EXPECT_NEAR(Y(s.soundObj), GameSceneSetting::kSoundY, 0.5f);
  EXPECT_TRUE(s.isMoving);
  RunUntil(t0 + 0.4 + 2 * kFrame);
  EXPECT_NEAR(Y(s.musicObj), GameSceneSetting::kMusicY, 0.5f);
  EXPECT_FALSE(s.isMoving);
  EXPECT_EQ(Feedback(*s.exitObj), BtnState::Nomal);

  // Open: the board takes no swap.
  DragFrom(1, 0, {{60, 0}});
  // The gift test makes this same drag on the same board as a real swap, so the untouched count
  // comes from the open fan.
  EXPECT_EQ(LevelManage::Instance().iMove, 20);
  Release();
  StepFor(0.1);

  // Music and sound toggle and are saved, each tap with its click.
  const bool music = GameEntry::GetMusic();
  // The music check compares with the value found, whichever it was. The sound checks expect it to
  // be on at the start and switch it back.
  const int clicks = SoundCount("button");
  s.ClickMusic();
  StepFor(0.5);
  EXPECT_NE(GameEntry::GetMusic(), music);
  EXPECT_EQ(Shown(s.MusicClose.get()), music);
  EXPECT_EQ(SoundCount("button"), clicks + 1);
  s.ClickSound();
  StepFor(0.5);
  EXPECT_FALSE(GameEntry::GetSFX());
  EXPECT_TRUE(Shown(s.SFXClose.get()));
  EXPECT_EQ(SoundCount("button"), clicks + 2);
  s.ClickSound();
  StepFor(0.5);
  EXPECT_TRUE(GameEntry::GetSFX());
  EXPECT_FALSE(Shown(s.SFXClose.get()));
  EXPECT_EQ(SoundCount("button"), clicks + 3);

  // Exit closes the fan and opens the quit window.
  const double t1 = eng().clock().time();
  s.ClickExit();
  // The flag drops at once, the quit window is up within 0.2 s, and the buttons need 0.4 s to fold
  // away beneath it.
  EXPECT_FALSE(s.isShowSetting);
  StepFor(0.2);
  EXPECT_EQ(TopWindow(), "ExitGameWindow");
  RunUntil(t1 + 0.4 + 2 * kFrame);
  EXPECT_FALSE(Shown(s.musicObj.get()) || Shown(s.soundObj.get()) || Shown(s.exitObj.get()));
  EXPECT_NEAR(Y(s.exitObj), GameSceneSetting::kClosedY, 0.5f);
  EXPECT_FALSE(s.isMoving);
}

TEST_F(LevelCompanionsTest, TheSettingsButtonIsRefusedInAGuideWithABoosterSelectedAndOnceWon) {
  Play();
  GameSceneSetting& s = setting();
  // A current tutorial step.
  GameGuideManage& guide = GameGuideManage::Instance();
  // With one entry in the list, step 1 is the current one. The assertion below proves the set-up
  // before the refusal is tested.
  guide.guideList = {GuideData{}};
  guide.iStep = 1;
  guide.isGuide = true;
  ASSERT_NE(guide.Current(), nullptr);
  s.ClickSetting();
  EXPECT_FALSE(s.isShowSetting);
  // Each cause is cleared before the next is set, so every refusal has a single reason.
  guide.guideList.clear();
  guide.isGuide = false;
  GameSceneProp::Instance()->selectProp = true;
  s.ClickSetting();
  EXPECT_FALSE(s.isShowSetting);
  GameSceneProp::Instance()->selectProp = false;
  scene().isWin = true;
  s.ClickSetting();
  EXPECT_FALSE(s.isShowSetting);
  EXPECT_FALSE(s.isMoving);
}

TEST_F(LevelCompanionsTest, TheToastGrowsRisesAndHidesAndASecondRestartsFromRest) {
  Play();
  GameTopTip* tip = GameTopTip::Find();
  ASSERT_NE(tip, nullptr);
  engine::Text& text = *tip->txtTip;
  EXPECT_FALSE(text.gameObject().activeSelf());
  const float rest = tip->fTipDefaultPosY;
  const double t0 = eng().clock().time();
  tip->Tip("one");
  EXPECT_TRUE(text.gameObject().activeSelf());
  EXPECT_EQ(text.transform().localScale().x, 0.5f);
  RunUntil(t0 + 0.1 + kFrame);
  EXPECT_NEAR(text.transform().localScale().x, 1, 1e-4);
  RunUntil(t0 + 1);
  // The first toast is still rising here, so the second one interrupts it.
  EXPECT_GT(text.transform().localPosition().y, rest + 10);
  // A second tip starts again from the resting y.
  const double t1 = eng().clock().time();
  tip->Tip("two");
  EXPECT_EQ(text.transform().localPosition().y, rest);
  EXPECT_EQ(text.text(), "two");
  // The two seconds count from the second tip; the first tip's own end at t0 + 2 must not hide it
  // early.
  RunUntil(t1 + 2 - 2 * kFrame);
  EXPECT_TRUE(tip->bTipFlying);
  EXPECT_LT(text.transform().localPosition().y, rest + 50);
  RunUntil(t1 + 2 + kFrame);
  EXPECT_FALSE(tip->bTipFlying);
  EXPECT_FALSE(text.gameObject().activeSelf());
  EXPECT_EQ(text.transform().localPosition().y, rest);
  // Release builds have no test key.
  eng().System<engine::Input>().TapKey(engine::KeyCode::T);
  Step();
  EXPECT_FALSE(text.gameObject().activeSelf());
}

TEST_F(LevelCompanionsTest, TheAdvertTipsGoToTheScenesToast) {
  Play();
  GameTopTip& tip = *GameTopTip::Find();
  using S = AdsSdkMgr::EMBillboardState;
  AdsSdkMgr::ShowFailTip(S::loading);
  EXPECT_EQ(tip.txtTip->text(), "AD is loading...");
  AdsSdkMgr::ShowFailTip(S::loadfail);
  EXPECT_EQ(tip.txtTip->text(), "Fail to load Ads,Please try again.");
  // Longer than the toast's two seconds, so the earlier tip is gone and an active text would have
  // to come from the next call.
  StepFor(2.5);
  AdsSdkMgr::ShowFailTip(S::success);
  EXPECT_FALSE(tip.txtTip->gameObject().activeSelf());
  // The state passed below is again success, so the lost network alone brings up the tip.
  eng().app().reachability = engine::NetworkReachability::NotReachable;
  AdsSdkMgr::ShowFailTip(S::success);
  EXPECT_EQ(tip.txtTip->text(), "No network connection.");
  eng().app().reachability = engine::NetworkReachability::ViaLocalAreaNetwork;
}

}  // namespace
