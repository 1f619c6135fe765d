// The end of a level without a win: the out-of-moves offer (its buttons and prices by purchase, the coin and
// video purchases, the streak warning, the loss when it closes unbought), the quit windows, the retry window
// that follows a loss, and a level that ends once.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/HeadlessPlay.h"
#include "game/app/WindowPresses.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyGameManage.h"
#include "game/board/LevelManage.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UISystemEvent.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/BuyMoveWindow.h"
#include "game/level/BuyPropWindow.h"
#include "game/level/ExitGameLianshengWindow.h"
#include "game/level/ExitGameWindow.h"
#include "game/level/GameScene.h"
#include "game/meta/RewardManager.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"
#include "tests/support/LevelScene.h"

namespace {

using testsupport::BoardLayout;
using testsupport::kPlain;
using Point = testsupport::LevelPoint;

// Ends levels without a win and checks what the player sees, pays and loses, and what gets logged.
// Start writes the streak record, opens a level of 20 moves and adds a new advert service;
// OutOfMoves then empties the move count and returns the opened offer. From there the tests press
// window buttons by name and step through the slides, comparing the scene's flags, the coins, the
// streak and the log lines. Records and logs outlive a single level, so tests that play several
// rounds clean or set the records they depend on and compare log sizes with a count taken earlier.
class LevelLossTest : public testsupport::LevelSceneFixture {
 protected:
  UserData& user = UserData::Instance();

  void SetUp() override {
    eng().app().platform = engine::PlatformKind::Android;
    user.SetUserLevel(20);  // interstitials are due
  }
  // A level on its way: 20 moves, playable, with the advert service.
  void Start(int streak = 0) {
    // Cleared first, so that a level that fails to open does not leave the previous round's
    // service in use.
    ads_ = nullptr;
    // The streak and the difficult flag go in before the level opens, so a caller has to set
    // isDifficultLevel before it calls Start.
    RecordManager::SaveRecord("UserData", "NowWinningStreak", streak);
    BoardLayout layout;
    layout.obj = kPlain;
    layout.moves = 20;
    layout.difficult = UserDataDifficult::Instance().isDifficultLevel;
    Open(layout);
    ASSERT_TRUE(RunTo(Point::Playable));
    ads_ = &eng().CreateObject("AdsSdkMgr").AddComponent<AdsSdkMgr>();
  }
  // Out of moves: the offer opens and finishes its entry.
  BuyMoveWindow& OutOfMoves() {
    // Writing the count spends no move on the board; the refresh and GameOver then have to be
    // called by hand.
    LevelManage::Instance().iMove = 0;
    scene().RefreshMove(false);
    scene().GameOver();
    StepFor(0.1);
    auto* w = dynamic_cast<BuyMoveWindow*>(UIManager::GetUI("BuyMoveWindow"));
    // It throws because a fatal assertion cannot be used in a function that returns a value; the
    // test framework reports the exception as a failure.
    if (!w || w->windowStatus != UIWindowBase::WindowStatus::Open) throw std::runtime_error("no offer");
    return *w;
  }
  // The lookup's result is used unchecked, so the name must be that of a press that can be found
  // at that moment.
  PressResult Press(const std::string& name) { return TapWindowPress(*FindWindowPress(name)); }
  AdsSdkMgr& ads() { return *ads_; }
  static const std::vector<AliyunLog::LevelLine>& Lines() { return AliyunLog::Instance().LevelLogs(); }
  // Counts over the whole log, not just the current level's part of it.
  static int LinesOf(EMLevelState state) {
    int n = 0;
    for (const auto& l : Lines()) n += l.state == state;
    return n;
  }
  static bool Active(const engine::Handle<engine::GameObject>& o) { return o && o->activeSelf(); }

