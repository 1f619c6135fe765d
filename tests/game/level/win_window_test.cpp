// The win window: what its opening records, the offer it chooses (missing stars or a table reward by position
// and losses), its placement, the star chain, the advert's payout credited once with the icon's flight, and
// the buttons.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "game/app/TemplateWidgets.h"
#include "game/app/WindowPresses.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/GameScene.h"
#include "game/level/WinWindow.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"
#include "tests/support/LevelScene.h"

namespace {

using testsupport::BoardLayout;
using Point = testsupport::LevelPoint;
constexpr double kFrame = 1.0 / 60.0;

// Covers the win window on its own. Each test prepares a played level and the saved counts, opens
// the window directly, and checks what the opening changed at once or what simulated time brings.
// The celebration and bonus phase never run, because Level marks the scene as won by hand. User
// data is shared by the cases of a test, so a value one case leaves behind is the next one's
// starting point unless it is set again.
class WinWindowTest : public testsupport::LevelSceneFixture {
 protected:
  WinWindowTest() {
    // The lives' countdown lives on the app's kept object.
    engine::GameObject& entry = eng().CreateObject("[GameEntry]");
    entry.AddComponent<CountDownTimerManager>();
    entry.SetKeptAcrossScenes();
  }
  UserData& user = UserData::Instance();

