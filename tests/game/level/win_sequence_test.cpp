// The win sequence in the level scene as shipped: the celebration and its close, the win's interstitial, the
// settle check, the bonus phase (moves left scored and turned into line specials, the firing scans, the settle
// loop), the skip button and the final stars.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/ui/Graphic.h"
#include "game/board/Candy.h"
#include "game/board/LevelManage.h"
#include "game/framework/audio/AudioAsset.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneProp.h"
#include "game/level/GameSceneRole.h"
#include "game/level/TipWinWindow.h"
#include "game/sdk/AdsSdkMgr.h"
#include "tests/support/LevelScene.h"

namespace {

using testsupport::BoardLayout;
using testsupport::kFrame;
using testsupport::kPlain;
using Point = testsupport::LevelPoint;

class WinSequenceTest : public testsupport::LevelSceneFixture {
 protected:
  UserData& user = UserData::Instance();

  GameScene& Playable(const std::string& obj = kPlain, int moves = 20, int passed = 0) {
    user.SetUserLevel(passed);  // a win window passes the level
    BoardLayout layout;
    layout.level = passed + 1;
    layout.obj = obj;
    layout.moves = moves;
    Open(layout);
    // The scene's neighbours the win reaches: the mascot and the booster bar.
    eng().CreateObject("GameSceneRole").AddComponent<GameSceneRole>();
    eng().CreateObject("GameSceneProp").AddComponent<GameSceneProp>();
    EXPECT_TRUE(RunTo(Point::Playable));
    return scene();
  }
  // Steps until the win window opens (at most a simulated minute); false when it does not.
  bool RunToWinWindow() {
    for (int i = 0; i < 3600; ++i) {
      if (TopWindow() == "WinWindow") return true;
      Step();
    }
    ADD_FAILURE() << "no win window within a minute:\n" << PrintBoard();
    return false;
  }
  // Steps until the skip button shows; the time it did.
  double RunToBonus() {
    for (int i = 0; i < 3600 && !scene().WinContinueBtn->activeSelf(); ++i) Step();
    EXPECT_TRUE(scene().WinContinueBtn->activeSelf());
    return eng().clock().time();
  }
  std::vector<Candy*> Candies() const {
    std::vector<Candy*> out;
    const GameManage* b = GameManage::Instance();
    for (int r = 0; r < b->CandyObjArray.rows(); ++r)
      for (int c = 0; c < b->CandyObjArray.cols(); ++c)
        if (Candy* piece = b->GetCandy(r, c)) out.push_back(piece);
    return out;
  }
  int SpecialsOnBoard() const {
    int n = 0;
    for (const Candy* piece : Candies()) n += piece->nowSkillType != SkillType::None ? 1 : 0;
    return n;
  }
  void NoMovesLeft() {
    LevelManage::Instance().iMove = 0;
    scene().iMoveNum = 0;
  }
};

TEST_F(WinSequenceTest, TheWinOpensTheCelebrationOnceAndTheMascotsFirstCompletedClipClosesIt) {
  GameScene& s = Playable();
  const int wins = RecordManager::GetIntRecord("ShuShu", "game_win_times", 0);
  const int cheers = SoundCount("cheer");
  ClearLogs();
  const double won = eng().clock().time();
  s.GameWin();
  s.GameWin();
  EXPECT_TRUE(s.isWin);
  EXPECT_EQ(CountLogged("GameScene::GameWin()"), 1);
  EXPECT_EQ(s.bgmAA->playState, AudioPlayState::Stop);
  ASSERT_EQ(TopWindow(), "TipWinWindow");
  auto* tip = static_cast<TipWinWindow*>(UIManager::GetUI("TipWinWindow"));
  EXPECT_EQ(SoundCount("cheer"), cheers + 1);
  EXPECT_TRUE(tip->yanhuaObj);
  StepFor(0.35);
  EXPECT_NEAR(tip->maskImage->alpha(), 0.8f, 1e-4);
  StepFor(0.8 - 0.35 - 2 * kFrame);
  EXPECT_FALSE(tip->roleObj) << "the mascot comes at 0.8 s";
  StepFor(3 * kFrame);
  ASSERT_TRUE(tip->roleObj);
  // Closed by the clip's first completion (1.8 s in the manifest); only then does the win count.
  while (TopWindow() == "TipWinWindow" && eng().clock().time() < won + 5) Step();
  EXPECT_NEAR(eng().clock().time(), won + 0.8 + 1.8, 4 * kFrame);
  EXPECT_FALSE(tip->roleObj);
  EXPECT_FALSE(tip->yanhuaObj);
  EXPECT_EQ(RecordManager::GetIntRecord("ShuShu", "game_win_times", 0), wins + 1);
  EXPECT_EQ(Count("GameSceneRole::PlayAnim succeed static"), 1);
  ASSERT_TRUE(RunToWinWindow());
  // The close hands over once: a second end does not count again.
  s.TipWinEnd();
  EXPECT_EQ(RecordManager::GetIntRecord("ShuShu", "game_win_times", 0), wins + 1);
}

TEST_F(WinSequenceTest, ALevelLostOrQuitCannotStillWin) {
  GameScene& s = Playable();
  s.isLose = true;
  s.GameWin();
  EXPECT_FALSE(s.isWin);
  EXPECT_EQ(NormalWindows(), 0);
}

TEST_F(WinSequenceTest, TheWinsInterstitialIsShownAndOneThatThrowsIsLoggedWhileTheSequenceGoesOn) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    GameScene& s = Playable(kPlain, 20, 9);  // interstitials are due
    AdsSdkMgr& ads = eng().CreateObject("AdsSdkMgr").AddComponent<AdsSdkMgr>();
    if (fails) ads.FailInterstitials("no network");
    ClearLogs();
    s.GameWin();
    ASSERT_TRUE(RunToWinWindow());
    EXPECT_EQ(Logged("Exception AdsSdkMgr.Instance.ShowInterstitial no network"), fails);
    EXPECT_EQ(ads.Interstitials(),
              fails ? std::vector<EMAdLocaltion>{} : std::vector<EMAdLocaltion>{EMAdLocaltion::InterstitialWin});
    UIManager::CloseUIWindow("WinWindow", false);
  }
}