 private:
  AdsSdkMgr* ads_ = nullptr;
};

TEST_F(LevelLossTest, TheOfferShowsTheVideoFirstThenCoinsAtTheCappedPrice) {
  // bought is the number of purchases already made in this level, and coins tells which of the two
  // buttons must show. info3 and info4 end the sentence of the offer.
  struct Case {
    int bought;
    bool noAdsAndThreeVideos;
    bool coins;
    const char *price, *info3, *info4;
  };
  // The price is 800 plus 200 for each earlier purchase, up to 1600: after 3 it is 1400, after 4
  // it is 1600, and after 5 it would be 1800 but stays. A first offer is for a video, unless the
  // player has no-ads and has used three videos.
  const Case cases[] = {
      {0, false, false, "800", "Moves", ""},
      {0, true, true, "800", "Moves", ""},
      {1, false, true, "1000", "Moves + ", "Booster"},
      {2, false, true, "1200", "Moves + ", "Boosters"},
      {3, false, true, "1400", "Moves + ", "Boosters"},
      {4, false, true, "1600", "Moves + ", "Boosters"},
      // From the sixth purchase the price stays at 1600, shown and charged alike.
      {5, false, true, "1600", "Moves + ", "Boosters"},
      {9, false, true, "1600", "Moves + ", "Boosters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bought);
    // The no-ads record would otherwise carry over from the second case into those after it.
    RecordManager::CleanRecord(UserData::kNoADSTable);
    if (c.noAdsAndThreeVideos) {
      user.SetNoADS();
      for (int k = 0; k < 3; ++k) user.AddBuyMoveADNum();
    }
    Start();
    // Set between the start and the offer, because the window takes its price, text and picture
    // from it on opening.
    scene().buyMoveNum = c.bought;
    const size_t ads = AliyunLog::Instance().AdsLogs().size();
    BuyMoveWindow& w = OutOfMoves();
    EXPECT_EQ(Active(w.MainBtn), c.coins);
    EXPECT_EQ(Active(w.AdBtn), !c.coins);
    // Showing the video button writes one advert line; an offer for coins writes none.
    EXPECT_EQ(AliyunLog::Instance().AdsLogs().size(), ads + (c.coins ? 0 : 1));
    EXPECT_EQ(w.goldNumText->text(), c.price);
    // The sentence is spread over four texts, so they are joined: after one purchase it reads "Add
    // 5 Moves + Booster".
    EXPECT_EQ(w.BuyMove_info->text() + w.BuyMove_info2->text() + w.BuyMove_info3->text() + w.BuyMove_info4->text(),
              std::string("Add 5 ") + c.info3 + c.info4);
    // The offer picture is the purchase's, the last one from then on.
    EXPECT_EQ(w.PropImage->sprite(), w.buyMoveSprite[std::min<size_t>(c.bought, w.buyMoveSprite.size() - 1)]);
    // The player gets exactly the price on the button. A lower charge would leave coins over, and
    // a higher one could not be paid.
    user.SetUserGold(c.coins ? std::stoi(c.price) : 0);
    if (c.coins) {
      ASSERT_EQ(Press("BuyMoveWindow.OnClickBuyMove"), PressResult::Tapped);
      EXPECT_EQ(user.GetUserGold(), 0) << "shown and charged differ";
    }
    UIManager::CloseAllUI(false);
  }
}

TEST_F(LevelLossTest, CoinsBuyFiveMovesAndThePurchaseIsNeverALoss) {
  Start();
  // One earlier purchase makes the price 1000, so the 999 coins below are one short.
  scene().buyMoveNum = 1;
  BuyMoveWindow& w = OutOfMoves();
  // Short of coins: the shop opens above and nothing is taken.
  user.SetUserGold(999);
  ASSERT_EQ(Press("BuyMoveWindow.OnClickBuyMove"), PressResult::Tapped);
  StepFor(0.5);
  EXPECT_EQ(TopWindow(), "GameShopWindow");
  EXPECT_EQ(user.GetUserGold(), 999);
  EXPECT_EQ(scene().buyMoveNum, 1);
  // The offer is only inactive while the shop covers it; the same window comes back when the shop
  // closes, which is why w stays in use.
  EXPECT_FALSE(w.gameObject().activeSelf()) << "slid out under the shop";
  UIManager::CloseUIWindow("GameShopWindow");
  StepFor(0.6);
  EXPECT_EQ(TopWindow(), "BuyMoveWindow");
  EXPECT_TRUE(w.gameObject().activeSelf());

  user.SetUserGold(1000);
  const size_t goods = AliyunLog::Instance().PropLogs().size();
  ASSERT_EQ(Press("BuyMoveWindow.OnClickBuyMove"), PressResult::Tapped);
  EXPECT_EQ(user.GetUserGold(), 0);
  EXPECT_EQ(LevelManage::Instance().iMove, 5);
  EXPECT_EQ(scene().buyMoveNum, 2);
  // Despite the name this holds the coins spent on moves, 1000, and not the number of purchases.
  EXPECT_EQ(scene().buyMoveNumByCoin, 1000);
  EXPECT_EQ(scene().iGameConsumeCoinNum, 1000);
  ASSERT_EQ(AliyunLog::Instance().PropLogs().size(), goods + 1);
  EXPECT_EQ(AliyunLog::Instance().PropLogs().back(),
            (AliyunLog::PropCall{EMPropsGetLocaltion::none, EMUsePropLocaltion::buymove, 8, 1000, false}));
  // A second charge of the same offer takes nothing.
  user.SetUserGold(5000);
  // With two purchases made, the next price would be 1200, so 5000 coins rule out a refusal for
  // lack of money. Both the direct call and the button's handler are tried.
  EXPECT_FALSE(RewardManager::BuyMove());
  w.OnClickBuyMove();
  EXPECT_EQ(user.GetUserGold(), 5000);
  // Time for the offer to slide out: its closing is what brings the loss when nothing was bought,
  // and here it must not.
  StepFor(1);
  EXPECT_EQ(NormalWindows(), 0);
  EXPECT_FALSE(scene().isLose);
  EXPECT_EQ(LinesOf(EMLevelState::fail), 0);
  EXPECT_TRUE(ads().Interstitials().empty());
  EXPECT_EQ(user.GetNowWinningStreak(), 0);
}

TEST_F(LevelLossTest, AVideoBuysTheMovesOnceEvenWithAnotherWindowOnTop) {
  // No-ads alone does not take the video away; with none used yet, the offer still has its button.
  user.SetNoADS();
  Start(2);
  BuyMoveWindow& w = OutOfMoves();
  ASSERT_EQ(Press("BuyMoveWindow.OnClickADBuyMove"), PressResult::Tapped);
  ASSERT_TRUE(ads().IsPlayingVideo());
  // The shop opened above while the video plays.
  UIManager::OpenUIWindow("GameShopWindow");
  // The payout arrives while the shop is the top window, so it has to reach an offer that lies
  // beneath.
  StepFor(AdsSdkMgr::kVideoSeconds + 0.1);
  EXPECT_EQ(LevelManage::Instance().iMove, 5);
  EXPECT_EQ(scene().buyMoveNumByAD, 1);
  EXPECT_EQ(user.GetBuyMoveADNum(), 1);
  EXPECT_TRUE(w.isBuyMove);
  EXPECT_FALSE(UIManager::GetIsExits(w));
  // A repeated payout adds nothing, and is not counted.
  ads().OnRewardVideoRewardCallback(EMADPlatform::zovana);
  // The callback was just called by hand a second time, with the offer already paid and closed.
  EXPECT_EQ(scene().buyMoveNum, 1);
  EXPECT_EQ(user.GetBuyMoveADNum(), 1);
  UIManager::CloseUIWindow("GameShopWindow", false);
  StepFor(1);
  EXPECT_FALSE(scene().isLose);
  EXPECT_EQ(user.GetNowWinningStreak(), 2);
  EXPECT_EQ(NormalWindows(), 0);
}

TEST_F(LevelLossTest, ClosingUnboughtLosesAfterOneTapOrAfterTheStreakWarning) {
  for (int streak : {0, 2}) {
    SCOPED_TRACE(streak);
    Start(streak);
    // What had happened when the retry window opened.
    struct Seen {
      // Starts with values a real loss would not leave: if the listener never ran, the checks for
      // one interstitial and a streak of 0 would fail.
      size_t interstitials = 0;
      int streak = -1;
      size_t lines = 0;
    } seen;
    const size_t lines = Lines().size();
    const int loses = user.GetGameLoseNum();
    // Taking the values as the retry window opens shows the order: the interstitial and the
    // streak's reset come before it, the fail line after it.
    const int listener =
        UISystemEvent::RegisterAllUIEvent(UIEvent::OnOpen, [&](UIWindowBase& opened, const ObjectArray&) {
          if (opened.UIName() != "RePlayWindow") return;
          seen = {ads().Interstitials().size(), user.GetNowWinningStreak(), Lines().size()};
        });
    BuyMoveWindow& w = OutOfMoves();
    ASSERT_EQ(Press("BuyMoveWindow.OnClickClose"), PressResult::Tapped);
    // With a streak the first tap only swaps the pages, the offer moving out to 1200 and the
    // warning in to 0. The window stays open and a second tap is needed to lose.
    if (streak > 0) {
      StepFor(0.6);
      EXPECT_TRUE(w.isClickClose);
      EXPECT_EQ(TopWindow(), "BuyMoveWindow");
      EXPECT_FLOAT_EQ(engine::RectOf(*w.buymove1).anchoredPosition().x, 1200);
      EXPECT_FLOAT_EQ(engine::RectOf(*w.buymove2).anchoredPosition().x, 0);
      EXPECT_EQ(w.PropImage2->sprite(), w.buyMoveSprite2[1]);
      EXPECT_FALSE(scene().isLose);
      ASSERT_EQ(Press("BuyMoveWindow.OnClickClose"), PressResult::Tapped);
    }
    // The two waits bracket the end of the slide, 0.05 s before it and 0.05 s after it.
    StepFor(w.moveTime - 0.05);
    EXPECT_FALSE(scene().isLose) << "the loss waits for the slide out";
    StepFor(0.1);
    EXPECT_TRUE(scene().isLose);
    EXPECT_FALSE(loop().isInitGame);
    EXPECT_EQ(TopWindow(), "RePlayWindow");
    EXPECT_EQ(seen.interstitials, 1u);
    EXPECT_EQ(ads().Interstitials().back(), EMAdLocaltion::InterstitialFail);
    EXPECT_EQ(seen.streak, 0);
    EXPECT_EQ(seen.lines, lines);
    ASSERT_EQ(Lines().size(), lines + 1);
    EXPECT_EQ(Lines().back().state, EMLevelState::fail);
    EXPECT_EQ(user.GetGameLoseNum(), loses + 1);
    EXPECT_EQ(scene().iAliyunUseMoveNum, scene().iAliyunMoveNum);
    // The listener refers to locals of this round, so it has to go before they do.
    UISystemEvent::RemoveAllUIEvent(UIEvent::OnOpen, listener);
    UIManager::CloseAllUI(false);
  }
}

TEST_F(LevelLossTest, QuittingAsksAgainOnlyForAStreakOutsideDifficultMode) {
  // Difficult mode differs twice: a streak of 3 brings no second question, and it is still 3 after
  // the quit. Outside it a streak of 1 is asked about and then lost.
  struct Case {
    int streak;
    bool difficult;
    bool asksAgain;
    int streakAfter;
  };
  for (const Case& c : {Case{0, false, false, 0}, Case{1, false, true, 0}, Case{3, true, false, 3}}) {
    SCOPED_TRACE(c.streak);
    // Set before Start, which copies it into the layout.
    UserDataDifficult::Instance().isDifficultLevel = c.difficult;
    Start(c.streak);
    UIManager::OpenUIWindow("ExitGameWindow");
    StepFor(0.5);
    auto& exit = dynamic_cast<ExitGameWindow&>(*UIManager::GetUI("ExitGameWindow"));
    EXPECT_EQ(exit.ExitGame_title->text(), "Quit Level?");
    ASSERT_EQ(Press("ExitGameWindow.OnClickQuit"), PressResult::Tapped);
    StepFor(0.5);
    if (c.asksAgain) {
      EXPECT_EQ(TopWindow(), "ExitGameLianshengWindow");
      EXPECT_FALSE(UIManager::GetIsExits(exit));
      EXPECT_FALSE(scene().isLose);
      ASSERT_EQ(Press("ExitGameLianshengWindow.OnClickQuit"), PressResult::Tapped);
      StepFor(0.5);
    }
    EXPECT_TRUE(scene().isLose);
    EXPECT_EQ(TopWindow(), "RePlayWindow");
    // The quitting window stays open under the retry window.
    EXPECT_EQ(NormalWindows(), 2);
    EXPECT_EQ(Lines().back().state, EMLevelState::pause_quit_quit);
    EXPECT_EQ(ads().Interstitials().back(), EMAdLocaltion::InterstitialQuit);
    EXPECT_EQ(user.GetNowWinningStreak(), c.streakAfter);
    // Landing icons win nothing after the quit, and the gate stays shut.
    scene().GameWin();
    EXPECT_FALSE(scene().isWin);
    EXPECT_FALSE(loop().isInitGame);
    // A second quit records nothing.
    const size_t lines = Lines().size();
    // The handler is called directly because the window now lies under the retry window. The
    // window differs by case: the streak window if it asked again, else the first one.
    if (c.asksAgain)
      dynamic_cast<ExitGameLianshengWindow&>(*UIManager::GetUI("ExitGameLianshengWindow")).OnClickQuit();
    else
      exit.OnClickQuit();
    EXPECT_EQ(Lines().size(), lines);
    EXPECT_EQ(ads().Interstitials().size(), 1u);
    // The flag belongs to a shared object and would leak into later tests.
    UserDataDifficult::Instance().isDifficultLevel = false;
    UIManager::CloseAllUI(false);
  }
}

TEST_F(LevelLossTest, ClosingTheStreakWindowKeepsTheLevelAsItWas) {
  struct Case {
    int streak;
    size_t picture;
  };
  // The pictures agree with the streak less one, held at the last index: 2 gives 1, while 7 would
  // give 6 and stays at 2.
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{7, 2}}) {
    SCOPED_TRACE(c.streak);
    Start(c.streak);
    // The board is kept as text, so a single changed piece would show up in the comparison after
    // the close.
    const std::string board = LevelBot::BoardText();
    const int moves = LevelManage::Instance().iMove;
    UIManager::OpenUIWindow("ExitGameLianshengWindow");
    StepFor(0.5);
    auto& w = dynamic_cast<ExitGameLianshengWindow&>(*UIManager::GetUI("ExitGameLianshengWindow"));
    EXPECT_EQ(w.PropImage->sprite(), w.lianshengSprite[c.picture]);
    ASSERT_EQ(Press("ExitGameLianshengWindow.OnClickClose"), PressResult::Tapped);
    StepFor(0.5);
    EXPECT_EQ(NormalWindows(), 0);
    EXPECT_FALSE(scene().isLose);
    EXPECT_TRUE(loop().isInitGame);
    EXPECT_EQ(LevelManage::Instance().iMove, moves);
    EXPECT_EQ(LevelBot::BoardText(), board);
    EXPECT_EQ(user.GetNowWinningStreak(), c.streak);
  }
}

