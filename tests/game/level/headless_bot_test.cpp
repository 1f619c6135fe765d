// The headless bot's end of a level: the win is the landing that calls GameWin, a complete target that never
// wins is a stuck level, and out of moves it refuses the offer and loses once the retry window opens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/HeadlessPlay.h"
#include "game/board/LevelManage.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "tests/support/LevelScene.h"

namespace {

using testsupport::BoardLayout;
using Point = testsupport::LevelPoint;

// Drives a bot in the live scene. The end of the level is set up by hand, by writing the counters
// and calling GameWin or GameOver, so no moves have to be played. The bot gets its turn after the
// scene's step in each frame, and a result other than None ends the loop.
class HeadlessBotTest : public testsupport::LevelSceneFixture {
 protected:
  // A collect-count level (type 5) whose count is already met, though nothing has landed or won.
  void OpenWithTheTargetMet() {
    BoardLayout layout;
    layout.obj =
        "C D C D\n"
        "A B A A\n"
        "D C D C\n";
    layout.levelType = 5;
    Open(layout);
    ASSERT_TRUE(RunTo(Point::Playable));
    // Writing the counter makes GetGameWinByChange true without GameWin having run, which is the
    // state a bot must not take for a win.
    scene().iTargetNum = scene().iTargetMaxCount;
    ASSERT_TRUE(scene().GetGameWinByChange());
    bot.print = [this](const std::string& line) { lines.push_back(line); };
  }
  // Here n is an upper bound, as the loop stops on the first frame that gives a result.
  void Frames(int n) {
    for (int i = 0; i < n && bot.result() == PlayResult::None; ++i) {
      Step();
      bot.AfterFrame();
    }
  }

  LevelBot bot{eng(), PlayPolicy::Hint, 1};
  std::vector<std::string> lines;
};

TEST_F(HeadlessBotTest, ACompleteTargetWithoutTheWinIsStuckAfterTenSecondsAndPrintsTheBoard) {
  OpenWithTheTargetMet();
  // The two calls bracket the limit: still None ten frames before it, Stuck at most ten frames
  // after it.
  Frames(LevelBot::kWinWaitFrames - 10);
  EXPECT_EQ(bot.result(), PlayResult::None) << "the last icons may still be flying";
  EXPECT_TRUE(bot.moves().empty()) << "no move is made while the win is awaited";
  Frames(20);
  EXPECT_EQ(bot.result(), PlayResult::Stuck);
  // The board is printed just before the result, so two lines must exist before size() - 2 is used
  // as an index.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[lines.size() - 2].starts_with("board ")) << lines[lines.size() - 2];
  EXPECT_TRUE(lines.back().starts_with("result stuck: target complete but no win within 10 s")) << lines.back();
}

TEST_F(HeadlessBotTest, TheWinIsTheGameWinNotTheCountAndEndsWhenTheWinWindowOpens) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    UIManager::CloseAllUI(false);  // as the loading scene does between levels
    UserData::Instance().SetUserLevel(0);
    OpenWithTheTargetMet();
    // A new player per pass starts with no result. The fixture's own bot is not stepped in this
    // test.
    LevelBot player(eng(), PlayPolicy::Hint, 1);
    std::vector<std::string> printed;
    player.print = [&](const std::string& line) { printed.push_back(line); };
    player.skipBonus = skip;
    auto frames = [&](int n) {
      for (int i = 0; i < n && player.result() == PlayResult::None; ++i) {
        Step();
        player.AfterFrame();
      }
    };
    frames(60);
    EXPECT_EQ(player.result(), PlayResult::None);
    // Read before GameWin, so the expected text holds the count at the win even if the bonus
    // changes iMoveNum later.
    const int movesLeft = scene().iMoveNum;
    scene().GameWin();
    frames(5);
    EXPECT_EQ(player.result(), PlayResult::None) << "the celebration and the bonus come first";
    frames(LevelBot::kSettleCapFrames);
    EXPECT_EQ(player.result(), PlayResult::Win);
    EXPECT_EQ(TopWindow(), "WinWindow");
    // The flag follows skipBonus: set when the bonus is skipped, still false when it is played
    // out.
    EXPECT_EQ(scene().clickWinContinue, skip);
    // The moves left at the win, the final score and stars.
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), "result win: target complete | moves left " + std::to_string(movesLeft) + " | score " +
                                  std::to_string(scene().toScore) + " | stars " +
                                  std::to_string(UserData::Instance().nowStar));
  }
}

TEST_F(HeadlessBotTest, OutOfMovesItClosesTheOfferUnboughtAndLosesWhenTheRetryWindowOpens) {
  for (int streak : {0, 3}) {
    SCOPED_TRACE(streak);
    // Saved before Open so the level starts with the streak in place. With 0 or 3 the offer and
    // the loss must come out the same.
    RecordManager::SaveRecord("UserData", "NowWinningStreak", streak);
    BoardLayout layout;
    layout.obj =
        "A B C D\n"
        "C D A B\n"
        "A B C D\n";
    Open(layout);
    ASSERT_TRUE(RunTo(Point::Playable));
    LevelBot lose{eng(), PlayPolicy::Hint, 1};
    lose.print = [this](const std::string& line) { lines.push_back(line); };
    LevelManage::Instance().iMove = 0;
    scene().RefreshMove(false);
    scene().GameOver();
    bool offered = false;
    for (int i = 0; i < 600 && lose.result() == PlayResult::None; ++i) {
      Step();
      // Looked up between the step and the bot's turn, because the bot may close the offer in
      // AfterFrame and a later look would miss it.
      offered |= UIManager::GetUI("BuyMoveWindow") != nullptr;
      lose.AfterFrame();
      if (lose.result() == PlayResult::None) {
        // As long as there is no result the retry window must be absent, which ties the loss to
        // the frame in which that window first shows.
        EXPECT_FALSE(UIManager::GetUI("RePlayWindow"));
      }
    }
    EXPECT_TRUE(offered);
    EXPECT_EQ(lose.result(), PlayResult::Lose);
    EXPECT_TRUE(scene().isLose);
    EXPECT_EQ(scene().buyMoveNum, 0) << "nothing bought";
    EXPECT_TRUE(lines.back().starts_with("result lose: out of moves")) << lines.back();
    // Clears the windows left by this loss before the next streak opens its own level.
    UIManager::CloseAllUI(false);
  }
}

}  // namespace