TEST_F(WinSequenceTest, TheSettleCheckLooksEveryFifthOfASecondAndGivesUpAfterThirtySeconds) {
  struct Case {
    float hold;    // the board stays busy this long
    double bonus;  // when the bonus starts, after the celebration
    bool gaveUp;
  };
  for (const Case c : {Case{0, 0.1, false}, Case{1, 1.1, false}, Case{100, 30.1, true}}) {
    SCOPED_TRACE(c.hold);
    GameScene& s = Playable();
    s.isWin = true;  // won, its celebration already over
    board().SetDelayTime(c.hold);
    ClearLogs();
    const double start = eng().clock().time();
    s.TipWinEnd();
    const double bonus = RunToBonus();
    EXPECT_NEAR(bonus - start, c.bonus, 1.5 * kFrame);
    EXPECT_EQ(Logged("the board did not settle in 30 s"), c.gaveUp);
    ASSERT_TRUE(RunToWinWindow());
    UIManager::CloseUIWindow("WinWindow", false);
  }
}

TEST_F(WinSequenceTest, EveryMoveLeftIsWorth3120SkippedOrNotAndASkipConvertsAtMostOneMoreMove) {
  struct Case {
    bool candidates;  // plain candies to convert
    bool skip;        // pressed as the skip button shows
    int specials;     // converted and left on the board at the end
  };
  for (const Case c : {Case{false, false, 0}, Case{false, true, 0}, Case{true, true, 2}}) {
    SCOPED_TRACE(testing::Message() << c.candidates << c.skip);
    GameScene& s = Playable(kPlain, 7);
    if (!c.candidates)
      for (Candy* piece : Candies()) piece->isWinRandomCandy = true;
    const int before = s.toScore;
    s.GameWin();
    RunToBonus();
    if (c.skip) s.WinContinue();
    EXPECT_FALSE(s.WinContinueBtn->activeSelf() && c.skip);
    ASSERT_TRUE(RunToWinWindow());
    EXPECT_EQ(SpecialsOnBoard(), c.specials);
    if (c.skip || !c.candidates) {
      EXPECT_EQ(s.toScore, before + 7 * 3120 + 120 * c.specials);
    }
    EXPECT_EQ(s.iAliyunUseMoveNum, s.iAliyunMoveNum - 7);
    EXPECT_FALSE(s.WinContinueBtn->activeSelf());
    UIManager::CloseUIWindow("WinWindow", false);
  }
}

TEST_F(WinSequenceTest, AWholeBonusConvertsEachMoveOnceFiresEverySpecialAndLeavesNone) {
  GameScene& s = Playable(kPlain, 5);
  const int before = s.toScore;
  s.GameWin();
  ASSERT_TRUE(RunToWinWindow());
  EXPECT_TRUE(s.isWinEnd);
  EXPECT_EQ(SpecialsOnBoard(), 0);
  EXPECT_EQ(s.iMoveNum, 0);
  EXPECT_EQ(s.moveText->text(), "0");
  // Five conversions (line specials) on five different candies, then their firing scores on top.
  int lines = 0;
  for (const auto& p : placed()) lines += p.type == SkillType::SkillH || p.type == SkillType::SkillV ? 1 : 0;
  EXPECT_GE(lines, 5);
  EXPECT_GT(s.toScore, before + 5 * 3120);
}

