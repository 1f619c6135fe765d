// The level scene's controller in the scene as shipped: its first frame, the HUD and the intro, the
// level-start bonus specials, bought moves and their bonus, the advert gift, the score bar and its stars, the
// back key and the out-of-moves offer, and a level that ends once.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameScenes.h"
#include "game/app/TemplateWidgets.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/LevelManage.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneFX.h"
#include "game/level/GameSceneRole.h"
#include "game/level/ReadyGoWindow.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"
#include "tests/support/LevelScene.h"

namespace {

using testsupport::BoardLayout;
using testsupport::kFrame;
using testsupport::kOneMove;
using testsupport::kPlain;
using Point = testsupport::LevelPoint;

// Opens levels through the fixture, steps the engine by frames and checks what the scene
// controller shows, logs and writes to the player's data. A test usually goes Open, RunTo a point
// (Intro, Bonus or Playable), an action, then StepFor or GateOpens. The gate is loop().isInitGame:
// shut while due specials are placed, open for play. Times are compared on the engine's clock
// within a few frames. The player's data, the records and the log lists outlive a single level, so
// loops take counts beforehand and put back what they changed.
class LevelSceneTest : public testsupport::LevelSceneFixture {
 protected:
  // One object for the levels of a loop: boosters, flags and stars set for one case are still
  // there in the next unless the test resets them.
  UserData& user = UserData::Instance();
  BoardLayout Plain(int moves = 20) {
    BoardLayout layout;
    layout.obj = kPlain;
    layout.moves = moves;
    return layout;
  }
  // Line specials read as one kind: their direction is a draw.
  std::string Kinds() const {
    // The order of placing is kept, so expectations such as "line T C" check the sequence as well
    // as the kinds. No special gives an empty string.
    std::string out;
    for (SkillType t : PlacedTypes())
      out +=
          (out.empty() ? "" : " ") + (t == SkillType::SkillH || t == SkillType::SkillV ? std::string("line") : Name(t));
    return out;
  }
  // Steps until the gate opens; the time it opened.
  double GateOpens() {
    // Bounded at 600 frames, so a gate that stays shut fails the check below instead of hanging
    // the run. If the gate is open already, no step is made and the current time comes back, so
    // the result is an opening time only when the gate was shut at the call.
    for (int i = 0; i < 600 && !loop().isInitGame; ++i) Step();
    EXPECT_TRUE(loop().isInitGame);
    return eng().clock().time();
  }
  // The tap and one step go together: the controller reads keys in its frame, so on return it has
  // already answered this one.
  void TapKey(engine::KeyCode key) {
    eng().System<engine::Input>().TapKey(key);
    Step();
  }
  UIWindowBase* OpenWindow(const std::string& window) { return UIManager::OpenUIWindow(window); }
  // Puts a bare UIWindowBase behind the name, so that opening it runs no code of a window class of
  // its own and the test sees just what the controller does to it.
  void RegisterWindow(const std::string& name) {
    templates::RegisterPlainWindow(eng().assets(), name, UIType::Normal, [](engine::GameObject& obj) -> UIWindowBase& {
      return obj.AddComponent<UIWindowBase>();
    });
  }
};

TEST_F(LevelSceneTest, TheFirstFramePlaysOneOfTwoTunesCountsTheStartAndClearsTheLastLevelsFlags) {
  std::set<std::string> tunes;
  // The tune is drawn from the level's seed; twelve seeds are enough for both tunes to turn up in
  // the set checked after the loop.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    // The three flags are raised before each level, or their being false afterwards would prove
    // nothing.
    CandyChange::bLockChange() = true;
    GameScene::m_bLastGameNewWin() = true;
    user.gameWin = true;
    BoardLayout layout = Plain();
    layout.seed = seed;
    // The count is a stored record that grows with each pass, so it is compared with its value
    // just before Open.
    const int starts = RecordManager::GetIntRecord("ShuShu", "game_start_times", 0);
    // Cleared before Open, so that the music counted below was started by this level alone.
    eng().System<engine::AudioMixer>().ClearRecords();
    Open(layout);
    EXPECT_EQ(RecordManager::GetIntRecord("ShuShu", "game_start_times", 0), starts + 1);
    EXPECT_FALSE(CandyChange::bLockChange());
    EXPECT_FALSE(GameScene::m_bLastGameNewWin());
    EXPECT_FALSE(user.gameWin);
    EXPECT_FALSE(scene().WinContinueBtn->activeSelf());
    EXPECT_NE(scene().startTime, 0);
    StepFor(1);  // a tune playing from the last level fades out first
    const auto& records = eng().System<engine::AudioMixer>().records();
    int music = 0;
    for (const engine::AudioRecord& r : records)
      if (r.clip.find("bg_music_game") != std::string::npos && r.action == engine::AudioRecord::Action::Play) {
        ++music;
        EXPECT_TRUE(r.loop);
        tunes.insert(r.clip);
      }
    // Exactly one start per level: neither silence nor two tunes over each other. The seed is
    // printed because it decides the draw.
    EXPECT_EQ(music, 1) << seed;
    EXPECT_TRUE(scene().background1->sprite);
  }
  EXPECT_EQ(tunes.size(), 2u);
}