TEST_F(LevelLossTest, AWonLevelIsNeverLostByAQuitOrAnUnboughtClose) {
  Start(1);
  // The flag is set without playing the win, so no win window gets in the way of the counts below.
  scene().isWin = true;
  UIManager::OpenUIWindow("ExitGameWindow");
  StepFor(0.5);
  ASSERT_EQ(Press("ExitGameWindow.OnClickQuit"), PressResult::Tapped);
  StepFor(0.5);
  EXPECT_EQ(NormalWindows(), 0) << "the quit only closes its window";
  UIManager::OpenUIWindow("ExitGameLianshengWindow");
  StepFor(0.5);
  ASSERT_EQ(Press("ExitGameLianshengWindow.OnClickQuit"), PressResult::Tapped);
  StepFor(0.5);
  EXPECT_EQ(NormalWindows(), 0);
  // An offer left open when the win came.
  UIManager::OpenUIWindow("BuyMoveWindow");
  StepFor(0.1);
  // Pressed twice, because a streak of 1 can put the warning between the first tap and the close.
  // The results are left unchecked; only the outcome below matters.
  Press("BuyMoveWindow.OnClickClose");
  StepFor(0.1);
  Press("BuyMoveWindow.OnClickClose");
  StepFor(1);
  EXPECT_FALSE(scene().isLose);
  EXPECT_EQ(NormalWindows(), 0);
  // No line of a loss or a quit may follow: the log is either empty or still ends with a level's
  // entry.
  EXPECT_TRUE(Lines().empty() || Lines().back().state == EMLevelState::enter);
  EXPECT_EQ(user.GetNowWinningStreak(), 1);
}