TEST_F(WinSequenceTest, WithNoMovesTheScansFireEveryHorizontalThenEveryVerticalThenTheRest) {
  // A V in the bottom row, an H above it and a T near the top (preset codes: 1 H, 2 V, 3 T, 4 F), apart so that none
  // fires another.
  GameScene& s = Playable(
      "A B C D A B\n"
      "C D A#1#3 B C D\n"
      "A B C D A B\n"
      "C D A B C D#1#1\n"
      "A#1#2 B C D A B\n",
      20);
  NoMovesLeft();
  std::map<SkillType, engine::Handle<Candy>> specials;
  for (Candy* piece : Candies())
    if (piece->nowSkillType != SkillType::None) specials[piece->nowSkillType] = piece;
  ASSERT_EQ(specials.size(), 3u);
  s.GameWin();
  // When the skip button shows, and when each special starts its removal.
  double bonus = -1;
  std::map<SkillType, double> fired;
  for (int i = 0; i < 1200 && fired.size() < 3; ++i) {
    Step();
    if (bonus < 0 && s.WinContinueBtn->activeSelf()) bonus = eng().clock().time();
    for (auto& [type, piece] : specials)
      if (!fired.count(type) && (!piece || piece->state != CandyState::None || piece->nowSkillType != type))
        fired[type] = eng().clock().time();
  }
  ASSERT_EQ(fired.size(), 3u);
  EXPECT_EQ(s.iMoveNum, 0);
  EXPECT_EQ(fired[SkillType::SkillH], bonus) << "the scans start at once";
  EXPECT_GE(fired[SkillType::SkillV], fired[SkillType::SkillH] + 0.1 - kFrame);
  EXPECT_GE(fired[SkillType::SkillT], fired[SkillType::SkillV] + 0.1 - kFrame);
  ASSERT_TRUE(RunToWinWindow());
  EXPECT_EQ(SpecialsOnBoard(), 0);
  EXPECT_TRUE(s.isWinEnd);
}

TEST_F(WinSequenceTest, ASkipBeforeTheScansLeavesTheSpecialsWorth120Each) {
  GameScene& s = Playable(
      "A#1#2 B C D\n"
      "C D A B\n"
      "A B C#1#3 D\n"
      "C D A B#1#4\n",
      20);
  NoMovesLeft();
  const int before = s.toScore;
  s.GameWin();
  s.WinContinue();
  ASSERT_TRUE(RunToWinWindow());
  EXPECT_EQ(SpecialsOnBoard(), 3);
  EXPECT_EQ(s.toScore, before + 3 * 120);
  EXPECT_FALSE(s.isWinEnd);
}

TEST_F(WinSequenceTest, TheCandidateIsAnIdlePlainCandyNeverChosenTwice) {
  // Four plain candies; a special and a piece of no colour are never candidates.
  GameScene& s = Playable("A A B#1#2\nC S1 A\n");
  std::set<const Candy*> picked;
  for (int i = 0; i < 4; ++i) {
    const Candy* candy = s.GetWinRandomCandy();
    ASSERT_TRUE(candy);
    EXPECT_TRUE(candy->key == "A" || candy->key == "C") << candy->key;
    EXPECT_TRUE(picked.insert(candy).second) << "chosen twice";
  }
  EXPECT_EQ(s.GetWinRandomCandy(), nullptr);
  EXPECT_TRUE(s.randomCandyList.empty());
}

TEST_F(WinSequenceTest, TheFinalStarsComeFromTheScoreAndAScoreAtAThresholdEarnsIt) {
  struct Case {
    int score, before, stars;
  };
  GameScene& s = Playable();
  for (const Case c : {Case{999, 0, 0}, Case{999, 1, 1}, Case{1000, 0, 1}, Case{1999, 0, 1}, Case{2000, 1, 2},
                       Case{3000, 0, 3}, Case{5000, 2, 3}}) {
    s.toScore = c.score;
    user.nowStar = c.before;
    s.PlayWin();
    EXPECT_EQ(user.nowStar, c.stars) << c.score << " from " << c.before;
    EXPECT_EQ(TopWindow(), "WinWindow");
    UIManager::CloseUIWindow("WinWindow", false);
  }
}

}  // namespace