TEST_F(LevelSceneTest, TheHudMovesItsTopBarByTheScreenShapeAndTheIntroOpensAfterAFifthOfASecond) {
  struct Case {
    int width, height;
    float y;
  };
  // Overwritten by each shape; the intro checks after the loop use the last level, the one opened
  // at 720 x 1440.
  double opened = 0;
  // The heights are 1.78, 1.9 and 2 times the width. At 1.9 the bar still sits at -290, so the
  // lower place begins somewhere above that ratio.
  for (const Case& c : {Case{720, 1280, -290}, Case{720, 1368, -290}, Case{720, 1440, -345}}) {
    eng().app().screenWidth = c.width;
    eng().app().screenHeight = c.height;
    BoardLayout layout = Plain();
    layout.levelType = 5;
    layout.target = {"A", 12};
    Open(layout);
    // Open has already run the level's first frame, so one frame is taken off to get the time the
    // level began.
    opened = eng().clock().time() - kFrame;
    StepFor(0.05);
    EXPECT_FLOAT_EQ(scene().top->anchoredPosition().y, c.y) << c.height;
    EXPECT_EQ(scene().moveText->text(), "20");
    EXPECT_EQ(scene().iMoveNum, 20);
  }
  // The UI effects' parent joins the target counter after 0.1 s.
  GameManage& b = board();
  const engine::Vec3 target = scene().TargetMoveParent->transform().position();
  // The two positions must differ first, or their being equal after the run to the intro would not
  // show a move.
  ASSERT_NE(b.UIFXObjParent->transform().position(), target);
  RunTo(Point::Intro);
  EXPECT_EQ(b.UIFXObjParent->transform().position(), target);
  // The lower bound catches an intro that opens early, the upper one a late one; two frames are
  // allowed for rounding to whole steps.
  EXPECT_GE(eng().clock().time(), opened + 0.2);
  EXPECT_LT(eng().clock().time(), opened + 0.2 + 2 * kFrame);
  auto* intro = dynamic_cast<ReadyGoWindow*>(UIManager::GetUI("ReadyGoWindow"));
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->txtTarget->text(), "12");
  EXPECT_FALSE(loop().isInitGame);
  // When its clip (2 s) and the dimmer's fade (0.2 s) have ended, it closes and the level starts: the
  // tutorial's check calls InitProp.
  const double introAt = eng().clock().time();
  ASSERT_TRUE(RunTo(Point::Bonus));
  EXPECT_EQ(TopWindow(), "");
  // 2 s of clip and 0.2 s of fade make 2.2 s from the intro's opening to the start of the bonus.
  EXPECT_NEAR(bonusStart(), introAt + 2.2, 2 * kFrame);
  EXPECT_EQ(AliyunLog::Instance().LevelLogs().back().state, EMLevelState::enter);
  // Puts back the first case's shape, as the loop left the screen at 720 x 1440.
  eng().app().screenWidth = 720;
  eng().app().screenHeight = 1280;
}

// Type 9 has no branch in the target display. The level must still reach play, with a target count
// of 0 and a line in the log, rather than stop at the start.
TEST_F(LevelSceneTest, ALevelTypeWithoutATargetIsLoggedAndPlayed) {
  BoardLayout layout = Plain();
  layout.levelType = 9;
  Open(layout);
  EXPECT_TRUE(Logged("GameScene::InitGameUI(): 未处理关卡类型:9"));
  EXPECT_TRUE(RunTo(Point::Playable));
  EXPECT_EQ(scene().iTargetMaxCount, 0);
}