// Lost while the last move still resolves: the square it hit has fired once and shakes until the board is
// quiet. The gate shuts, yet the cascade plays out (the second firing, the fall) and the board comes to rest
// full; the loss takes no more swaps, not even with its windows closed.
TEST_F(LevelLossTest, ALossWhileTheBoardResolvesLetsItPlayOutButTakesNoSwap) {
  // Rows count from the bottom line of the text, so row 1 is "A A#1#4 D A" and its column 3 is the
  // A that gets dragged.
  BoardLayout layout;
  layout.obj =
      "B C D B\n"
      "C D B C\n"
      "A A#1#4 D A\n"
      "D B C D\n";
  layout.level = user.GetUserSelectLevel();
  Open(layout);
  ASSERT_TRUE(RunTo(Point::Playable));
  auto shaking = [&] {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (const Candy* p = board().GetCandy(r, c); p && p->state == CandyState::ShakeRemove) return true;
    return false;
  };
  // (1, 3) to the left lines up three A with the square.
  DragFrom(1, 3, {{-60, 0}});
  Release();
  // Stops at the first frame with a shaking piece, because the loss has to fall between the
  // square's two firings. The limit of 600 frames keeps a board that never gets there from hanging
  // the test.
  for (int i = 0; i < 600 && !shaking(); ++i) Step();
  ASSERT_TRUE(shaking()) << PrintBoard();
  const int score = scene().toScore;
  ASSERT_TRUE(scene().GameLose(EMLevelState::fail));
  EXPECT_FALSE(loop().isInitGame);
  // The board must come to rest although the gate is shut, so the cascade cannot depend on
  // isInitGame.
  ASSERT_TRUE(RunTo(Point::Still));
  EXPECT_GT(scene().toScore, score) << "the square's second firing";
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NE(board().GetCandy(r, c), nullptr) << r << ", " << c;

  UIManager::CloseAllUI(false);
  StepFor(0.5);
  const std::string before = LevelBot::BoardText();
  const int moves = LevelManage::Instance().iMove;
  // The board itself supplies a move that would match, so an unchanged board afterwards means the
  // swap was refused and not merely useless.
  ASSERT_TRUE(loop().ChekRemoveCandy());
  ASSERT_FALSE(loop().canRemoveCandy.empty());
  const Candy& to = *loop().canRemoveCandy[0][0];
  const Candy& from = *loop().canRemoveCandy[0][1];
  const engine::Vec2 a = ScreenOf(from.row, from.col), b = ScreenOf(to.row, to.col);
  // The offsets are relative to the starting piece, first half way and then all the way: from
  // (100, 200) to (160, 200) they are (30, 0) and (60, 0).
  DragFrom(from.row, from.col, {{(b.x - a.x) / 2, (b.y - a.y) / 2}, {b.x - a.x, b.y - a.y}});
  Release();
  StepFor(1);
  EXPECT_EQ(LevelManage::Instance().iMove, moves);
  EXPECT_EQ(LevelBot::BoardText(), before);
}