  // The level after `passed` levels passed, playable (at 1500 passed, level 1500 stands in for the
  // champion's level).
  void Level(int passed, bool difficult = false, uint32_t seed = 1) {
    // The cap keeps the opened level at 1500 or below. With 1500 passed, the scene opens on level
    // 1500 with 1499 passed, and the real count is put back once the board is playable. Below the
    // cap both writes store the same number.
    user.SetUserLevel(std::min(passed, 1499));
    BoardLayout layout;
    layout.obj = "A B C D\nC D A B\nA B C D\n";
    layout.level = std::min(passed + 1, 1500);
    layout.seed = seed;
    Open(layout);
    EXPECT_TRUE(RunTo(Point::Playable));
    user.SetUserLevel(passed);
    // Set directly instead of through GameWin, so the scene starts no win sequence of its own and
    // OpenWin decides when the window appears.
    scene().isWin = true;
    // This flag lives on a singleton and outlasts the scene, so tests that win a difficult level
    // put it back to false before they go on or end.
    UserDataDifficult::Instance().isDifficultLevel = difficult;
  }
  // The level won with `stars`: its win window opens.
  WinWindow& OpenWin(int stars) {
    // Stars and score must be in place before the window opens, because the opening picks its
    // offer from them: two stars, for example, leave one to be offered.
    user.nowStar = stars;
    user.SetScore(stars * 1000, 3000);
    WinWindow* w = UIManager::OpenUIWindow<WinWindow>();
    EXPECT_TRUE(w);
    return *w;
  }
  WinWindow& Won(int passed, int stars, bool difficult = false) {
    Level(passed, difficult);
    return OpenWin(stars);
  }
  // Steps until the buttons work (at most 10 s).
  void RunToInitEnd(WinWindow& w) {
    // 600 steps of a sixtieth of a second make the 10 s. Running out only records a failure, so
    // the test goes on with a window whose buttons may still ignore clicks.
    for (int i = 0; i < 600 && !w.initEnd; ++i) Step();
    EXPECT_TRUE(w.initEnd);
  }
  static std::string Text(const engine::Handle<engine::Text>& t) { return t ? t->text() : "<none>"; }
  // The scene a button asked for (the fixture has no fading cover, so the change is only asked for).
  bool AskedFor(const std::string& scene) const {
    // Matches the exact log text, so rewording that message breaks the button tests. A request
    // made earlier in the same test also matches until ClearLogs is called.
    return Logged("GameEntry::ChangeScene(): no TransitionManager, " + scene + " is not loaded");
  }
};

// The counts are read after Level and before OpenWin, so the differences belong to the opening
// alone. With 1499 passed, the win makes it 1500 and lifts the stage from 0 to 1, still without
// showing a stage. From 1500 on the level count stands still and only the stage rises, here from 1
// to 2.
TEST_F(WinWindowTest, TheOpeningRecordsTheWinAdvancesTheLevelAndTheStageAndGivesALifeBack) {
  struct Case {
    int passed, stage;
    bool unlimited;
    int passedAfter, stageAfter;
    bool stageShown;
    int lifeBack;
  };
  // The unlimited lives last: they stay on.
  for (const Case c : {Case{4, 0, false, 5, 0, false, 1}, Case{1499, 0, false, 1500, 1, false, 1},
                       Case{1500, 1, false, 1500, 2, true, 1}, Case{4, 0, true, 5, 0, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.passed << " passed, unlimited " << c.unlimited);
    user.SetUserStageLevel(c.stage);
    user.SetUserLife(3);
    if (c.unlimited) user.AddInfiniteLifeTime(30);
    Level(c.passed);
    // Gives the level a loss first, so that the zero expected after the opening proves a reset and
    // not merely an untouched count.
    user.AddGameLoseNum();
    const int wins = user.GetGameWinNum(), streakWins = user.GetGameWinCount(), lives = user.GetUserLife();
    user.isFromWin = false;
    WinWindow& w = OpenWin(2);
    EXPECT_TRUE(user.isFromWin);
    EXPECT_EQ(user.GetGameWinNum(), wins + 1);
    EXPECT_EQ(user.GetGameLoseNum(), 0);
    EXPECT_EQ(user.GetUserLevel(), c.passedAfter);
    EXPECT_EQ(user.GetUserStageLevel(), c.stageAfter);
    EXPECT_EQ(w.stageObj->activeSelf(), c.stageShown);
    EXPECT_EQ(user.GetUserLife(), lives + c.lifeBack);
    // Title and stage text name what was just won, not what comes next: with 4 passed the title
    // says 5, and a win at stage 1 still reads "Stage 1" although the saved stage is already 2.
    EXPECT_EQ(Text(w.Win_title), "Level " + std::to_string(std::min(c.passed + 1, 1500)));
    EXPECT_EQ(Text(w.stageLevelText), "Stage " + std::to_string(c.stage));
    EXPECT_EQ(Text(w.scoreText), std::to_string(scene().toScore));
    EXPECT_EQ(user.GetGameWinCount(), streakWins + 1);
    ASSERT_FALSE(AliyunLog::Instance().LevelLogs().empty());
    EXPECT_EQ(AliyunLog::Instance().LevelLogs().back().state, EMLevelState::win);
    EXPECT_GE(AliyunLog::Instance().LevelLogs().back().useTime, 0);
    UIManager::CloseUIWindow(w, false);
  }
}

// A difficult win moves only the difficult count. Three difficult levels passed make this one
// "Level 4" and the count 4, while the 10 ordinary levels passed stay 10.
TEST_F(WinWindowTest, ADifficultWinTitlesItsDifficultLevelAndCountsIt) {
  UserDataDifficult& difficult = UserDataDifficult::Instance();
  difficult.SetUserLevel(3);
  WinWindow& w = Won(10, 3, true);
  EXPECT_EQ(Text(w.Win_title), "Level 4");
  EXPECT_EQ(difficult.GetUserLevel(), 4);
  EXPECT_EQ(user.GetUserLevel(), 10);
  EXPECT_EQ(w.playBtnAnimation->currentClipName(), "huangguan_anniu");
  difficult.isDifficultLevel = false;
}

TEST_F(WinWindowTest, MissingStarsAreOfferedThreeTimesADayCountedWhenShownThenATableRewardIs) {
  struct Case {
    int stars, offersBefore;
    int type;  // 1 missing stars, else a table reward
    const char* amount;
  };
  // The amount is three minus the stars won, so 2 stars offer +1 and 0 stars offer +3. The second
  // case is the day's third offer and brings the count to 3, which is why the last two cases get a
  // table reward: one has a star missing but no offers left, the other has no star missing.
  for (const Case c : {Case{2, 0, 1, "+1"}, Case{0, 2, 1, "+3"}, Case{2, 3, 0, nullptr}, Case{3, 3, 0, nullptr}}) {
    SCOPED_TRACE(testing::Message() << c.stars << " stars, " << c.offersBefore << " offers before");
    // Today's count only rises: the cases go up.
    while (user.GetWinADStarNum() < c.offersBefore) user.AddWinADStar();
    // Taken before Won, because the opening itself logs the exposure.
    const size_t exposures = AliyunLog::Instance().AdsLogs().size();
    WinWindow& w = Won(4, c.stars);
    if (c.type == 1) {
      EXPECT_EQ(w.ADType, 1);
      EXPECT_EQ(Text(w.adNumText), c.amount);
      EXPECT_EQ(user.GetWinADStarNum(), c.offersBefore + 1);
      EXPECT_EQ(w.adfree->name(), "fx_win_icon_star");
    } else {
      EXPECT_NE(w.ADType, 1);
      EXPECT_EQ(Text(w.adNumText), "+" + std::to_string(w.reward.rewardNum));
      EXPECT_EQ(user.GetWinADStarNum(), c.offersBefore);
      EXPECT_NE(w.reward.rewardID, 0);
    }
    ASSERT_EQ(AliyunLog::Instance().AdsLogs().size(), exposures + 1);
    // The expected placement comes from PlacementOf itself, so this only checks that the log
    // agrees with the offer shown. The mapping has its own test.
    EXPECT_EQ(AliyunLog::Instance().AdsLogs().back(),
              (AliyunLog::AdsCall{EMADType::video, WinWindow::PlacementOf(w.ADType, w.reward), EMADState::exposure,
                                  EMADPlatform::MoPub}));
    UIManager::CloseUIWindow(w, false);
  }
}

TEST_F(WinWindowTest, ThePositionDrawComparesWithLessOrEqualAndLossesPushTowardsPositionThree) {
  struct Case {
    int loses, w1, w2, r, pos;
  };
  // Without losses, r up to w1 gives position 1, r up to w1 + w2 gives 2, and anything above gives
  // 3. For weights 3/2 the borders are therefore 3 and 5. With two losses position 1 drops out and
  // w1 no longer counts: r is compared with w2 alone, so r 3 against w2 2 gives 3. From three
  // losses on the answer is 3 whatever r is.
  for (const Case c : {Case{0, 1, 1, 0, 1}, Case{0, 1, 1, 1, 1}, Case{0, 1, 1, 2, 2},  // weights 1/1/1: never 3
                       Case{0, 3, 2, 3, 1}, Case{0, 3, 2, 5, 2}, Case{0, 3, 2, 6, 3},  // weights 3/2/2
                       Case{2, 1, 1, 0, 2}, Case{2, 1, 1, 1, 2}, Case{2, 3, 2, 2, 2}, Case{2, 3, 2, 3, 3},
                       Case{3, 1, 1, 0, 3}, Case{7, 3, 2, 0, 3}})
    EXPECT_EQ(WinWindow::PositionOf(c.loses, c.w1, c.w2, c.r), c.pos)
        << c.loses << " losses, weights " << c.w1 << "/" << c.w2 << ", r " << c.r;
}

TEST_F(WinWindowTest, AfterThreeLossesTheRewardComesFromPositionThreeAndAfterTwoNeverFromPositionOne) {
  for (int loses : {2, 3}) {
    // Collects the positions the rewards came from over the twelve seeds. One draw could not show
    // that two losses still leave both 2 and 3 possible.
    std::set<int> from;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      // Written again for each seed, since opening the win window clears the losses. The key ends
      // in 5 because with 4 levels passed the fifth is being played.
      RecordManager::SaveRecord(UserData::kUserDataTable, "LoseNumByLevel_5", loses);
      Level(4, false, seed);
      // Three stars leave nothing missing, so the offer has to come from the table.
      WinWindow& w = OpenWin(3);
      // The chosen reward does not carry its position, so it is looked up by id and amount. A pair
      // listed under two positions would be found in both lists and upset these checks.
      auto in = [&](const std::vector<RewardObj>& list) {
        for (const RewardObj& r : list)
          if (r.rewardID == w.reward.rewardID && r.rewardNum == w.reward.rewardNum) return true;
        return false;
      };
      EXPECT_FALSE(in(w.rewardList1)) << loses << " losses, seed " << seed;
      if (loses == 3) {
        EXPECT_TRUE(in(w.rewardList3)) << seed;
      }
      from.insert(in(w.rewardList2) ? 2 : 3);
      UIManager::CloseUIWindow(w, false);
    }
    if (loses == 2) {
      EXPECT_EQ(from, (std::set<int>{2, 3}));
    }
  }
}

TEST_F(WinWindowTest, ThePlacementFollowsTheRewardAndItsAmount) {
  struct Case {
    int type, id, num;
    EMAdLocaltion placement;
  };
  using L = EMAdLocaltion;
  // Type 1 gives the star placement even with reward id 0, while id 0 under another type gives
  // none. For the coin rewards the amount picks the step, with upper borders included: up to 20,
  // up to 30, up to 50, then everything above.
  for (const Case c :
       {Case{1, 0, 0, L::winfreestars}, Case{2, 1, 1, L::winpropprop1}, Case{2, 6, 2, L::winpropprop6},
        Case{4, 7, 1, L::winpropproplife}, Case{3, 8, 20, L::winproppropcoins1}, Case{3, 8, 21, L::winproppropcoins2},
        Case{3, 8, 30, L::winproppropcoins2}, Case{3, 8, 31, L::winproppropcoins3},
        Case{3, 8, 50, L::winproppropcoins3}, Case{3, 8, 51, L::winproppropcoins4}, Case{2, 9, 1, L::winproppropcoins1},
        Case{2, 0, 5, L::none}})
    EXPECT_EQ(WinWindow::PlacementOf(c.type, RewardObj(c.id, c.num)), c.placement) << c.id << " x" << c.num;
}

TEST_F(WinWindowTest, APositionWithoutRowsFallsBackAndATableWithoutRowsOffersNothing) {
  // Rows of position 1 only: three losses ask for position 3.
  std::string onlyFirst = "ID,Pos,Weight,Reward,Number\nx,,,,\nA1,1,1,2,3\n";
  // The filler rows have position 0, so A1 is the only row a draw can use: reward 2, amount 3.
  for (int k = 2; k <= 10; ++k) onlyFirst += "A" + std::to_string(k) + ",0,0,0,0\n";
  // The table must be registered before the window opens, because the offer is chosen during the
  // opening.
  eng().assets().RegisterText("Data/GameData/ConfigWinAD", onlyFirst);
  RecordManager::SaveRecord(UserData::kUserDataTable, "LoseNumByLevel_5", 3);
  WinWindow& w = Won(4, 3);
  EXPECT_EQ(w.reward.rewardID, 2);
  EXPECT_EQ(w.reward.rewardNum, 3);
  EXPECT_EQ(w.ADType, 2);
  EXPECT_TRUE(w.rewardList3.empty());
}

TEST_F(WinWindowTest, ARewardOfIdZeroLogsNoExposureAndItsButtonDoesNothing) {
  std::string none = "ID,Pos,Weight,Reward,Number\nx,,,,\n";
  // Every row sits at position 9, which is none of the three the draw knows, so the coins in these
  // rows are never offered and the reward keeps id 0.
  for (int k = 1; k <= 10; ++k) none += "A" + std::to_string(k) + ",9,1,8,10\n";
  eng().assets().RegisterText("Data/GameData/ConfigWinAD", none);
  const size_t exposures = AliyunLog::Instance().AdsLogs().size();
  WinWindow& w = Won(4, 3);
  AdsSdkMgr& ads = eng().CreateObject("AdsSdkMgr").AddComponent<AdsSdkMgr>();
  EXPECT_EQ(w.reward.rewardID, 0);
  EXPECT_EQ(AliyunLog::Instance().AdsLogs().size(), exposures);
  // Without this wait the click would be ignored because of the running opening, and the test
  // would pass without reaching the check on the reward.
  RunToInitEnd(w);
  w.OnClickAD();
  EXPECT_FALSE(ads.IsPlayingVideo());
}

TEST_F(WinWindowTest, TheStarsPlayOneAfterAnotherAndTheButtonsWaitForThem) {
  {
    // With no stars there is no clip to wait for, so the buttons work right after the first half
    // second and no star graphic is made.
    WinWindow& w = Won(4, 0);
    const double opened = eng().clock().time();
    RunToInitEnd(w);
    EXPECT_NEAR(eng().clock().time(), opened + 0.5, 1.5 * kFrame);
    EXPECT_FALSE(w.animation1);
    UIManager::CloseUIWindow(w, false);
  }
  WinWindow& w = Won(5, 2);
  const double opened = eng().clock().time();
  w.OnClickPlay();
  w.OnClickClose();
  EXPECT_FALSE(AskedFor("LevelScene")) << "ignored while the stars play";
  // The first star starts half a second after the opening; the two extra frames allow for the step
  // on which it appears.
  StepFor(0.5 + 2 * kFrame);
  ASSERT_TRUE(w.animation1);
  EXPECT_EQ(w.animation1->currentClipName(), "daxing_01");
  EXPECT_EQ(SoundCount("ui_winStar_1"), 1);
  StepFor(0.25);
  EXPECT_TRUE(w.starGameObj1->transform().Find("fx_daxing_light01")) << "the light after 0.2 s";
  RunToInitEnd(w);
  // Two clips of 0.5 s after the first half second.
  EXPECT_NEAR(eng().clock().time(), opened + 1.5, 3 * kFrame);
  // A star that has finished its entry clip changes to a looping glow, so both earned stars glow
  // by now while the third was never created.
  EXPECT_EQ(w.animation1->currentClipName(), "daxing_glow01");
  ASSERT_TRUE(w.animation2);
  EXPECT_EQ(w.animation2->currentClipName(), "daxing_glow02");
  EXPECT_TRUE(w.animation2->current()->loop());
  EXPECT_FALSE(w.animation3);
  EXPECT_EQ(SoundCount("ui_winStar_2"), 1);
  StepFor(1.5);
  EXPECT_FALSE(w.starGameObj1->transform().Find("fx_daxing_light01")) << "gone after a second";
  // The closing removes the star graphics and the offer's icon.
  engine::Handle<engine::SkeletonAnimator> star = w.animation1;
  UIManager::CloseUIWindow(w, false);
  Step();
  EXPECT_FALSE(star);
  EXPECT_FALSE(w.adfree);
}

TEST_F(WinWindowTest, TheStarAdvertPlaysTheMissingStarsOnceAndLeavesThree) {
  WinWindow& w = Won(5, 1);
  AdsSdkMgr& ads = eng().CreateObject("AdsSdkMgr").AddComponent<AdsSdkMgr>();
  ASSERT_EQ(w.ADType, 1);
  EXPECT_EQ(Text(w.adNumText), "+2");
  RunToInitEnd(w);
  w.OnClickAD();
  EXPECT_TRUE(ads.IsPlayingVideo());
  // Runs the advert to its end, so the payout arrives through the ads manager and not by a direct
  // call.
  StepFor(AdsSdkMgr::kVideoSeconds + 2 * kFrame);
  EXPECT_TRUE(w.isPlayAD);
  // The payout starts a second star chain and locks the buttons again. The saved star count is
  // already 3 at this point, before the new clips have finished.
  EXPECT_FALSE(w.initEnd);
  EXPECT_EQ(user.nowStar, 3);
  EXPECT_FALSE(w.adFreeParent->transform().parent()->gameObject().activeSelf());
  EXPECT_TRUE(w.adFreeEnd->activeSelf());
  ASSERT_TRUE(w.animation2);
  // The chain resumes at the second star. The first was earned in play and keeps its glow.
  EXPECT_EQ(w.animation2->currentClipName(), "daxing_02");
  RunToInitEnd(w);
  ASSERT_TRUE(w.animation3);
  EXPECT_EQ(w.animation3->currentClipName(), "daxing_glow03");
  EXPECT_EQ(w.animation1->currentClipName(), "daxing_glow01");
  // A second payout does nothing.
  w.ADCallBack();
  EXPECT_TRUE(w.initEnd);
}

TEST_F(WinWindowTest, ARewardIsCreditedOnceAtThePayoutAndItsIconFliesToThePlayButton) {
  struct Case {
    RewardObj reward;
    int type;
  };
  for (const Case c : {Case{RewardObj(8, 30), 3}, Case{RewardObj(7, 2), 4}, Case{RewardObj(2, 3), 2}}) {
    SCOPED_TRACE(c.reward.rewardID);
    WinWindow& w = Won(5, 3);
    RunToInitEnd(w);
    // Replaces the drawn offer after the opening, which works because the payout reads these two
    // fields only when it runs. That way each kind of reward is tested without depending on the
    // draw.
    w.reward = c.reward;
    w.ADType = c.type;
    user.SetUserLife(1);
    const int gold = user.GetUserGold(), lives = user.GetUserLife(), boosters = user.GetUserPropByID(2);
    w.ADCallBack();
    const double paid = eng().clock().time();
    // Checked before any step is taken: the credit is made inside the callback, and the flight
    // that follows is only for show.
    EXPECT_EQ(user.GetUserGold(), gold + (c.reward.rewardID == 8 ? 30 : 0));
    EXPECT_EQ(user.GetUserLife(), lives + (c.reward.rewardID == 7 ? 2 : 0));
    EXPECT_EQ(user.GetUserPropByID(2), boosters + (c.reward.rewardID == 2 ? 3 : 0));
    EXPECT_EQ(AliyunLog::Instance().PropLogs().back(),
              (AliyunLog::PropCall{EMPropsGetLocaltion::winfreeads, EMUsePropLocaltion::none, c.reward.rewardID,
                                   c.reward.rewardNum, true}));
    EXPECT_TRUE(w.isShowProp);
    w.OnClickClose();
    EXPECT_FALSE(AskedFor("LevelScene")) << "the close waits for the flight";
    engine::Transform* icon = w.transform().Find("GivePropsUI");
    ASSERT_TRUE(icon);
    // The icon grows from 0.3 to 1.2 in the first 0.47 s, rests until 0.67 s, then rises by 0.5
    // over the next 0.2 s, and only after that goes on to the play button.
    EXPECT_EQ(icon->localScale().x, 0.3f);
    StepFor(0.47 + kFrame);
    EXPECT_NEAR(icon->localScale().x, 1.2f, 1e-3);
    const engine::Vec3 before = icon->position();
    StepFor(0.67 - 0.47 + 0.2);
    EXPECT_NEAR(icon->position().y, before.y + 0.5f, 1e-3);
    // A second payout credits nothing more.
    w.ADCallBack();
    for (int i = 0; i < 600 && w.isShowProp; ++i) Step();
    EXPECT_FALSE(w.isShowProp);
    EXPECT_GT(eng().clock().time(), paid + 0.87);
    EXPECT_FALSE(w.transform().Find("GivePropsUI"));
    EXPECT_EQ(user.GetUserGold(), gold + (c.reward.rewardID == 8 ? 30 : 0));
    EXPECT_EQ(user.GetUserLife(), lives + (c.reward.rewardID == 7 ? 2 : 0));
    EXPECT_EQ(SoundCount("ui_item_bag"), 1);
    if (c.reward.rewardID == 8) {
      EXPECT_EQ(Text(w.goldText), "+30");
    }
    EXPECT_EQ(w.playBtnAnimation->currentClipName(), "huangguan_anniu_tiao_daoju");
    UIManager::CloseUIWindow(w, false);
    // Each case expects exactly one bag sound, so the sounds of the previous case must not be
    // counted.
    eng().System<engine::AudioMixer>().ClearRecords();
  }
}

TEST_F(WinWindowTest, LeavingDuringTheFlightLosesNothing) {
  WinWindow& w = Won(5, 3);
  RunToInitEnd(w);
  w.reward = RewardObj(8, 25);
  w.ADType = 3;
  const int gold = user.GetUserGold();
  w.ADCallBack();
  StepFor(0.3);
  w.OnClickPlay();  // the play button does not wait
  EXPECT_TRUE(AskedFor("LevelScene"));
  // Lets more time pass than the flight would need, so that a late second credit, or a loss caused
  // by the closed window, would show in the gold.
  StepFor(3);
  EXPECT_FALSE(UIManager::GetUI("WinWindow"));
  EXPECT_EQ(user.GetUserGold(), gold + 25);
}

TEST_F(WinWindowTest, AfterTheFirstLevelBothButtonsStartTheSecondElseTheyLeadToTheMap) {
  struct Case {
    int passed;
    bool difficult;
    const char* play;
    const char* close;
  };
  UserDataDifficult& difficult = UserDataDifficult::Instance();
  // Close looks only at the levels passed: a first win leads on to level 2. Play also looks at the
  // difficult flag, so in the middle case, where a difficult win leaves the count at 1, play goes
  // to the map and close starts the level.
  for (const Case c : {Case{0, false, "GameScene", "GameScene"}, Case{1, true, "LevelScene", "GameScene"},
                       Case{4, false, "LevelScene", "LevelScene"}}) {
    SCOPED_TRACE(testing::Message() << c.passed << " passed, difficult " << c.difficult);
    for (bool play : {true, false}) {
      WinWindow& w = Won(c.passed, 3, c.difficult);
      RunToInitEnd(w);
      ClearLogs();
      play ? w.OnClickPlay() : w.OnClickClose();
      EXPECT_TRUE(AskedFor(play ? c.play : c.close)) << (play ? "play" : "close");
      // A press may already have closed the window, so it is closed here only if it is still
      // there.
      if (UIManager::GetIsExits(w)) UIManager::CloseUIWindow(w, false);
      difficult.isDifficultLevel = false;
      // Every difficult win raises this count, so it is set back for the next round to start from
      // the same level.
      if (c.difficult) difficult.SetUserLevel(0);
    }
  }
}

TEST_F(WinWindowTest, APayoutReachesTheWindowOnlyWhileItIsOnTopAndAReopenedWindowStartsAfresh) {
  templates::RegisterPlainWindow<UIWindowBase>(eng().assets(), "CoverWindow");
  WinWindow& w = Won(5, 1);
  AdsSdkMgr& ads = eng().CreateObject("AdsSdkMgr").AddComponent<AdsSdkMgr>();
  RunToInitEnd(w);
  w.OnClickAD();
  UIManager::OpenUIWindow("CoverWindow");
  StepFor(AdsSdkMgr::kVideoSeconds + 2 * kFrame);
  // A payout that arrives while another window is on top is dropped, not kept for later. The offer
  // stays open, and a new click after the cover closes can still earn it.
  EXPECT_FALSE(w.isPlayAD) << "paid while another window covered it";
  EXPECT_EQ(user.nowStar, 1);
  UIManager::CloseUIWindow("CoverWindow", false);
  w.OnClickAD();
  StepFor(AdsSdkMgr::kVideoSeconds + 2 * kFrame);
  ASSERT_TRUE(w.isPlayAD);
  // The same window, hidden and opened again for the next win: nothing of this opening carries over.
  UIManager::CloseUIWindow(w, false);
  // The first opening raised the levels passed from 5 to 6, so the next win belongs to level 7.
  // Level is not called again, which keeps the same scene and the same window object.
  RecordManager::SaveRecord(UserData::kUserDataTable, "LoseNumByLevel_7", 0);
  WinWindow& again = OpenWin(3);
  EXPECT_EQ(&again, &w);
  EXPECT_FALSE(again.isPlayAD);
  EXPECT_FALSE(again.isShowProp);
  EXPECT_FALSE(again.initEnd);
  EXPECT_NE(again.ADType, 1);
  EXPECT_TRUE(again.adFreeParent->transform().parent()->gameObject().activeSelf());
  EXPECT_FALSE(again.adFreeEnd->activeSelf());
}

TEST_F(WinWindowTest, AHeadlessPressWaitsForTheStarsAndTheClosePressAlsoForTheFlight) {
  WinWindow& w = Won(5, 3);
  const WindowPress* close = FindWindowPress("WinWindow.OnClickClose");
  ASSERT_TRUE(close);
  ASSERT_TRUE(FindWindowPress("WinWindow.OnClickPlay"));
  ASSERT_TRUE(FindWindowPress("WinWindow.OnClickAD"));
  // Waiting means the press was held back and no click ran, so a headless player can simply try
  // again later.
  EXPECT_EQ(TapWindowPress(*close), PressResult::Waiting);
  RunToInitEnd(w);
  w.reward = RewardObj(8, 25);
  w.ADType = 3;
  w.ADCallBack();
  EXPECT_EQ(TapWindowPress(*close), PressResult::Waiting);
  // The stars are done by now, so the flight is the one thing still holding the close press back.
  for (int i = 0; i < 600 && w.isShowProp; ++i) Step();
  // The close button's feel runs its click after the release animation.
  EXPECT_EQ(TapWindowPress(*close), PressResult::Tapped);
  EXPECT_TRUE(AskedFor("LevelScene"));
}

}  // namespace