TEST_F(LevelSceneTest, TheLevelStartPlacesTheChosenBoostersTheAdvertBonusAndTheStreakThenOpensTheBoard) {
  // Boosters 1, 2 and 3 give a line, a T and a C, and the advert gives a C. A streak of 1 gives a
  // line and a streak of 3 gives line, T and C. Boosters come first, so booster 3 with a streak of
  // 3 reads "C line T C". Difficult mode pays nothing for the streak.
  struct Case {
    const char* what;
    std::vector<int> boosters;
    bool advert;
    int streak;
    bool difficult;
    const char* kinds;
  };
  const Case cases[] = {
      {"nothing due", {}, false, 0, false, ""},
      {"boosters", {1, 2, 3}, false, 0, false, "line T C"},
      {"booster 2 and the advert", {2}, true, 0, false, "T C"},
      {"streak 1", {}, false, 1, false, "line"},
      {"streak 3 after a booster", {3}, false, 3, false, "C line T C"},
      {"streak 3, difficult mode", {}, false, 3, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log lists keep growing over the cases, so each case looks just at the entries added
    // after these sizes.
    const size_t propsBefore = AliyunLog::Instance().PropLogs().size();
    const size_t levelsBefore = AliyunLog::Instance().LevelLogs().size();
    for (int id : c.boosters) {
      // Two are given so that one is left afterwards: that shows a single use, where an emptied
      // stock could not tell one from two.
      user.AddUserPropByID(id, 2);
      user.SelectProp(id);
    }
    user.playGameAD = c.advert;
    RecordManager::SaveRecord("UserData", "NowWinningStreak", c.streak);
    UserDataDifficult::Instance().isDifficultLevel = c.difficult;
    BoardLayout layout = Plain();
    layout.difficult = c.difficult;
    // Difficult mode has its own level number, so the layout takes the player's selected one there
    // and level 1 otherwise.
    layout.level = c.difficult ? UserDataDifficult::Instance().GetUserSelectLevel() : 1;
    Open(layout);
    ASSERT_TRUE(RunTo(Point::Bonus));
    // RunTo stops at the start of the bonus, where the gate must still be shut; GateOpens needs
    // that to return a true opening time.
    EXPECT_FALSE(loop().isInitGame);
    const double opened = GateOpens();
    EXPECT_EQ(Kinds(), c.kinds);
    // After one gravity step (0.1 s each side), each special 0.4 s after its burst; the board opens 0.6 s
    // after the last, at once when none was due.
    const double start = bonusStart();
    // With three specials they land at 0.6, 1.0 and 1.4 s after the start, and the gate opens at
    // 2.0 s. With none it opens at 0.2 s, right after the gravity step.
    for (size_t k = 0; k < placed().size(); ++k)
      EXPECT_NEAR(placed()[k].time, start + 0.2 + 0.4 * static_cast<double>(k + 1), 2.5 * kFrame) << k;
    const double last = placed().empty() ? start + 0.2 : placed().back().time + 0.6;
    EXPECT_NEAR(opened, last, 2.5 * kFrame);
    // Each chosen booster is used and logged; the advert flag is spent unlogged.
    const std::vector<AliyunLog::PropCall> props(AliyunLog::Instance().PropLogs().begin() + propsBefore,
                                                 AliyunLog::Instance().PropLogs().end());
    ASSERT_EQ(props.size(), c.boosters.size());
    for (size_t k = 0; k < c.boosters.size(); ++k) {
      const int id = c.boosters[k];
      EXPECT_EQ(props[k],
                (AliyunLog::PropCall{EMPropsGetLocaltion::none, EMUsePropLocaltion::leveconsume, id, 1, false}));
      EXPECT_EQ(user.GetUserPropByID(id), 1);
      EXPECT_FALSE(user.GetSelectProp(id));
      // The dictionary is keyed by EMProps, counted on from prop1: booster 3 is found at prop1 +
      // 2.
      EXPECT_EQ(scene().dicUsePropCount.at(static_cast<EMProps>(static_cast<int>(EMProps::prop1) + id - 1)), 1);
    }
    // Specials from the advert and the streak leave no entry here, so the size equals the number
    // of chosen boosters.
    EXPECT_EQ(scene().dicUsePropCount.size(), c.boosters.size());
    EXPECT_FALSE(user.playGameAD);
    // One entry line per level, with a play time of 0 because the level has only begun.
    ASSERT_EQ(AliyunLog::Instance().LevelLogs().size(), levelsBefore + 1);
    EXPECT_EQ(AliyunLog::Instance().LevelLogs().back().state, EMLevelState::enter);
    EXPECT_EQ(AliyunLog::Instance().LevelLogs().back().useTime, 0);
    // Once a level: a second call neither closes the board nor places anything.
    scene().InitProp();
    EXPECT_TRUE(loop().isInitGame);
    // Takes back what is left, so the next case starts from an empty stock and its "one left"
    // check holds.
    for (int id : c.boosters) user.AddUserPropByID(id, -user.GetUserPropByID(id));
  }
  // Mode and streak are shared state; left set, they would change the specials of a level opened
  // later.
  UserDataDifficult::Instance().isDifficultLevel = false;
  RecordManager::SaveRecord("UserData", "NowWinningStreak", 0);
}

// With no plain candy to turn into a special, a booster changes nothing on the board, yet it is
// still spent, logged and counted.
TEST_F(LevelSceneTest, BoostersOnABoardWithoutPlainCandiesAreStillUsedAndTheBoardOpensLater) {
  for (int id : {1, 3}) {
    user.AddUserPropByID(id, 1);
    user.SelectProp(id);
  }
  BoardLayout layout;
  layout.obj = "A#1#1 B#1#2\nB#1#3 A#1#4\n";
  Open(layout);
  ASSERT_TRUE(RunTo(Point::Bonus));
  const double opened = GateOpens();
  // The preset specials only.
  ASSERT_EQ(placed().size(), 4u);
  // The last one was there before the bonus began, so none of the four came from the boosters.
  EXPECT_LT(placed().back().time, bonusStart());
  // The 0.6 s wait depends on boosters being due, not on specials being placed: the gate opens at
  // 0.8 s instead of the 0.2 s of a level with nothing due. The 0.4 s per special falls away.
  EXPECT_NEAR(opened, bonusStart() + 0.2 + 0.6, 2.5 * kFrame);
  EXPECT_EQ(user.GetUserPropByID(1), 0);
  EXPECT_EQ(user.GetUserPropByID(3), 0);
  EXPECT_EQ(AliyunLog::Instance().PropLogs().size(), 2u);
  EXPECT_EQ(scene().dicUsePropCount.size(), 2u);
}

// A purchase sets the move count to 5 and does not add to it: the level starts with 3 and shows 5,
// not 8, and stays at 5 through six purchases.
TEST_F(LevelSceneTest, BoughtMovesSetFiveAndFromTheSecondPurchaseOnPlaceMoreSpecials) {
  Open(Plain(3));
  ASSERT_TRUE(RunTo(Point::Playable));
  // With the effects component in the scene, the count of 0 at the end means the effect was not
  // asked for, not that nothing was there to play it.
  eng().CreateObject("GameSceneFX").AddComponent<GameSceneFX>();
  eng().CreateObject("GameSceneRole").AddComponent<GameSceneRole>();
  // Indexed by purchase less one: the first places nothing, the second an F, and each further one
  // adds a kind up to the fifth. The sixth repeats the fifth's set.
  const char* expected[] = {"", "F", "F line", "F line T", "F line T C", "F line T C"};
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    // Specials of earlier purchases stay in placed(), so the kinds are gathered from this index
    // on; Kinds() would read the whole list.
    const size_t before = placed().size();
    scene().AddMove();
    EXPECT_EQ(LevelManage::Instance().iMove, 5);
    EXPECT_EQ(scene().moveText->text(), "5");
    EXPECT_EQ(scene().buyMoveNum, n);
    // The first purchase leaves the board open.
    EXPECT_EQ(loop().isInitGame, n == 1);
    GateOpens();
    std::string kinds;
    for (size_t k = before; k < placed().size(); ++k) {
      const SkillType t = placed()[k].type;
      kinds += (kinds.empty() ? "" : " ") +
               (t == SkillType::SkillH || t == SkillType::SkillV ? std::string("line") : Name(t));
    }
    EXPECT_EQ(kinds, expected[n - 1]);
  }
  // Reaching 5 by buying is not the same as reaching it by a swap: the five-moves effect stays
  // silent here.
  EXPECT_EQ(Count("GameSceneFX::Play5MoveAnim"), 0);
  EXPECT_EQ(Count("GameSceneRole::PlayAnim AddMove static"), 6);
}