// The last move's end comes on a frame between a removal (its cell cleared, every piece idle) and the fall pass
// that refills it, which runs every other frame: the offer must wait for the refill, or the cascade would go on
// under it.
TEST_F(LevelLossTest, TheLastMoveEndsOnlyOnceTheFallHasFilledTheBoard) {
  Start();
  ASSERT_TRUE(RunTo(Point::Still));
  // GameOver is not called here; the scene has to notice the end of the moves by itself while it
  // is being stepped.
  LevelManage::Instance().iMove = 0;
  // Lines the test up with the alternating fall pass. Without this the next step might refill the
  // gap at once and prove nothing.
  for (int i = 0; i < 4 && !loop().checkStalemate; ++i) Step();
  ASSERT_TRUE(loop().checkStalemate) << "the fall pass ran in the last step, so the next one skips it";
  // Rows count from the bottom, so the highest index is the top row, and no piece lies above the
  // gap that would have to drop into it.
  const int top = board().CandyObjArray.rows() - 1;
  Candy* taken = board().GetCandy(top, 0);
  ASSERT_NE(taken, nullptr);
  // Hiding the piece and clearing its cell copies the state after a removal; the rest of the board
  // stays idle.
  taken->gameObject().SetActive(false);
  board().SetCandy(top, 0, nullptr);
  CandyChange::Instance().checkTrigger = true;
  // One step only: this is the frame in which the end check meets the gap.
  Step();
  EXPECT_EQ(UIManager::GetUI("BuyMoveWindow"), nullptr) << "opened with a cell still to fill";
  ASSERT_TRUE(RunTo(Point::Still));
  EXPECT_NE(board().GetCandy(top, 0), nullptr);
  EXPECT_NE(UIManager::GetUI("BuyMoveWindow"), nullptr) << "the offer once the board is full";
}

TEST_F(LevelLossTest, BoostersBoughtInALevelCountThere) {
  Start();
  // Exactly the 400 coins that the scene must later count as spent.
  user.SetUserGold(400);
  auto* w = dynamic_cast<BuyPropWindow*>(UIManager::OpenUIWindow("BuyPropWindow"));
  ASSERT_NE(w, nullptr);
  StepFor(0.5);
  // The number selects the booster, so the purchase has to appear under prop4 in the scene's own
  // count.
  w->InitBuyProp(4);
  w->BuyProp1();
  EXPECT_EQ(scene().dicBuyPropCount[EMProps::prop4], 1);
  EXPECT_EQ(scene().iGameConsumeCoinNum, 400);
}

}  // namespace
