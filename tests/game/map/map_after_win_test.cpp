/*
 * Follows what the map plays when the player comes back from a level: landing stars, the marker's
 * walk, chest, key and piggy bank effects, the streak crown and at most one popup. FirstArrival
 * uses up the first map load of the run, the test then adjusts UserData, and Arrive sets the win
 * values and loads the scene again. Progress is read from the log: Until steps frames up to a
 * given line and returns the seconds since the arrival, which the tests compare to within a few
 * frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "game/app/ApplicationManager.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIMaskWindow.h"
#include "game/level/GameScene.h"
#include "game/map/LevelSceneEvent.h"
#include "game/map/LevelSceneFX.h"
#include "game/map/LevelSceneGuid.h"
#include "game/map/MapControl.h"
#include "game/meta/LianshengWindow.h"
#include "game/sdk/AliyunLog.h"
#include "tests/game/map/MapFixture.h"

namespace {

using engine::Vec3;

// Start of the line logged when the marker sets off; the target position follows it. It serves as
// a time mark and for checking the target, so it must match the logged text exactly.
constexpr const char* kMoveLine = "LevelPopupEvent:PopupEventPlayerMove(): 通关的关卡位置 vDesPos：";

class MapAfterWinTest : public testsupport::MapFixture {
 protected:
  LevelSceneEvent& event() { return *LevelSceneEvent::Instance(); }
  UserData& user() { return UserData::Instance(); }

  // A restart on an empty private folder, for the next case of a table.
  void FreshStart() {
    RestartApp();
    // Log searches cover the whole log, so the lines of the previous case have to go.
    ClearLogs();
    RecordManager::CleanAllRecord();
  }
  // The first arrival of the run, signed in today (so that it shows nothing).
  void FirstArrival(int passed) {
    // Many tests boot one level short and raise the user level afterwards, which gives the state
    // just after winning that level.
    SetPassed(passed);
    UserData::Instance().SetTodySignin();
    BootToMap();
  }
  // Comes back to the map from a level: a win with `stars`, or any other return.
  void Arrive(bool win, int stars = 0) {
    // The win values must be in place before the scene loads, because the arrival decides from
    // them whether to play the win.
    user().gameWin = win;
    user().nowStar = stars;
    GameScene::m_bLastGameNewWin() = win;
    if (win) {
      // The marker starts one point back, as after a real win.
      user().GameWin(stars);
    }
    // Cleared after the win is recorded and before the load, so that Until and CountLogged see
    // this arrival's lines only.
    ClearLogs();
    eng().LoadSceneImmediate(ApplicationManager::LevelScene);
    Frames(1);
    // One frame has already run when the clock is read, so measured times may be about a frame
    // short; the tolerances allow for it.
    start_ = eng().clock().time();
  }
  // Seconds from the arrival until `text` is logged (stepping frames), or -1 within `limit`.
  double Until(const std::string& text, double limit = 12) {
    // If the line is already logged, no frame is stepped and the result is the time of this call,
    // not of the line. The limit counts from the arrival, not from the call.
    while (!Logged(text)) {
      if (eng().clock().time() - start_ > limit) return -1;
      Frames(1);
    }
    return eng().clock().time() - start_;
  }
  // The cast is needed because eng() cannot be called on a const fixture; the clock is only read.
  double Now() const { return const_cast<MapAfterWinTest*>(this)->eng().clock().time() - start_; }
  // Call this only once the marker has been created, about 0.1 s after the arrival, since the
  // handle is not checked.
  engine::GameObject& marker() { return *MapControl::Instance()->m_PlayerAvatar; }
  std::string MarkerClip() { return marker().GetComponentInChildren<engine::SkeletonAnimator>()->currentClipName(); }
  std::string Crown() { return event().playBtnAnimation->currentClipName(); }
  static constexpr double kFrame = 1.0 / 60;

  // Clock time of the latest Arrive, from which Until and Now count.
  double start_ = 0;
};

TEST_F(MapAfterWinTest, FirstArrivalShowsAtMostTheSigninWindowAndFreesTheButtonsAtOnce) {
  struct Case {
    int passed;
    bool signedToday, signin;
  };
  // Five passed levels is the threshold: 5 without today's sign-in opens the window, while 4, or 5
  // with the sign-in done, opens nothing.
  for (const Case& c : {Case{5, false, true}, Case{4, false, false}, Case{5, true, false}}) {
    FreshStart();
    SetPassed(c.passed);
    if (c.signedToday) UserData::Instance().SetTodySignin();
    BootToMap();
    // No frame is stepped after the boot, so the buttons must be free as soon as the map is up.
    EXPECT_TRUE(scene().initEnd) << c.passed;
    EXPECT_FALSE(user().initGame);
    EXPECT_FALSE(event().isInitLevelScene);
    EXPECT_EQ(IsOpen("SigninWindow"), c.signin) << c.passed << c.signedToday;
    EXPECT_FALSE(Logged("after-win"));
    const auto& events = AliyunLog::Instance().EventLogs();
    EXPECT_EQ(std::count(events.begin(), events.end(), std::pair{EMEventType::sign, EMEventState::popup}),
              c.signin ? 1 : 0);
  }
}

TEST_F(MapAfterWinTest, AnArrivalWithoutAWinLoopsTheMarkerAfterAThirdOfASecondAndShowsNothing) {
  FirstArrival(30);
  Arrive(false);
  EXPECT_FALSE(scene().initEnd);
  // A second sequence meanwhile starts nothing.
  engine::StartSequence(event(), event().InitLevelScene());
  const double end = Until("initEnd");
  EXPECT_NEAR(end, 0.31, 2 * kFrame);
  EXPECT_TRUE(scene().initEnd);
  EXPECT_EQ(CountLogged("initEnd"), 1);
  EXPECT_EQ(MarkerClip(), LevelSceneEvent::kMarkerLoop);
  EXPECT_FALSE(Logged("popup "));
  EXPECT_FALSE(Logged(kMoveLine));
  // Gives a stray second sequence time to log its own end before the count is repeated.
  Seconds(3);
  EXPECT_EQ(CountLogged("initEnd"), 1);
}

TEST_F(MapAfterWinTest, StarsWaitByTheirCountThenTheMarkerWalksAnUpwardCurveToTheLevelToPlay) {
  struct Case {
    int stars;
    double move;  // when the marker leaves (0 stars: as soon as it exists, 0.1 s after the start)
  };
  // One star holds the marker until 1.01 s and each further star adds 0.2 s, so three give 1.41 s.
  for (const Case& c : {Case{0, 0.1}, Case{1, 1.01}, Case{2, 1.21}, Case{3, 1.41}}) {
    FreshStart();
    FirstArrival(20);
    Arrive(true, c.stars);
    // Read after Arrive, so whatever recording the win did to the points is already included and
    // the later difference counts landing stars alone.
    const int pointsBefore = user().GetUserStarBox();
    const double move = Until(kMoveLine);
    EXPECT_NEAR(move, c.move, 3 * kFrame) << c.stars;
    // The win values are used up by the time the marker leaves, not at the end of the sequence.
    EXPECT_EQ(user().nowStar, 0);
    EXPECT_FALSE(user().gameWin);
    // Taken right after the move line appears, while the marker is still at or near its starting
    // point.
    const Vec3 from = marker().transform().localPosition();
    const Vec3 to = MapControl::Instance()->GetLevelPositionInView(user().GetUserLevel());
    std::ostringstream d;
    // Default stream formatting prints up to six significant digits, so the logged position has to
    // be formatted the same way to match.
    d << kMoveLine << "(" << to.x << ", " << to.y << ", " << to.z << ")";
    EXPECT_TRUE(Logged(d.str()));
    // Half-way in time the marker stands above the straight line: the curve bows up.
    Seconds(0.375);
    const Vec3 mid = marker().transform().localPosition();
    // t is the share of the horizontal distance covered so far; the straight line's height at that
    // x is from.y + t * (to.y - from.y).
    const float t = (mid.x - from.x) / (to.x - from.x);
    // If the two levels lie almost one above the other, t says nothing useful, so the curve check
    // is left out.
    if (std::abs(to.x - from.x) > 1) {
      EXPECT_GT(mid.y, from.y + t * (to.y - from.y)) << c.stars;
    }
    // 0.375 + 0.4 = 0.775 s, just past the end of the walk, of which 0.375 s was half.
    Seconds(0.4);
    EXPECT_NEAR(marker().transform().localPosition().x, to.x, 0.01);
    EXPECT_NEAR(marker().transform().localPosition().y, to.y, 0.01);
    EXPECT_EQ(MarkerClip(), LevelSceneEvent::kMarkerLoop);
    Seconds(3);
    // One point per landing star.
    EXPECT_EQ(user().GetUserStarBox(), pointsBefore + c.stars) << c.stars;
    EXPECT_TRUE(scene().initEnd);
  }
}

TEST_F(MapAfterWinTest, AtTheTopLevelTheMarkerStopsAndTheChampionTipShows) {
  FirstArrival(1499);
  // User level 1500 is the top, so there is no further level to walk to.
  user().SetUserLevel(1500);
  user().SetUserStageLevel(1);
  Arrive(true, 0);
  // Until returns -1 on a timeout, so asking for at least 0 asserts that the line was logged in
  // time.
  ASSERT_GE(Until("after-win marker"), 0);
  Frames(1);
  const Vec3 at = marker().transform().localPosition();
  EXPECT_EQ(MarkerClip(), LevelSceneEvent::kMarkerStop);
  EXPECT_FALSE(Logged(kMoveLine));
  ASSERT_GE(Until("initEnd"), 0);
  // Compared exactly: the marker must not have been moved at all, not even by a tiny walk.
  EXPECT_EQ(marker().transform().localPosition(), at);
  EXPECT_TRUE(IsOpen("ChampionLevelTipWindow"));
}

TEST_F(MapAfterWinTest, WithoutAMarkerBothMarkerStepsGiveUpAfterFiveSecondsAndTheMapComesAlive) {
  for (bool win : {false, true}) {
    FreshStart();
    FirstArrival(20);
    Arrive(win, 0);
    // Arrive has run only its first frame and the marker is created at about 0.1 s, so the wrong
    // prefab name still takes effect.
    MapControl::Instance()->m_PlayerPrefab = "LevelScene/Map/NoSuchMarker";
    const double end = Until("initEnd");
    // The limits are 5 and 8.5 s. A second five-second wait within the same arrival would end
    // after 10 s and fail.
    EXPECT_GT(end, 5) << win;
    EXPECT_LT(end, 5 + 0.5 + 3) << win;  // the win still runs its later steps
    EXPECT_TRUE(Logged("no marker after 5 s"));
    EXPECT_TRUE(scene().initEnd);
    EXPECT_FALSE(IsOpen("UIMaskWindow"));
  }
}

TEST_F(MapAfterWinTest, AStepThatThrowsStillRunsTheEndStep) {
  FirstArrival(8);  // the win makes level 10 the level to play: the level chest bursts
  // Replaces the chest burst with a template that throws when it is created, which happens inside
  // a step of the sequence.
  eng().assets().RegisterTemplate(
      LevelSceneEvent::kChestBurst,
      [](engine::Engine&, engine::Transform*) -> engine::GameObject& { throw std::runtime_error("broken effect"); });
  user().SetUserLevel(9);
  Arrive(true, 0);
  // The mask window is up while the sequence runs, so its absence at the end shows that the end
  // step was reached despite the exception.
  EXPECT_TRUE(IsOpen("UIMaskWindow"));
  ASSERT_GE(Until("initEnd"), 0);
  EXPECT_TRUE(Logged("broken effect"));
  EXPECT_TRUE(scene().initEnd);
  EXPECT_FALSE(event().isInitLevelScene);
  EXPECT_FALSE(GameScene::m_bLastGameNewWin());
  // Half a second for the mask window to close.
  Frames(30);
  EXPECT_FALSE(IsOpen("UIMaskWindow"));
}

TEST_F(MapAfterWinTest, ALevelChestJustDueBurstsAndShowsDue) {
  FirstArrival(8);
  user().SetUserLevel(9);  // level to play 10, the first level chest
  Arrive(true, 0);
  // Sounds are compared with a count taken beforehand, so that earlier plays of the same clip do
  // not matter.
  const int sounds = Plays("Audio/ui_chest_open");
  ASSERT_GE(Until("after-win level chest"), 0);
  EXPECT_EQ(Plays("Audio/ui_chest_open"), sounds + 1);
  EXPECT_NE(event().MagicBox->transform().Find("fx_ui_xianshibaoxiang_boomlizi"), nullptr);
  EXPECT_TRUE(event().MagicBoxFullLabel->activeSelf());
  EXPECT_FALSE(event().MagicBoxNomal->activeSelf());
  EXPECT_EQ(event().magicboxAnim->currentClipName(), LevelSceneEvent::kFullLoop);
  // The burst removes itself: it was found right after the log line and must be gone 1.85 s later.
  Seconds(1.85);
  EXPECT_EQ(event().MagicBox->transform().Find("fx_ui_xianshibaoxiang_boomlizi"), nullptr);
}

TEST_F(MapAfterWinTest, AKeyFliesOnlyWhileTheLimitedChestIsOpenAndShortOfKeys) {
  struct Case {
    int passed, keys;
    bool flies;
  };
  // Ten keys fill the chest, so 3 lets a key fly and 10 does not. At 20 passed the chest has not
  // opened yet, and no key flies either.
  for (const Case& c : {Case{30, 3, true}, Case{30, 10, false}, Case{20, 0, false}}) {
    FreshStart();
    FirstArrival(c.passed - 1);
    for (int k = 0; k < c.keys; ++k) user().AddXianshibaoxiangYaoshiNum();
    user().SetUserLevel(c.passed);
    Arrive(true, 0);
    // The streak step follows the key and piggy bank steps whether or not they play, so its time
    // shows how long they took: 0.92 s without a key and 2.92 s with one.
    const double streakAt = Until("after-win streak");
    EXPECT_EQ(Logged("after-win key"), c.flies) << c.passed << " " << c.keys;
    EXPECT_EQ(Logged(" ==== 胜利飞钥匙 ===="), c.flies);
    // The marker at 0.1 s, 0.5 s after it, 2 s for a key, then the piggy bank's 0.32 s (below 35 passed too).
    EXPECT_NEAR(streakAt, 0.1 + 0.5 + (c.flies ? 2 : 0) + 0.32, 4 * kFrame) << c.passed << " " << c.keys;
    Seconds(3);
    // A flight that finishes adds exactly one key; without a flight the number stays as it was.
    EXPECT_EQ(user().GetXianshibaoxiangYaoshiNum(), c.keys + (c.flies ? 1 : 0));
  }
}

TEST_F(MapAfterWinTest, PiggyBankFillsByStarsPlaysItsCollectAndWaitsOnlyBelowFull) {
  struct Case {
    int passed, goldBefore, stars, goldAfter;
    bool waits, full;
  };
  // Three stars add 600. Two stars on 5800 stop at the capacity of 6000. A bank already full gains
  // nothing and skips the wait, while below 35 passed nothing is added but the wait still happens.
  for (const Case& c : {Case{40, 0, 3, 600, true, false}, Case{40, 5800, 2, 6000, true, true},
                        Case{40, 6000, 3, 6000, false, false}, Case{20, 0, 3, 0, true, false}}) {
    FreshStart();
    FirstArrival(c.passed - 1);
    user().AddJinzhuGoldCDK(c.goldBefore);
    user().SetXinshibaoxiangEnd();  // no key flight
    user().SetUserLevel(c.passed);
    // Marks the piggy bank window as already offered, so that a full bank does not bring it up as
    // the popup.
    user().SetJinzhuWindowOpen();
    Arrive(true, c.stars);
    const int crowns = Plays("Audio/ui_win_crown");
    ASSERT_GE(Until("after-win streak"), 0);
    const double streakAt = Now();
    EXPECT_EQ(user().GetJinzhuGold(), c.goldAfter) << c.goldBefore;
    const double stars = c.stars ? LevelSceneFX::GetStarTime(c.stars) : 0;
    // The marker leaves once the stars have landed, but not before it exists at 0.1 s. The next
    // step begins 0.5 s later, while the walk is still going on. Three stars give 1.41 + 0.5 +
    // 0.32 = 2.23 s.
    const double marker = std::max(0.01 + stars, 0.1);
    EXPECT_NEAR(streakAt, marker + 0.5 + (c.waits ? 0.32 : 0), 4 * kFrame) << c.goldBefore;
    if (c.waits) {
      // A bank that this win fills plays its collect clip on the full icon, so the icons have
      // already been swapped when the clip starts.
      engine::SkeletonAnimator& piggy = c.full ? *event().jinzhuFullAnimation : *event().jinzhuAnimation;
      EXPECT_EQ(piggy.currentClipName(), "shouji") << c.goldBefore;
      Seconds(0.6);
      // A hidden icon (below 35 passed) holds its animation.
      if (c.passed >= 35) {
        EXPECT_EQ(piggy.currentClipName(), c.full ? LevelSceneEvent::kFullLoop : "stand");
      }
    }
    // The crown sound of a filled bank; the streak's own crown sound comes later, with its event.
    EXPECT_EQ(Plays("Audio/ui_win_crown") - crowns, c.full ? 1 : 0) << c.goldBefore;
    if (c.full) {
      EXPECT_TRUE(Find("JinzhuFullObj").activeSelf());
    }
  }
}

TEST_F(MapAfterWinTest, TheStreakPicksTheCrownItsWaitAndTheButtonBouncesItsLabel) {
  struct Case {
    int passed, streakBefore, stage;
    const char* crown;
    double wait;
  };
  // Below 50 passed the streak does not count, and the plain clip runs with the shorter wait. From
  // there on, earlier streaks of 0, 1, 2 and 5 pick different crowns. At level 1500 the stage
  // level decides between the yellow and the green-yellow one.
  for (const Case& c :
       {Case{40, 0, 0, "huangguan_anniu_tiao", 1.4}, Case{60, 0, 0, "huangguan01", 2.1},
        Case{60, 1, 0, "huangguan02", 2.1}, Case{60, 2, 0, "huangguan03", 2.1}, Case{60, 5, 0, "huangguan033", 2.1},
        Case{1500, 0, 2, "yellow_huangguan01", 2.1}, Case{1500, 0, 0, "green_yellow_huangguan01", 2.1}}) {
    FreshStart();
    FirstArrival(c.passed - 1);
    // Saved before Arrive records the win, so this is the streak as it stood before the level was
    // won.
    RecordManager::SaveRecord("UserData", "NowWinningStreak", c.streakBefore);
    // With the like already given, the like window cannot come up as the popup.
    user().SetFacebookLike();
    user().SetUserLevel(c.passed);
    user().SetUserStageLevel(c.stage);
    Arrive(true, 0);
    ASSERT_GE(Until("after-win streak"), 0);
    const double from = Now();
    EXPECT_EQ(Crown(), c.crown) << c.passed << " " << c.streakBefore;
    engine::Transform& label = event().playBtnText->transform();
    // One frame is taken off because the step may have begun up to a frame before Until returned.
    Seconds(0.5 - kFrame);
    EXPECT_NEAR(label.localPosition().y, -25, 1.5) << c.crown;
    Seconds(0.9333 - 0.5);
    // The label dips to about -25 at 0.5 s, is back near -4 at 0.93 s and rests at 0 when the
    // sequence ends.
    EXPECT_NEAR(label.localPosition().y, -4, 0.5) << c.crown;
    ASSERT_GE(Until("initEnd"), 0);
    EXPECT_NEAR(Now() - from, c.wait, 3 * kFrame) << c.crown;
    EXPECT_NEAR(label.localPosition().y, 0, 0.01) << c.crown;
  }
}

TEST_F(MapAfterWinTest, TheCrownsEventsRedrawTheLabelAndBurstTheCrown) {
  FirstArrival(59);
  user().SetFacebookLike();
  user().SetUserLevel(60);
  Arrive(true, 0);
  EXPECT_EQ(scene().Mian_UserLevelText->text(), "Level 60");  // the level just won
  ASSERT_GE(Until("after-win streak"), 0);
  const int crowns = Plays("Audio/ui_win_crown");
  engine::Transform& button = *event().playBtnAnimation->transform().parent();
  Seconds(0.65);  // "boom_anniu"
  // The label changes with the crown's event and not on arrival, which is why it still read Level
  // 60 above.
  EXPECT_EQ(scene().Mian_UserLevelText->text(), "Level 61");
  EXPECT_NE(button.Find("fx_ui_anniu_chuangguan_boomlizi"), nullptr);
  // Now 1.25 s after the streak line.
  Seconds(0.6);  // "boom_huangguan"
  engine::Transform* crown = button.Find("fx_ui_anniu_huangguang_boomlizi");
  ASSERT_NE(crown, nullptr);
  // The crown's burst has a fixed offset from the button's parent, not from the moving crown.
  EXPECT_EQ(crown->localPosition(), (Vec3{148, 185, 0}));
  EXPECT_EQ(Plays("Audio/ui_win_crown"), crowns + 1);
}

TEST_F(MapAfterWinTest, PopupChoiceShowsExactlyTheFirstThatApplies) {
  enum Setup { None, PiggyFull, Liked, Offered };
  struct Case {
    int passed;
    Setup setup;
    const char* window;  // null: no window (a guide or nothing)
  };
  // Rows give the levels passed: 24 means that level 25 is next, where the limited chest first
  // opens. The three rows at 11 differ only in the like state; having liked, or having been
  // offered it once, leaves no popup.
  for (const Case& c :
       {Case{24, None, "XianshibaoxiangWindow"}, Case{5, None, "SigninWindow"}, Case{7, None, "PropUnlockWindow"},
        Case{17, None, "PropUnlockWindow"}, Case{40, PiggyFull, "JinzhuWindow"}, Case{11, None, "FacebookLikeWindow"},
        Case{11, Offered, nullptr}, Case{11, Liked, nullptr}, Case{3, None, nullptr}}) {
    FreshStart();
    FirstArrival(c.passed - 1);
    user().SetUserLevel(c.passed);
    if (c.setup == PiggyFull) user().AddJinzhuGoldCDK(6000);
    if (c.setup == Liked) user().SetFacebookLike();
    if (c.setup == Offered) user().SetFacebookLikeOpen();
    Arrive(true, 0);
    ASSERT_GE(Until("initEnd"), 0) << c.passed;
    Frames(30);
    EXPECT_FALSE(IsOpen("UIMaskWindow")) << c.passed;
    // This prefix matches the popup lines of all windows, so 1 means that no second window was
    // chosen as well.
    int popups = CountLogged("popup ");
    if (c.window) {
      EXPECT_TRUE(IsOpen(c.window)) << c.passed;
      EXPECT_TRUE(Logged(std::string("popup ") + c.window)) << c.passed;
      EXPECT_EQ(popups, 1) << c.passed;
    } else {
      EXPECT_EQ(popups, 0) << c.passed;
    }
  }
  // The piggy window and the like window come once.
  for (int passed : {40, 11}) {
    FreshStart();
    FirstArrival(passed - 1);
    user().SetUserLevel(passed);
    // At 11 passed this flag is what is being tested; at 40 it keeps the like window from taking
    // the place of the piggy bank window.
    user().SetFacebookLikeOpen();
    if (passed == 40) {
      user().AddJinzhuGoldCDK(6000);
      user().SetJinzhuWindowOpen();
    }
    Arrive(true, 0);
    ASSERT_GE(Until("initEnd"), 0);
    EXPECT_FALSE(IsOpen("JinzhuWindow"));
    EXPECT_FALSE(IsOpen("FacebookLikeWindow"));
  }
}

TEST_F(MapAfterWinTest, GuidesArePopUpsAndTheStreakWindowComesOnlyWhenNothingShowed) {
  struct Case {
    int passed, streakBefore;
    bool guideDone, streakWindow;
  };
  // From 50 passed the streak counts; liked, so the guides are the choice.
  for (const Case& c :
       {Case{60, 0, true, true}, Case{60, 3, true, false}, Case{60, 0, false, false}, Case{99, 2, true, false}}) {
    FreshStart();
    FirstArrival(c.passed - 1);
    user().SetUserLevel(c.passed);
    user().SetFacebookLike();
    RecordManager::SaveRecord("UserData", "NowWinningStreak", c.streakBefore);
    // The level chest is due (at 10 passed): its guide shows unless done.
    for (std::string_view key :
         {LevelSceneGuid::kStarIntroKey, LevelSceneGuid::kLevelBoxKey, LevelSceneGuid::kStarBoxKey})
      RecordManager::SaveRecord("UserData", std::string(key), c.guideDone);
    Arrive(true, 0);
    ASSERT_GE(Until("initEnd"), 0);
    Frames(30);
    // Only a win that starts a streak opens the window: an earlier streak of 0 does, 2 and 3 do
    // not. A guide that was shown counts as the popup and keeps the window away too.
    EXPECT_EQ(IsOpen("LianshengWindow"), c.streakWindow) << c.passed << " " << c.streakBefore;
    if (c.streakWindow) {
      auto* w = dynamic_cast<LianshengWindow*>(UIManager::GetUI("LianshengWindow"));
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->isAdd);
    }
    EXPECT_EQ(Logged("guide shown"), !c.guideDone);
  }
}

TEST_F(MapAfterWinTest, ChestIconsShowPointsAndTheNextLevelChest) {
  FirstArrival(12);
  // Fixes the next level chest at 20, which the label must then show, whatever the passed count
  // would have chosen.
  RecordManager::SaveRecord("UserData", "NexMagicBoxLevel", 20);
  for (int k = 0; k < 18; ++k) user().AddUserStarBox();
  Arrive(false);
  EXPECT_EQ(event().starText->text(), std::to_string(user().GetUserStarBox()) + "/20");
  EXPECT_FLOAT_EQ(event().starProgress->fillAmount(), static_cast<float>(user().GetUserStarBox()) / 20);
  EXPECT_EQ(event().MagicBoxText->text(), "Level 20");
  EXPECT_EQ(event().magicboxAnim->currentClipName(), "stand");
  EXPECT_TRUE(event().StarBoxNomal->activeSelf());
  // A landing that does not fill the chest bursts 0.8 s, the one that makes 20 bursts 1.2 s with the chest sound.
  engine::Transform& icon = event().StarBox->transform();
  const int sounds = Plays("Audio/ui_chest_open");
  event().StarChestAdd();
  EXPECT_EQ(Plays("Audio/ui_chest_open"), sounds);
  // The first burst must be gone before the second starts, because both carry the same name and
  // Find could not tell them apart.
  Seconds(0.85);
  EXPECT_EQ(icon.Find("fx_ui_xianshibaoxiang_boomlizi"), nullptr);
  // The icon held 18 points, the first landing made 19, and this one fills the chest at 20.
  event().StarChestAdd();
  EXPECT_EQ(user().GetUserStarBox(), 20);
  EXPECT_EQ(Plays("Audio/ui_chest_open"), sounds + 1);
  // 0.85 s is past the short burst of 0.8 s but still within the long one of 1.2 s; the further
  // 0.4 s makes 1.25 s and ends that one too.
  Seconds(0.85);
  EXPECT_NE(icon.Find("fx_ui_xianshibaoxiang_boomlizi"), nullptr);
  Seconds(0.4);
  EXPECT_EQ(icon.Find("fx_ui_xianshibaoxiang_boomlizi"), nullptr);
  EXPECT_TRUE(event().StarBoxFullLabel->activeSelf());
  EXPECT_FALSE(event().StarBoxNomal->activeSelf());
  EXPECT_EQ(event().startboxAnim->currentClipName(), LevelSceneEvent::kFullLoop);
}

}  // namespace