// One swap takes the counts to 4, 5 and 6. Only the middle case plays the effect, so neither
// starting at 5 nor passing near it is enough.
TEST_F(LevelSceneTest, TheFiveMovesEffectPlaysOnlyWhenASwapLeavesExactlyFive) {
  for (int moves : {5, 6, 7}) {
    SCOPED_TRACE(moves);
    BoardLayout layout;
    layout.obj = kOneMove;
    layout.moves = moves;
    Open(layout);
    eng().CreateObject("GameSceneFX").AddComponent<GameSceneFX>();
    ASSERT_TRUE(RunTo(Point::Playable));
    DragFrom(1, 0, {{60, 0}});
    ReleaseAndSettle();
    // Confirms that the drag was a swap that cost a move; a refused one would make the effect
    // check below meaningless.
    EXPECT_EQ(scene().iMoveNum, moves - 1);
    EXPECT_EQ(Count("GameSceneFX::Play5MoveAnim"), moves == 6 ? 1 : 0);
  }
}

// The fill runs straight between fixed marks: 0 at no score, 0.354 at the first star, 0.567 at the
// second and 1 at the third. A score of 150 lies halfway from 100 to 200, so 0.354 + 0.5 x 0.213 =
// 0.4605. Beyond the third threshold it stays at 1.
TEST_F(LevelSceneTest, TheBarFillsBySegmentsAndStaysInsideTheBar) {
  struct Case {
    int score, s1, s2, s3;
    float fill;
  };
  const Case cases[] = {
      {0, 100, 200, 400, 0},         {50, 100, 200, 400, 0.177f},  {100, 100, 200, 400, 0.354f},
      {150, 100, 200, 400, 0.4605f}, {200, 100, 200, 400, 0.567f}, {300, 100, 200, 400, 0.7835f},
      {400, 100, 200, 400, 1},       {900, 100, 200, 400, 1},
  };
  for (const Case& c : cases) EXPECT_NEAR(GameScene::ScoreFill(c.score, c.s1, c.s2, c.s3), c.fill, 1e-5) << c.score;
  // Thresholds that do not rise (the validator refuses them in shipped levels) still give a fill in 0..1.
  for (auto [s1, s2, s3] : {std::tuple{0, 0, 0}, {100, 100, 100}, {300, 200, 100}, {-5, 0, 10}})
    for (int score : {0, 50, 100, 150, 250, 1000}) {
      const float f = GameScene::ScoreFill(score, s1, s2, s3);
      // Written as two comparisons joined by "and" because a NaN, which 0 divided by 0 would give
      // for equal thresholds, fails both.
      EXPECT_TRUE(f >= 0 && f <= 1) << s1 << " " << s2 << " " << s3 << " at " << score << ": " << f;
    }
}

