/*
 * Drives the treasure-chest window through its openings and checks draws, card animation, rewards,
 * adverts and saved state. The first press of the open button draws three rewards and lets three
 * cards fly in turn; the next press claims and runs the end sequence. For star and level chests
 * that leads to a video offer: closing it credits the rewards, while a watched video credits them
 * and starts a second opening that ends without an offer. The limited chest is consumed once its
 * end sequence closes the window. Leaving the app during the offer keeps the chest and pays
 * nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/app/WindowPresses.h"
#include "game/framework/core/EngineLocal.h"
#include "game/gamedata/tables/DataConfigStarChest.h"
#include "game/map/LevelSceneEvent.h"
#include "game/map/LevelSceneFX.h"
#include "game/meta/TreasureChestWindow.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"
#include "tests/game/map/MapFixture.h"

namespace {

using Pool = TreasureChestWindow::Pool;
using PropLine = AliyunLog::PropCall;
using AdsLine = AliyunLog::AdsCall;

// Helpers that open a chest of a given type, run the game until a state is reached and read the
// counts the tests compare. Types are 1 for stars, 2 for levels and 3 for the limited chest.
class ChestWindowTest : public testsupport::MapFixture {
 protected:
  // Signed in today: the run's first arrival on the map shows no sign-in window (and logs none of its adverts).
  void BootToMap() {
    UserData::Instance().SetTodySignin();
    MapFixture::BootToMap();
  }
  TreasureChestWindow& Open(int type) {
    UIManager::OpenTreasureChest(type);
    Seconds(0.1);
    TreasureChestWindow* w = TreasureChestWindow::Instance();
    if (!w) throw std::runtime_error("the chest window did not open");
    return *w;
  }
  // Runs frame by frame until `done` holds (at most `limit` seconds); false when it never did.
  bool RunUntil(const std::function<bool()>& done, double limit = 5) {
    // The limit counts game time, and done is called once before each frame, so it may hold checks
    // of its own for every frame.
    const double end = eng().clock().time() + limit;
    while (!done()) {
      if (eng().clock().time() > end) return false;
      Frames(1);
    }
    return true;
  }
  // Opens and runs until the claim button shows.
  void RunToClaim(TreasureChestWindow& w) {
    w.OnClickOpen();
    // In a helper ASSERT_TRUE leaves just the helper, so after a timeout the test body goes on
    // with the failure recorded.
    ASSERT_TRUE(RunUntil([&] { return w.playEnd; }));
  }
  // Claims and runs the end sequence out.
  void Claim(TreasureChestWindow& w) {
    w.OnClickOpen();
    // The end sequence takes about three quarters of a second, so by now the offer shows or the
    // window has closed.
    Seconds(0.9);
  }
  std::string Label(const TreasureChestWindow& w) { return w.btnText->text(); }
  // A handle to a destroyed object tests false, so a destroyed object counts as not shown.
  static bool Shown(const engine::Handle<engine::GameObject>& obj) { return obj && obj->activeSelf(); }
  int Children(engine::GameObject& parent, const std::string& name) {
    int n = 0;
    for (engine::Transform* t : parent.transform().children())
      if (t->gameObject().name() == name && !t->gameObject().IsDestroyPending()) ++n;
    return n;
  }
  static int CoinsOf(const TreasureChestWindow& w) {
    int coins = 0;
    // Reward 8 is coins. The three positions draw from their own pools, so the coins of several
    // cards are added up, and without a coin card the sum is 0.
    for (auto [id, num] : {std::pair{w.rewardID1, w.rewardNum1}, std::pair{w.rewardID2, w.rewardNum2},
                           std::pair{w.rewardID3, w.rewardNum3}})
      if (id == 8) coins += num;
    return coins;
  }
  void MakeReady(int type) {
    UserData& user = UserData::Instance();
    // A star chest needs 20 stars. A level chest needs nothing here: the tests that open one set
    // 10 passed levels before the boot.
    if (type == 1)
      for (int k = 0; k < 20; ++k) user.AddUserStarBox();
  }
  // The chest state a test can compare: stars and the next level-chest level.
  static std::pair<int, int> ChestState() {
    UserData& user = UserData::Instance();
    return {user.GetUserStarBox(), user.GetNexMagicBoxLevel()};
  }
  static int Consumed(int type, std::pair<int, int> before) {
    const auto now = ChestState();
    // A star chest costs 20 stars; a level chest moves the next chest ten levels up. So 23 stars
    // falling to 3, or level 10 rising to 20, both give 1.
    return type == 1 ? (before.first - now.first) / 20 : (now.second - before.second) / 10;
  }
  static int Events(int type) {
    LevelSceneEvent* e = LevelSceneEvent::Instance();
    // Counts how often the map was told to set up this chest's icon. Tests compare differences,
    // because arriving on the map counts too.
    return type == 1 ? e->initStarBoxCalls : e->initMagicBoxCalls;
  }
};

TEST(ChestDrawTest, TakesTheFirstRowWhoseRunningSumReachesR) {
  struct Case {
    Pool pool;
    int r;
    std::string key;
  };
  // The running sums are 0, 5 and 10. r = 5 still reaches A2 and r = 6 needs A3; r = 0 is met by
  // A1 at once although its weight is 0.
  const Pool zeroFiveFive = {{"A1", 0}, {"A2", 5}, {"A3", 5}};
  std::vector<Case> cases = {{zeroFiveFive, 0, "A1"},
                             {zeroFiveFive, 1, "A2"},
                             {zeroFiveFive, 5, "A2"},
                             {zeroFiveFive, 6, "A3"},
                             {zeroFiveFive, 9, "A3"},
                             // all weights 0: r is 0 and the first row qualifies
                             {{{"A1", 0}, {"A2", 0}}, 0, "A1"},
                             // one row, whatever r
                             {{{"A7", 3}}, 0, "A7"},
                             {{{"A7", 3}}, 2, "A7"},
                             // past every running sum: the first row
                             {{{"A1", 1}, {"A2", 1}}, 5, "A1"},
                             {{}, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(TreasureChestWindow::PickKey(c.pool, c.r), c.key) << c.r;
}

TEST_F(ChestWindowTest, DrawsEachPositionFromItsOwnPoolInTableOrder) {
  BootToMap();
  MakeReady(1);
  TreasureChestWindow& w = Open(1);
  // The rows must keep the table's order as well as their weights, because the running-sum draw
  // depends on both.
  EXPECT_EQ(w.tempList1, (Pool{{"A1", 5}, {"A2", 3}, {"A3", 2}}));
  EXPECT_EQ(w.tempList2, (Pool{{"A4", 4}, {"A5", 3}, {"A6", 3}}));
  EXPECT_EQ(w.tempList3, (Pool{{"A7", 4}, {"A8", 3}, {"A9", 2}, {"A10", 2}}));
  w.AddList(4, "A1", 9);  // not a card position
  w.AddList(0, "A1", 9);
  // Still 3 + 3 + 4 rows: positions 4 and 0 were ignored.
  EXPECT_EQ(w.tempList1.size() + w.tempList2.size() + w.tempList3.size(), 10u);
  // All-zero pools draw their first row; a single-row pool its row.
  Pool zeros = {{"A2", 0}, {"A3", 0}};
  // Repeated because a draw is random: one right answer could be luck.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(w.GetRandomKey(zeros), "A2");
  EXPECT_EQ(w.GetRandomKey({{"A9", 7}}), "A9");
  EXPECT_EQ(w.GetRewardID("A8"), 4);
  EXPECT_EQ(w.GetRewardNum("A10"), 2);
  w.OnClickOpen();
  EXPECT_TRUE(Logged("chest 1 drew " + w.rewardKey1));
  // The drawn keys can't be foreseen, so the test asks that each one comes from the pool of its
  // own position.
  for (const auto& [key, pool] : {std::pair{w.rewardKey1, &w.tempList1}, std::pair{w.rewardKey2, &w.tempList2},
                                  std::pair{w.rewardKey3, &w.tempList3}}) {
    bool inPool = false;
    for (const auto& row : *pool) inPool |= row.first == key;
    EXPECT_TRUE(inPool) << key;
  }
}

TEST_F(ChestWindowTest, CardsFlyTurnAndLandInTurn) {
  BootToMap();
  MakeReady(1);
  TreasureChestWindow& w = Open(1);
  EXPECT_EQ(Label(w), "Open");
  EXPECT_EQ(w.spineAnimationState->currentClipName(), "diaoluo");
  Seconds(0.6);
  EXPECT_EQ(w.spineAnimationState->currentClipName(), "static");
  w.OnClickOpen();
  EXPECT_FALSE(Shown(w.clickBtn));
  // The handle is empty until the first card is made, so this marks the start of its flight for
  // the times below.
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(w.card1); }));
  engine::GameObject& card = *w.card1;
  auto* face = card.GetComponent<TreasureChesCard>();
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(card.transform().localPosition(), (engine::Vec3{0, 80, 0}));
  EXPECT_EQ(card.transform().localScale(), (engine::Vec3{0, 0, 0}));
  EXPECT_FALSE(face->rewardImage->gameObject().activeSelf());  // the back shows
  EXPECT_EQ(face->bgImg->sprite()->name, "card_back");
  EXPECT_EQ(Children(*w.bgImg, "fx_baoxiang_light"), 1);
  EXPECT_EQ(Plays("Audio/ui_card_out"), 1);

  // One frame more than the 0.17 s, so that the tween's last step has run and the values can be
  // compared as final.
  Seconds(0.17 + 1.0 / 60);
  EXPECT_FLOAT_EQ(card.transform().localScale().x, 1.3f);
  EXPECT_FLOAT_EQ(card.transform().localPosition().y, 450);
  Seconds(0.11);  // 0.30 s: nearly edge-on, still its back
  // The card turns about its y axis and swaps back for face near 90 degrees, where neither side is
  // seen. The wide tolerance allows for the frame on which this moment falls.
  EXPECT_NEAR(face->eulerAngles.y, 90, 12);
  EXPECT_EQ(face->numText->text(), "");
  Seconds(0.06);  // 0.36 s: face up
  EXPECT_EQ(face->numText->text(), "+" + std::to_string(w.rewardNum1));
  EXPECT_EQ(face->titileText->text(),
            DataConfigStarChest::Instance().GetContentByKeyAndType(w.rewardKey1, ConfigStarChestType::Name));
  EXPECT_EQ(face->rewardImage->sprite()->name, "target_icon_" + std::to_string(w.rewardID1) + "a");
  EXPECT_EQ(face->bgImg->sprite()->name, "card_face");
  EXPECT_FALSE(face->rewardx2->activeSelf());
  EXPECT_EQ(Plays("Audio/ui_card_fly"), 1);

  ASSERT_TRUE(RunUntil([&] { return w.playEnd; }));
  EXPECT_EQ(Label(w), "Claim");
  EXPECT_TRUE(Shown(w.clickBtn));
  EXPECT_FALSE(Shown(w.clickADBtn));
  EXPECT_TRUE(w.bIsCanClickBT);
  struct End {
    engine::Handle<engine::GameObject> card;
    float x;
  };
  // The cards come to rest in a row, 210 apart, at full size and turned back to 0 degrees.
  for (const End& e : {End{w.card1, -210}, End{w.card2, 0}, End{w.card3, 210}}) {
    ASSERT_TRUE(e.card);
    EXPECT_FLOAT_EQ(e.card->transform().localPosition().x, e.x);
    EXPECT_FLOAT_EQ(e.card->transform().localPosition().y, 425);
    EXPECT_FLOAT_EQ(e.card->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(e.card->GetComponent<TreasureChesCard>()->eulerAngles.y, 0);
    EXPECT_EQ(Children(*e.card, "fx_ui_baoxiang_fanpai"), 1);
  }
  EXPECT_EQ(Plays("Audio/ui_card_out"), 3);
  EXPECT_EQ(Plays("Audio/ui_card_fly"), 3);
  EXPECT_EQ(Plays("Audio/ui_card_end"), 3);
  EXPECT_TRUE(w.fx_baoxiang_lizi);
  Seconds(2.1);  // the lights and flips last 2 s
  EXPECT_EQ(Children(*w.bgImg, "fx_baoxiang_light"), 0);
  EXPECT_EQ(Children(*w.card3, "fx_ui_baoxiang_fanpai"), 0);
}

TEST_F(ChestWindowTest, ATapSpeedsTheCardsUpUntilCardTwoAndNeverOutsideTheOpening) {
  BootToMap();
  MakeReady(1);
  TreasureChestWindow& w = Open(1);
  engine::Clock& clock = eng().clock();
  w.ClickWindow();  // before opening
  EXPECT_EQ(clock.timeScale(), 1);
  w.OnClickOpen();
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(w.card1); }));
  w.ClickWindow();
  EXPECT_FLOAT_EQ(clock.timeScale(), 1.6f);
  ASSERT_TRUE(RunUntil([&] {
    // Checked on every frame of the wait. The first half of the condition lets the frame on which
    // card 2 appears pass, because by then the speed is back to 1.
    EXPECT_TRUE(w.card2 || clock.timeScale() > 1.5) << "the speed-up held until card 2";
    return static_cast<bool>(w.card2);
  }));
  EXPECT_EQ(clock.timeScale(), 1);
  w.ClickWindow();  // during card 2 it speeds up again; card 3 puts it back
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(w.card3); }));
  EXPECT_EQ(clock.timeScale(), 1);
  w.ClickWindow();
  ASSERT_TRUE(RunUntil([&] { return w.playEnd; }));
  EXPECT_EQ(clock.timeScale(), 1);
  w.ClickWindow();  // after card 3
  EXPECT_EQ(clock.timeScale(), 1);
  w.OnClickOpen();
  w.ClickWindow();  // during the end
  EXPECT_EQ(clock.timeScale(), 1);
}

TEST_F(ChestWindowTest, EndShrinksButtonsCardsThenTheChestAndDestroysThem) {
  BootToMap();
  MakeReady(1);
  TreasureChestWindow& w = Open(1);
  RunToClaim(w);
  // Kept apart from the window's own handles, because the window puts a new chest into
  // treasureChest when the offer starts.
  engine::Handle<engine::GameObject> chest = w.treasureChest, c1 = w.card1, c2 = w.card2, c3 = w.card3;
  w.OnClickOpen();
  EXPECT_FALSE(w.bIsCanClickBT);
  EXPECT_TRUE(w.isShowEnd);
  auto scale = [](const engine::Handle<engine::GameObject>& o) { return o->transform().localScale().x; };
  // Seconds of game time since the claim.
  const double t0 = eng().clock().time();
  // Runs up to a moment counted from the claim; the small margin keeps rounding in the summed
  // frame times from costing an extra frame.
  auto at = [&](double t) {
    while (eng().clock().time() - t0 < t - 1e-6) Frames(1);
  };
  at(0.06);
  EXPECT_GT(scale(w.clickBtn), 0);
  EXPECT_FLOAT_EQ(scale(c1), 1);
  at(0.1);
  EXPECT_FLOAT_EQ(scale(w.clickBtn), 0);
  EXPECT_LT(scale(c1), 1);
  // The cards follow one another: card 1 is gone, card 2 on its way and card 3 not yet touched.
  at(0.18);
  EXPECT_FLOAT_EQ(scale(c1), 0);
  EXPECT_GT(scale(c2), 0);
  EXPECT_FLOAT_EQ(scale(c3), 1);
  at(0.34);
  EXPECT_FLOAT_EQ(scale(c3), 0);
  EXPECT_FALSE(w.fx_baoxiang_lizi);  // gone with card 3's shrink
  EXPECT_GT(scale(chest), 0);
  EXPECT_LT(scale(chest), 1);
  // Shrunk to nothing, the cards still exist; they and the chest are destroyed a little later.
  at(0.5);
  EXPECT_TRUE(c1 && chest);
  at(0.54);
  EXPECT_FALSE(c1 || c2 || c3 || chest);
  EXPECT_TRUE(w.isShowEnd);
  at(0.7);
  EXPECT_TRUE(w.isShowEnd);
  at(0.75);  // the offer
  EXPECT_FALSE(w.isShowEnd);
  EXPECT_TRUE(w.isADEnd);
  EXPECT_TRUE(Shown(w.topCloseBtn));
  EXPECT_TRUE(Shown(w.clickADBtn));
  EXPECT_FALSE(Shown(w.clickBtn));
  EXPECT_FLOAT_EQ(w.clickADBtn->transform().localPosition().x, 0);
  EXPECT_FLOAT_EQ(w.clickADBtn->transform().localPosition().y, w.clickBtn->transform().localPosition().y);
  EXPECT_FLOAT_EQ(scale(w.clickADBtn), 1);
  EXPECT_TRUE(w.treasureChest && w.treasureChest != chest);  // a new chest drops
}

// Star and level chests: the claim leads to the video offer; its close ends with the first opening.
class ChestOfferTest : public ChestWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(ChestOfferTest, CloseCreditsTheFirstOpeningOnceAndConsumesOneChest) {
  const int type = GetParam();
  const EMAdLocaltion placement = type == 1 ? EMAdLocaltion::chest1 : EMAdLocaltion::chest2;
  const EMPropsGetLocaltion location = type == 1 ? EMPropsGetLocaltion::starschest : EMPropsGetLocaltion::levelchest;
  SetPassed(10);
  BootToMap();
  MakeReady(type);
  UserData& user = UserData::Instance();
  const auto before = ChestState();
  const int redraws = Events(type);
  const int gold = user.GetUserGold();
  TreasureChestWindow& w = Open(type);
  RunToClaim(w);
  const int coins = CoinsOf(w);
  const int lives = user.GetUserLife();
  Claim(w);
  ASSERT_TRUE(w.isADEnd);
  EXPECT_EQ(Consumed(type, before), 0);  // nothing consumed or credited before the offer ends
  EXPECT_EQ(user.GetUserGold(), gold);
  // Showing the offer counts as one exposure, logged before any video is asked for.
  EXPECT_EQ(AliyunLog::Instance().AdsLogs(),
            (std::vector<AdsLine>{{EMADType::video, placement, EMADState::exposure, EMADPlatform::none}}));

  w.OnClickTopClose();
  // The window may still be closing when a second tap comes; it must not pay or use up a chest
  // again.
  w.OnClickTopClose();  // a second tap of the close button
  Seconds(0.5);
  EXPECT_FALSE(IsOpen("TreasureChestWindow"));
  EXPECT_EQ(Consumed(type, before), 1);
  EXPECT_EQ(Events(type) - redraws, 1);  // the map draws its chest icons on arrival too
  std::vector<PropLine> lines;
  for (auto [id, num] : {std::pair{w.rewardID1, w.rewardNum1}, std::pair{w.rewardID2, w.rewardNum2},
                         std::pair{w.rewardID3, w.rewardNum3}})
    lines.push_back({location, EMUsePropLocaltion::none, id, num, true});
  EXPECT_EQ(AliyunLog::Instance().PropLogs(), lines);
  EXPECT_EQ(user.GetUserGold(), gold);  // the coins fly in
  // Coins reach the balance through the fly-in, so the total is compared only after it.
  Seconds(4);
  EXPECT_EQ(user.GetUserGold(), gold + coins);
  // No exact number, because the drawn cards may or may not hold a life.
  EXPECT_GE(user.GetUserLife(), lives);

  // A payout after the close does nothing.
  AdsSdkMgr::Instance()->ADLocaltion = placement;
  AdsSdkMgr::Instance()->OnRewardVideoRewardCallback(EMADPlatform::zovana);
  Seconds(4);
  EXPECT_EQ(Consumed(type, before), 1);
  EXPECT_EQ(user.GetUserGold(), gold + coins);
  EXPECT_EQ(AliyunLog::Instance().PropLogs().size(), 3u);
}

TEST_P(ChestOfferTest, VideoCreditsTheFirstOpeningSilentlyThenASecondThatFliesItsCoins) {
  const int type = GetParam();
  const EMAdLocaltion placement = type == 1 ? EMAdLocaltion::chest1 : EMAdLocaltion::chest2;
  SetPassed(10);
  BootToMap();
  MakeReady(type);
  UserData& user = UserData::Instance();
  const auto before = ChestState();
  const int redraws = Events(type);
  const int gold = user.GetUserGold();
  TreasureChestWindow& w = Open(type);
  RunToClaim(w);
  // Read now, because the second opening draws new rewards into the same fields.
  const int first = CoinsOf(w);
  Claim(w);
  ASSERT_TRUE(w.isADEnd);
  w.OnClickADOpen();  // the simulated video plays one second, then pays
  Seconds(AdsSdkMgr::kVideoSeconds + 0.05);
  EXPECT_EQ(AdsSdkMgr::Instance()->ADLocaltion, placement);
  EXPECT_EQ(Consumed(type, before), 1);
  EXPECT_EQ(Events(type) - redraws, 1);         // the map draws its chest icons on arrival too
  EXPECT_EQ(user.GetUserGold(), gold + first);  // at once, no fly-in
  EXPECT_FALSE(Shown(w.topCloseBtn));
  EXPECT_TRUE(w.isPlayVideo);
  w.OnClickTopClose();                                                       // the offer has ended
  AdsSdkMgr::Instance()->OnRewardVideoRewardCallback(EMADPlatform::zovana);  // a second payout
  // Neither a late close nor a second payout books again: one chest, three log lines.
  EXPECT_EQ(Consumed(type, before), 1);
  EXPECT_EQ(AliyunLog::Instance().PropLogs().size(), 3u);

  // No press is needed: the paid opening starts by itself.
  ASSERT_TRUE(RunUntil([&] { return w.playEnd; }));
  const int second = CoinsOf(w);
  Claim(w);
  EXPECT_FALSE(IsOpen("TreasureChestWindow"));  // no second offer
  EXPECT_EQ(AliyunLog::Instance().PropLogs().size(), 6u);
  EXPECT_EQ(user.GetUserGold(), gold + first);
  Seconds(4);
  EXPECT_EQ(user.GetUserGold(), gold + first + second);
  // Two openings, yet one chest used up: it was taken with the first credit.
  EXPECT_EQ(Consumed(type, before), 1);
}

TEST_P(ChestOfferTest, LeavingTheAppDuringTheOfferKeepsTheChestAndCreditsNothing) {
  const int type = GetParam();
  SetPassed(10);
  BootToMap();
  MakeReady(type);
  UserData& user = UserData::Instance();
  const auto before = ChestState();
  const int gold = user.GetUserGold(), lives = user.GetUserLife();
  TreasureChestWindow& w = Open(type);
  RunToClaim(w);
  Claim(w);
  ASSERT_TRUE(w.isADEnd);
  // The same private folder is kept, so the new start reads the records the old one left.
  RestartApp();
  BootToMap();
  // UserData is fetched anew here, since the earlier reference stems from the app before the
  // restart.
  EXPECT_EQ(Consumed(type, before), 0);
  EXPECT_EQ(UserData::Instance().GetUserGold(), gold);
  EXPECT_EQ(UserData::Instance().GetUserLife(), lives);
  EXPECT_TRUE(type == 1 ? UserData::Instance().CanUseStarBox() : UserData::Instance().GetCanUseMgicBox());
}

// Runs the ChestOfferTest cases once for the star chest (1) and once for the level chest (2).
INSTANTIATE_TEST_SUITE_P(StarAndLevel, ChestOfferTest, ::testing::Values(1, 2));

TEST_F(ChestWindowTest, LivesAndBoostersGoToThePlayerWithTheChestsLabel) {
  BootToMap();
  UserData& user = UserData::Instance();
  TreasureChestWindow& w = Open(1);
  struct Case {
    int type;
    const char* label;
  };
  for (const Case& c : {Case{1, "Star Chest"}, Case{2, "Level Chest"}, Case{3, "Victory"}}) {
    // The type and the rewards are written straight into the open window, which skips the draw and
    // makes the credits exact.
    w.chestType = c.type;
    w.rewardID1 = 7, w.rewardNum1 = 2;
    w.rewardID2 = 4, w.rewardNum2 = 3;
    w.rewardID3 = 8, w.rewardNum3 = 50;
    user.SetUserLife(4);  // one life fills the counter, the other goes to the inbox with its label
    const int hammers = user.GetUserPropByID(4), gold = user.GetUserGold();
    const size_t inbox = user.GetUserBoxLife().size();
    // Credits at once, with no coin flight: the gold is checked in the same frame.
    w.AddReward(false);
    EXPECT_EQ(user.GetUserLife(), UserData::kMaxLife) << c.label;
    ASSERT_EQ(user.GetUserBoxLife().size(), inbox + 1) << c.label;
    EXPECT_EQ(user.GetUserBoxLife().back().name, c.label);
    EXPECT_EQ(user.GetUserPropByID(4), hammers + 3);
    EXPECT_EQ(user.GetUserGold(), gold + 50);
  }
}

TEST_F(ChestWindowTest, LimitedChestHasNoOfferIsConsumedAfterTheCloseAndAsksForARating) {
  // No coin card: the rating prompt still follows the (empty) coin fly-in.
  eng().assets().RegisterText("Data/GameData/ConfigTreasureChest",
                              "Key,Pos,Name,Reward,Number,Weight\nnote,,,,,\nA1,1,Hammer,4,1,1\n"
                              "A2,2,Rainbow Ball,3,1,1\nA3,3,Life,7,1,1\n");
  SetPassed(24);
  BootToMap();
  UserData& user = UserData::Instance();
  // The rest of the test rests on both: the limited chest must be running and the player must not
  // have rated yet.
  ASSERT_TRUE(user.GetXianshibaoxiangOpen());
  ASSERT_FALSE(user.GetRateUs());
  const int start = user.GetNextXinshibaoxiang();
  TreasureChestWindow& w = Open(3);
  w.OnClickOpen();
  EXPECT_EQ(Plays("Audio/ui_unlocking"), 1);
  ASSERT_TRUE(RunUntil([&] { return w.playEnd; }));
  w.OnClickOpen();
  Seconds(0.7);
  EXPECT_TRUE(user.GetXianshibaoxiangOpen());  // not before the end sequence closes the window
  Seconds(0.1);
  EXPECT_FALSE(IsOpen("TreasureChestWindow"));
  EXPECT_FALSE(w.isADEnd);
  EXPECT_FALSE(user.GetXianshibaoxiangOpen());
  // The next limited chest lies 25 levels on.
  EXPECT_EQ(user.GetNextXinshibaoxiang(), start + 25);
  // With one row per position the draw is certain, so the log can be compared in full.
  EXPECT_EQ(AliyunLog::Instance().PropLogs(),
            (std::vector<PropLine>{{EMPropsGetLocaltion::xianshi, EMUsePropLocaltion::none, 4, 1, true},
                                   {EMPropsGetLocaltion::xianshi, EMUsePropLocaltion::none, 3, 1, true},
                                   {EMPropsGetLocaltion::xianshi, EMUsePropLocaltion::none, 7, 1, true}}));
  EXPECT_TRUE(AliyunLog::Instance().AdsLogs().empty());
  EXPECT_FALSE(IsOpen("RateUsWindow"));
  Seconds(1.6);
  EXPECT_TRUE(IsOpen("RateUsWindow"));
}

TEST_F(ChestWindowTest, ARatedPlayerAndTheOtherChestsGetNoRatingPrompt) {
  struct Case {
    int type;
    bool rated;
  };
  for (const Case& c : {Case{3, true}, Case{1, false}}) {
    BootToMap();
    UserData& user = UserData::Instance();
    if (c.rated) user.SetRateUs();
    TreasureChestWindow& w = Open(c.type);
    RunToClaim(w);
    w.isPlayVideo = true;  // straight to the end, no offer
    Claim(w);
    // Longer than the wait after which the prompt shows for an unrated player with the limited
    // chest.
    Seconds(2);
    EXPECT_FALSE(IsOpen("RateUsWindow")) << c.type;
    RestartApp();
  }
}

TEST_F(ChestWindowTest, ButtonsIgnoreTapsWhileLocked) {
  BootToMap();
  MakeReady(1);
  TreasureChestWindow& w = Open(1);
  w.OnClickOpen();
  const std::string drawn = w.rewardKey1 + w.rewardKey2 + w.rewardKey3;
  for (int k = 0; k < 10; ++k) {
    w.OnClickOpen();  // no second draw while the cards fly
    w.OnClickADOpen();
  }
  EXPECT_EQ(w.rewardKey1 + w.rewardKey2 + w.rewardKey3, drawn);
  EXPECT_EQ(CountLogged("chest 1 drew"), 1);
  // No placement was set, so the video button asked for no advert.
  EXPECT_EQ(AdsSdkMgr::Instance()->ADLocaltion, EMAdLocaltion::none);
}

TEST_F(ChestWindowTest, HeadlessPressesWaitWhileTheCardsFlyOrTheEndRuns) {
  BootToMap();
  MakeReady(1);
  UserData& user = UserData::Instance();
  const int stars = user.GetUserStarBox();
  TreasureChestWindow& w = Open(1);
  // Taps the named button as a headless run does: once a frame until it is no longer waiting.
  auto press = [&](const char* name) {
    const WindowPress* entry = FindWindowPress(name);
    if (!entry) return PressResult::NoButton;
    PressResult r = PressResult::Waiting;
    // The loop ends on any result but Waiting, or after 600 frames, about ten seconds at 60 a
    // second; Waiting is then returned and the caller's ASSERT_EQ fails.
    for (int frame = 0; frame < 600 && (r = TapWindowPress(*entry)) == PressResult::Waiting; ++frame) Frames(1);
    return r;
  };
  // The four presses walk the whole route: open, claim, video, claim again.
  ASSERT_EQ(press("TreasureChestWindow.OnClickOpen"), PressResult::Tapped);
  EXPECT_TRUE(w.clickOpen);
  Frames(1);
  ASSERT_EQ(press("TreasureChestWindow.OnClickOpen"), PressResult::Tapped);  // the claim, once the cards landed
  EXPECT_TRUE(w.isShowEnd);
  ASSERT_EQ(press("TreasureChestWindow.OnClickADOpen"), PressResult::Tapped);  // once the offer shows
  ASSERT_EQ(press("TreasureChestWindow.OnClickOpen"), PressResult::Tapped);    // the paid opening's claim
  EXPECT_TRUE(w.isPlayVideo);
  // The chest's 20 stars go once, with the credit that follows the video, though two openings are
  // shown.
  EXPECT_EQ(user.GetUserStarBox(), stars - 20);
  Seconds(1);
  EXPECT_FALSE(IsOpen("TreasureChestWindow"));
  EXPECT_EQ(AliyunLog::Instance().PropLogs().size(), 6u);
}

}  // namespace