TEST_F(LevelSceneTest, TheBarRunsEightAFrameFiveHundredOnceWonAndLightsEachStarWhenTheShownScoreReachesIt) {
  // The star thresholds are 40, 80 and 120; the frame numbers below follow from them.
  Open(Plain(), 40, 80, 120);
  ASSERT_TRUE(RunTo(Point::Playable));
  GameScene& s = scene();
  // The multiplier of the score about to be added: 120 x 2 = 240.
  board().removeIndex = 2;
  s.AddScore(SkillType::SkillT, 0);  // 120 x 2
  EXPECT_EQ(user.toScore, 240);
  EXPECT_EQ(user.score3Star, 120);
  // Set by hand below the third threshold, so that the bar comes to rest with two stars lit.
  s.toScore = 100;
  engine::Image* stars[] = {s.scoreStar1_1.get(), s.scoreStar2_1.get(), s.scoreStar3_1.get()};
  std::vector<int> shown;
  // At 8 a frame the first star lights in frame 5 (40) and the second in frame 10 (80). Frame 12
  // shows 96, and frame 13 stops at 100 where a full step would give 104.
  for (int f = 0; f < 14; ++f) {
    Step();
    shown.push_back(s.nowScore);
    EXPECT_EQ(stars[0]->gameObject().activeSelf(), s.nowScore >= 40) << s.nowScore;
    EXPECT_EQ(stars[1]->gameObject().activeSelf(), s.nowScore >= 80) << s.nowScore;
    EXPECT_EQ(user.nowStar, s.nowScore >= 80 ? 2 : s.nowScore >= 40 ? 1 : 0);
  }
  EXPECT_EQ(shown.front(), 8);
  EXPECT_EQ(shown[11], 96);
  EXPECT_EQ(shown.back(), 100);  // held at the level's score
  // 100 is halfway from 80 to 120, so the bar rests between the second and third marks, at 0.7835.
  EXPECT_FLOAT_EQ(s.scoreProgress->fillAmount(), GameScene::ScoreFill(100, 40, 80, 120));
  EXPECT_FALSE(stars[2]->gameObject().activeSelf());
  // A lit star swells and settles, then sounds and shows its effect for a second.
  s.isWin = true;
  s.toScore = 2000;
  // The first two stars have been lit already, so the third's sound is counted from here.
  const int sounds = SoundCount("score_star");
  Step();
  // Once won, a frame adds 500: 100 becomes 600, which passes 120 and lights the third star in the
  // same step.
  EXPECT_EQ(s.nowScore, 600);
  EXPECT_TRUE(stars[2]->gameObject().activeSelf());
  EXPECT_EQ(user.nowStar, 3);
  StepFor(0.1);
  // Caught in mid-swell after 0.1 s; by 0.3 s the scale is back at 1 and the sound has played.
  EXPECT_GT(stars[2]->transform().localScale().x, 1.5f);
  StepFor(0.2);
  EXPECT_FLOAT_EQ(stars[2]->transform().localScale().x, 1);
  EXPECT_EQ(SoundCount("score_star"), sounds + 1);
  EXPECT_TRUE(stars[2]->transform().Find("fx_huode_xx_lizi"));
  StepFor(1.05);
  EXPECT_FALSE(stars[2]->transform().Find("fx_huode_xx_lizi"));
  EXPECT_EQ(s.nowScore, 2000);
  EXPECT_FLOAT_EQ(s.scoreProgress->fillAmount(), 1);
  // The stars never fall with the shown score.
  s.nowScore = 0;
  s.toScore = 10;
  // The shown score is now below 40, where a fresh count would give no star; the 3 reached earlier
  // is kept.
  Step();
  EXPECT_EQ(user.nowStar, 3);
}

TEST_F(LevelSceneTest, TheBackKeyAsksToQuitClosesTheTopWindowOrLeavesTheShopAndTheBar) {
  Open(Plain());
  ASSERT_TRUE(RunTo(Point::Playable));
  // SceneName() hands out a reference to shared state, so the old name is kept and put back once
  // the key checks are done.
  const std::string sceneName = ApplicationManager::SceneName();
  ApplicationManager::SceneName() = ApplicationManager::GameScene;
  // The top window closes with its exit animation.
  auto backCloses = [&] {
    TapKey(engine::KeyCode::Escape);
    StepFor(1);
    return NormalWindows() == 0;
  };
  // No window: the quit window of the level scene; in another scene the streak's one.
  TapKey(engine::KeyCode::Escape);
  EXPECT_EQ(TopWindow(), "ExitGameWindow");
  EXPECT_TRUE(backCloses());
  ApplicationManager::SceneName() = "LevelScene";
  TapKey(engine::KeyCode::Escape);
  EXPECT_EQ(TopWindow(), "ExitGameLianshengWindow");
  EXPECT_TRUE(backCloses());
  // Q does nothing on the phone; in the editor it is the back key, always with the level's quit window.
  TapKey(engine::KeyCode::Q);
  EXPECT_EQ(NormalWindows(), 0);
  eng().app().platform = engine::PlatformKind::LinuxEditor;
  // In the editor Escape is ignored and Q takes its part. The scene name is still "LevelScene"
  // here, yet Q opens the level's own quit window.
  TapKey(engine::KeyCode::Escape);
  EXPECT_EQ(NormalWindows(), 0);
  TapKey(engine::KeyCode::Q);
  EXPECT_EQ(TopWindow(), "ExitGameWindow");
  // Back to the phone before backCloses, whose Escape would do nothing in the editor.
  eng().app().platform = engine::PlatformKind::Android;
  EXPECT_TRUE(backCloses());
  ApplicationManager::SceneName() = sceneName;
  // The shop on top: nothing, and the bar waits that frame.
  for (const char* kept : {"GameShopWindow", "JinzhuEndWindow"}) {
    SCOPED_TRACE(kept);
    OpenWindow(kept);
    // Gives the bar 100 to climb, so that a skipped frame can be seen: no change in the frame of
    // the key, then 8 in the next.
    scene().toScore = scene().nowScore + 100;
    const int shown = scene().nowScore;
    TapKey(engine::KeyCode::Escape);
    EXPECT_EQ(TopWindow(), kept);
    EXPECT_EQ(scene().nowScore, shown);
    Step();
    EXPECT_EQ(scene().nowScore, shown + 8);
    // Closed without its animation, so that the next window opens on an empty stack.
    UIManager::CloseUIWindow(kept, false);
    Step();
  }
  // The offer on top: the back key closes it, and closed unbought it loses the level.
  OpenWindow("BuyMoveWindow");
  // False is right here: the offer does close, but losing the level puts the retry window in its
  // place.
  EXPECT_FALSE(backCloses());
  EXPECT_EQ(TopWindow(), "RePlayWindow");
  EXPECT_TRUE(scene().isLose);
}

TEST_F(LevelSceneTest, OutOfMovesOffersMovesUnlessTheFlyingPiecesCompleteTheTarget) {
  BoardLayout layout = Plain();
  layout.levelType = 5;
  layout.target = {"A", 3};
  Open(layout);
  ASSERT_TRUE(RunTo(Point::Playable));
  // One piece is marked as in flight. With iTargetNum at 3 the target of 3 is met and no offer
  // comes; at 2 it is short, and the offer opens although the piece is still in flight.
  scene().iTargetMoveNum = 1;
  scene().iTargetNum = 3;
  scene().GameOver();
  EXPECT_TRUE(Logged(" 没有步数了，游戏结束 ======  购买步数 11"));
  // Checked before the second call, so that the same line found later must come from that call.
  EXPECT_FALSE(Logged(" 没有步数了，游戏结束 ======  购买步数 2"));
  EXPECT_EQ(NormalWindows(), 0);
  scene().iTargetNum = 2;
  scene().GameOver();
  EXPECT_TRUE(Logged(" 没有步数了，游戏结束 ======  购买步数 2"));
  EXPECT_EQ(TopWindow(), "BuyMoveWindow");
}

TEST_F(LevelSceneTest, AnEndedLevelOffersNothingKeepsItsResultWindowAndABonusLeavesItShut) {
  // Plain windows stand under both result names, so whatever happens to them comes from the
  // controller and not from their own code.
  RegisterWindow("WinWindow");
  RegisterWindow("RePlayWindow");
  for (bool won : {true, false}) {
    SCOPED_TRACE(won);
    Open(Plain());
    ASSERT_TRUE(RunTo(Point::Playable));
    GameScene& s = scene();
    (won ? s.isWin : s.isLose) = true;
    // Drops the lines of the level's start, so the search below covers GameOver alone.
    ClearLogs();
    s.GameOver();
    EXPECT_FALSE(Logged("没有步数了"));
    EXPECT_EQ(NormalWindows(), 0);
    // The back key quits nothing and leaves the result window.
    TapKey(engine::KeyCode::Escape);
    EXPECT_EQ(NormalWindows(), 0);
    const char* result = won ? "WinWindow" : "RePlayWindow";
    OpenWindow(result);
    TapKey(engine::KeyCode::Escape);
    StepFor(0.5);
    EXPECT_EQ(TopWindow(), result);
    UIManager::CloseUIWindow(result, false);
    // The bonus part concerns a lost level; the won pass ends here.
    if (won) continue;
    // Lost: bought moves and the gift place their specials but the board stays shut.
    s.AddMove();
    // The first purchase places nothing, so the second is needed for an F. The gift then adds the
    // C, giving "F C".
    s.AddMove();
    // A level still in play would open its gate about 1 s after a single special; 2 s leaves no
    // doubt that it stays shut.
    StepFor(2);
    EXPECT_FALSE(loop().isInitGame);
    s.ADSRewardCallBack();
    StepFor(2);
    EXPECT_FALSE(loop().isInitGame);
    EXPECT_EQ(Kinds(), "F C");
  }
}

TEST_F(LevelSceneTest, TheGiftVideoPaysOneColourBombOnceAndRemovesTheBubble) {
  Open(Plain());
  ASSERT_TRUE(RunTo(Point::Playable));
  AdsSdkMgr& ads = eng().CreateObject("AdsSdkMgr").AddComponent<AdsSdkMgr>();
  GameSceneFX& fx = eng().CreateObject("GameSceneFX").AddComponent<GameSceneFX>();
  fx.adsObj = &eng().CreateObject("adsObj");
  ads.ShowRewardVideo(EMAdLocaltion::gameads);
  // The payout shuts the gate, which is how the test sees the moment it comes; 120 frames bound
  // the wait.
  for (int i = 0; i < 120 && loop().isInitGame; ++i) Step();
  ASSERT_FALSE(loop().isInitGame) << "the video paid nothing";
  const double paid = eng().clock().time();
  const double opened = GateOpens();
  EXPECT_EQ(Kinds(), "C");
  // No gravity step comes first, unlike at the level's start: 0.4 s to the special, then 0.6 s to
  // the opening, 1.0 s in all.
  EXPECT_NEAR(placed().back().time, paid + 0.4, 2.5 * kFrame);
  EXPECT_NEAR(opened, paid + 1.0, 2.5 * kFrame);
  EXPECT_FALSE(fx.adsObj);
  // A repeated payout, or a second video of the same gift, places nothing.
  ads.OnRewardVideoRewardCallback(EMADPlatform::zovana);
  EXPECT_TRUE(loop().isInitGame);
  ads.ShowRewardVideo(EMAdLocaltion::gameads);
  // Lasts the whole video plus 1.5 s, longer than the 1.0 s a payout takes, so a second bomb would
  // have landed by now.
  StepFor(AdsSdkMgr::kVideoSeconds + 1.5);
  EXPECT_TRUE(loop().isInitGame);
  EXPECT_EQ(Kinds(), "C");
}

TEST_F(LevelSceneTest, PlayTimeCountsOnlyFramesWithNoMoveLeft) {
  Open(Plain());
  ASSERT_TRUE(RunTo(Point::Playable));
  StepFor(1);
  EXPECT_EQ(scene().fPlayTime, 0);
  // LevelManage holds the count and RefreshMove carries it to the scene. With 20 moves at the
  // start and none left, 20 are reported as used, and from here the frames add to fPlayTime.
  LevelManage::Instance().iMove = 0;
  scene().RefreshMove(true);
  EXPECT_EQ(scene().iAliyunUseMoveNum, 20);
  StepFor(0.5);
  EXPECT_NEAR(scene().fPlayTime, 0.5, 1.5 * kFrame);
}

TEST_F(LevelSceneTest, AnInterstitialIsShownFromTheNinthLevelUnlessAdvertsAreRemoved) {
  AdsSdkMgr& ads = eng().CreateObject("AdsSdkMgr").AddComponent<AdsSdkMgr>();
  // SetUserLevel takes the levels passed, so the level to play is one higher: 7 is the last value
  // without an interstitial and 8 the first with one.
  user.SetUserLevel(7);  // level 8 to play
  ads.ShowInterstitial(EMAdLocaltion::InterstitialFail);
  EXPECT_TRUE(ads.Interstitials().empty());
  user.SetUserLevel(8);
  ads.ShowInterstitial(EMAdLocaltion::InterstitialQuit);
  EXPECT_EQ(ads.Interstitials(), std::vector<EMAdLocaltion>{EMAdLocaltion::InterstitialQuit});
  user.SetNoADS();
  ads.ShowInterstitial(EMAdLocaltion::InterstitialWin);
  // Still the one shown before the purchase: the third request added nothing.
  EXPECT_EQ(ads.Interstitials().size(), 1u);
  // Placements travel by name and are numbered by position.
  for (auto [number, name] : {std::pair{2, "playgamebooster"},
                              {4, "buymoves"},
                              {16, "winpropproplife"},
                              {17, "adswindows1_1"},
                              {26, "gameads"},
                              {29, "InterstitialWin"},
                              {32, "none"}})
    EXPECT_EQ(ToString(static_cast<EMAdLocaltion>(number)), name);
}

}  // namespace
