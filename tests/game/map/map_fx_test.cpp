/*
 * Times the map's reward effects to within a few hundredths of a second: coins, stars, booster
 * icons and keys appear, fly, and credit their value on landing where they carry one. The tests
 * start an effect through fx(), advance the clock with Seconds(), then read the live pieces, the
 * mask window and UserData. The steps within a test add up, so changing one wait shifts every
 * later check in it. The last test cuts flights short and checks that each amount is still
 * credited once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIMaskWindow.h"
#include "game/map/LevelSceneActivity.h"
#include "game/map/LevelSceneFX.h"
#include "game/map/LevelSceneLiveBox.h"
#include "game/sdk/AliyunLog.h"
#include "tests/game/map/MapFixture.h"

namespace {

using engine::Vec3;

// An empty window type, registered by one test as a pop-up so that something other than the mask
// can be on top.
class AbovePopUp : public UIWindowBase {};

class MapFxTest : public testsupport::MapFixture {
 protected:
  // Looks the instance up on each call, so a test that restarts the app does not go on using the
  // previous scene's effect object.
  LevelSceneFX& fx() { return *LevelSceneFX::Instance(); }
  engine::GameObject& playBtn() { return *fx().playBtn; }
  // The live pieces of that name under the effect layer.
  std::vector<engine::GameObject*> Pieces(const std::string& name) {
    // Pieces waiting to be destroyed are left out, so a piece that has landed does not count
    // although it may still hang under the layer. The order is that of the layer's children, which
    // the tests rely on when they take element 0 as the first piece.
    std::vector<engine::GameObject*> out;
    for (engine::Transform* t : fx().fxParent->transform().children())
      if (t->gameObject().IsAlive() && !t->gameObject().IsDestroyPending() && t->gameObject().name() == name)
        out.push_back(&t->gameObject());
    return out;
  }
  // Dividing by kUnit gives distances in the scale of the flight figures below, where a piece
  // covers 9 units per second.
  static float Units(Vec3 a, Vec3 b) { return engine::Distance(a, b) / LevelSceneFX::kUnit; }
  // A mask playing its closing animation counts as closed, so the checks see the moment the
  // closing starts and not its end.
  bool MaskShows() {
    UIWindowBase* mask = UIManager::GetUI("UIMaskWindow");
    return mask && UIManager::GetIsExits(*mask) && mask->windowStatus != UIWindowBase::WindowStatus::CloseAnim;
  }
};

TEST_F(MapFxTest, PayoutSplitsIntoCoinsWhoseSharesSumToTheAmount) {
  struct Case {
    int gold, count, addNum, endNum;
  };
  // 1999 gives 15 coins: 14 of 133 make 1862 and the last takes the remaining 137. One more gold
  // drops the count to 5 coins of 400. 8000 and 100000 both give 20 coins, the larger payout with
  // bigger shares, and 0 still gives 5 coins.
  for (const Case& c :
       {Case{1, 1, 1, 1}, Case{7, 5, 1, 3}, Case{99, 9, 11, 11}, Case{100, 10, 10, 10}, Case{1999, 15, 133, 137},
        Case{2000, 5, 400, 400}, Case{8000, 20, 400, 400}, Case{100000, 20, 5000, 5000}, Case{0, 5, 0, 0}}) {
    const LevelSceneFX::CoinSplit s = LevelSceneFX::SplitGold(c.gold);
    EXPECT_EQ(s.count, c.count) << c.gold;
    EXPECT_EQ(s.addNum, c.addNum) << c.gold;
    EXPECT_EQ(s.endNum, c.endNum) << c.gold;
    // The invariant behind the split: every coin but the last carries addNum and the last carries
    // endNum, so rounding never loses or adds gold.
    EXPECT_EQ(s.addNum * (s.count - 1) + s.endNum, c.gold);
  }
}

TEST_F(MapFxTest, CoinsLeaveAboveTheButtonAndCreditTheirSharesAsTheyLand) {
  BootToMap();
  UserData& user = UserData::Instance();
  const int before = user.GetUserGold();
  // Off-centre: the coins still start above x 0.
  playBtn().transform().SetPosition(playBtn().transform().position() + Vec3{250, 0, 0});
  // Read after the move, because the expected start height is measured from the button's new
  // position.
  const Vec3 button = playBtn().transform().position();
  fx().AddGold(1999, false);
  EXPECT_TRUE(Logged("addNum == 133     endNum == 137  gold == 1999"));
  EXPECT_TRUE(MaskShows());
  Seconds(0.05);
  EXPECT_TRUE(Pieces("fx_coin_rotation").empty());
  Seconds(0.05);  // 0.1 s: the first coin is out, its drop not begun
  ASSERT_EQ(Pieces("fx_coin_rotation").size(), 1u);
  const Vec3 start = Pieces("fx_coin_rotation")[0]->transform().position();
  EXPECT_NEAR(start.x / LevelSceneFX::kUnit, 0, 0.45);
  // Accepts a start between 1.68 and 1.8 units above the button.
  EXPECT_NEAR((start.y - button.y) / LevelSceneFX::kUnit, 1.8 - 0.06, 0.06);
  Seconds(0.1);
  EXPECT_EQ(Pieces("fx_coin_rotation").size(), 2u);  // the second at 0.16 s, the third at 0.24 s

  // The first coin: 0.08 s, then a drop of 0.6 s after 0.05 + 15 * 0.01 s, then |target - start| / 9.
  const double land = 0.08 + 0.2 + 0.6 + Units(fx().goldTrs->transform().position(), start) / 9;
  // 0.2 s have already been stepped, so this stops 0.04 s before the landing and the next step
  // ends 0.04 s after it. That is less than the 0.08 s between coins, so only the first share of
  // 133 is expected.
  Seconds(land - 0.2 - 0.04);
  EXPECT_EQ(user.GetUserGold(), before);
  Seconds(0.08);
  EXPECT_EQ(user.GetUserGold(), before + 133);
  Seconds(6);
  EXPECT_EQ(user.GetUserGold(), before + 1999);
  EXPECT_TRUE(Pieces("fx_coin_rotation").empty());
}

TEST_F(MapFxTest, ZeroPayoutFliesFiveCoinsThatCreditNothing) {
  BootToMap();
  UserData& user = UserData::Instance();
  const int before = user.GetUserGold();
  fx().AddGold(0);
  // With one coin every 0.08 s the fifth is out at 0.4 s, and none has had time to land yet.
  Seconds(0.45);
  EXPECT_EQ(Pieces("fx_coin_rotation").size(), 5u);
  Seconds(5);
  EXPECT_EQ(user.GetUserGold(), before);
}

TEST_F(MapFxTest, MaskClosesAtOneAndAHalfSecondsThenTheRatingPromptWhileCoinsStillFly) {
  templates::RegisterPlainWindow<AbovePopUp>(eng().assets(), "AbovePopUp", UIType::PopUp);
  BootToMap();
  UserData& user = UserData::Instance();
  const int before = user.GetUserGold();
  fx().AddGold(2000, true);
  Seconds(0.5);
  // With this window on top when the mask's time is up, the effect has to close the mask itself
  // and not just the topmost window.
  UIManager::OpenUIWindow<AbovePopUp>();  // above the mask, on its layer
  // This reaches 1.4 s, just before the mask closes; the next step reaches 1.6 s, just after.
  Seconds(0.9);
  EXPECT_TRUE(MaskShows());
  EXPECT_FALSE(IsOpen("RateUsWindow"));
  Seconds(0.2);
  EXPECT_FALSE(MaskShows());
  EXPECT_TRUE(IsOpen("AbovePopUp"));
  EXPECT_TRUE(IsOpen("RateUsWindow"));
  const auto& events = AliyunLog::Instance().EventLogs();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), std::make_pair(EMEventType::rateus, EMEventState::popup));
  // 2000 flies as five coins of 400, and at 1.6 s at least one has not landed, so the prompt does
  // not wait for the payout to finish.
  EXPECT_LT(user.GetUserGold(), before + 2000);
  EXPECT_FALSE(Pieces("fx_coin_rotation").empty());
  EXPECT_FALSE(user.GetRateUs());
}

TEST_F(MapFxTest, OnIosTheRatingMarksThePlayerAndOpensNoWindow) {
  BootToMap();
  // Set after the map has booted, so the platform has to be read when the prompt is due and not at
  // start-up.
  eng().app().platform = engine::PlatformKind::IPhone;
  fx().AddGold(10, true);
  Seconds(1.6);
  EXPECT_TRUE(UserData::Instance().GetRateUs());
  EXPECT_FALSE(IsOpen("RateUsWindow"));
}

TEST_F(MapFxTest, AMaskAlreadyOnTopIsNotTheEffectsToClose) {
  BootToMap();
  UIManager::OpenUIWindow<UIMaskWindow>();
  Seconds(0.1);
  // The mask was open before the effect began, so it must outlast the 1.5 s after which the effect
  // closes a mask of its own.
  fx().GiveProps({RewardObj(1, 1)}, 1);
  Seconds(1.6);
  EXPECT_TRUE(MaskShows());
}

TEST_F(MapFxTest, OneStarHoversThenLandsItsPointAfterItsFlight) {
  BootToMap();
  UserData& user = UserData::Instance();
  const int points = user.GetUserStarBox();
  engine::GameObject& chest = *fx().starBox;
  fx().ShowStar(playBtn(), chest, 1);
  Seconds(0.16);
  ASSERT_EQ(Pieces("LevelStar").size(), 1u);
  engine::Transform& star = Pieces("LevelStar")[0]->transform();
  const Vec3 button = playBtn().transform().position();
  EXPECT_NEAR(Units(star.position(), button + Vec3{0, 2 * LevelSceneFX::kUnit, 0}), 0, 0.01);
  Seconds(0.28);  // 0.44 s: settled, not yet hovering
  EXPECT_NEAR(Units(star.position(), button + Vec3{0, 2 * LevelSceneFX::kUnit, 0}), 0, 0.01);
  Seconds(0.33);  // 0.77 s: hovered down to (0, 1.7)
  const Vec3 hover = button + Vec3{0, 1.7f * LevelSceneFX::kUnit, 0};
  EXPECT_NEAR(Units(star.position(), hover), 0, 0.05);
  // The flight starts from the hover point at 0.75 s, so the distance is measured from there and
  // not from where the star popped up.
  const double land = 0.75 + Units(hover, chest.transform().position()) / 9;
  // Keeps the landing clearly later than GetStarTime(1); without that gap the checks below could
  // not tell a point credited on landing from one credited at that time.
  ASSERT_GT(land, LevelSceneFX::GetStarTime(1) + 0.1);
  Seconds(land - 0.77 - 0.04);
  EXPECT_EQ(user.GetUserStarBox(), points);
  Seconds(0.08);
  EXPECT_EQ(user.GetUserStarBox(), points + 1);
  EXPECT_TRUE(Pieces("LevelStar").empty());
}

TEST_F(MapFxTest, TwoOrThreeStarsHoverFromTheirStartAndEachLandsOnePoint) {
  struct Case {
    int stars;
    double hoverFrom;
    float popX, popY;
  };
  // Asking for 5 stars behaves like 3: the same start time and place, three pieces and three
  // points.
  for (const Case& c : {Case{2, 0.425, 0.8f, 1.3f}, Case{3, 0.525, 1.55f, 1.6f}, Case{5, 0.525, 1.55f, 1.6f}}) {
    RestartApp();
    BootToMap();
    UserData& user = UserData::Instance();
    const int points = user.GetUserStarBox();
    fx().ShowStar(playBtn(), *fx().starBox, c.stars);
    const Vec3 pop = playBtn().transform().position() + Vec3{c.popX, c.popY, 0} * LevelSceneFX::kUnit;
    // Stops 0.02 s before the hover starts, when the first star must still be at its pop-up place.
    // The 0.06 s step further down ends 0.04 s into the hover, when it must have moved.
    Seconds(c.hoverFrom - 0.02);
    const size_t expected = c.stars == 2 ? 2 : 3;
    ASSERT_EQ(Pieces("LevelStar").size(), expected) << c.stars;
    engine::Transform& first = Pieces("LevelStar")[0]->transform();
    EXPECT_NEAR(Units(first.position(), pop), 0, 0.01) << c.stars;
    Seconds(0.06);
    EXPECT_GT(Units(first.position(), pop), 0.02) << c.stars;
    EXPECT_EQ(user.GetUserStarBox(), points);
    Seconds(4);
    EXPECT_EQ(user.GetUserStarBox(), points + static_cast<int>(expected)) << c.stars;
    EXPECT_TRUE(Pieces("LevelStar").empty());
  }
}

TEST_F(MapFxTest, BoosterIconsShowTheFirstFourInTurnDrawnFirstOnTopAndCreditNothing) {
  BootToMap();
  UserData& user = UserData::Instance();
  const int props = user.GetUserPropByID(2);
  std::vector<RewardObj> rewards;
  // Five rewards of ids 1 to 5 go in, one more than the four icons that are shown.
  for (int id = 1; id <= 5; ++id) rewards.emplace_back(id, 3);
  fx().GiveProps(rewards, 1);
  EXPECT_TRUE(MaskShows());
  // Out at 0.01, 0.15, 0.30 and 0.45 s.
  EXPECT_TRUE(Pieces("GiveProps").empty());
  // Each time lies 0.07 s after an icon is due. They count from the start of the effect, so the
  // loop steps only the difference from the last one.
  const std::vector<std::pair<double, size_t>> steps = {{0.08, 1}, {0.22, 2}, {0.37, 3}, {0.52, 4}};
  double now = 0;
  for (const auto& [at, count] : steps) {
    Seconds(at - now);
    now = at;
    EXPECT_EQ(Pieces("GiveProps").size(), count) << at;
  }
  Seconds(0.3);
  const auto icons = Pieces("GiveProps");
  ASSERT_EQ(icons.size(), 4u);
  // The first icon has order 100 and the fourth 97, so an earlier icon is drawn over a later one.
  for (size_t k = 0; k < icons.size(); ++k)
    EXPECT_EQ(icons[k]->GetComponent<engine::Canvas>()->sortingOrder, 100 - static_cast<int>(k));
  Seconds(4);
  EXPECT_TRUE(Pieces("GiveProps").empty());
  // Id 2 was among the icons shown, so an unchanged count means that the flight is for show only.
  EXPECT_EQ(user.GetUserPropByID(2), props);
  EXPECT_FALSE(MaskShows());
}

TEST_F(MapFxTest, AnEmptyBoosterListStillOpensAndClosesTheMask) {
  BootToMap();
  fx().GiveProps({}, 1);
  EXPECT_TRUE(MaskShows());
  // At 0.6 s even a fourth icon would be out, so an empty layer here means none was made. The next
  // step reaches 1.6 s, after the mask's closing time.
  Seconds(0.6);
  EXPECT_TRUE(Pieces("GiveProps").empty());
  Seconds(1);
  EXPECT_FALSE(MaskShows());
}

TEST_F(MapFxTest, KeyLeavesAtOnePointSixSecondsAndAddsOneKeyOnLanding) {
  BootToMap();
  UserData& user = UserData::Instance();
  const int keys = user.GetXianshibaoxiangYaoshiNum();
  engine::GameObject& target = *fx().starBox;
  fx().ShowKeyAnim(playBtn(), target);
  // 0.02 s before the key leaves, so the position read below serves as the start of its flight.
  Seconds(1.58);
  ASSERT_EQ(Pieces("fx_ui_yaoshi").size(), 1u);
  const Vec3 key = Pieces("fx_ui_yaoshi")[0]->transform().position();
  EXPECT_NEAR(Units(key, playBtn().transform().position() + Vec3{-0.3f, 1.7f, 0} * LevelSceneFX::kUnit), 0, 0.05);
  const double land = 1.6 + Units(key, target.transform().position()) / 9;
  Seconds(land - 1.58 - 0.04);
  EXPECT_EQ(user.GetXianshibaoxiangYaoshiNum(), keys);
  Seconds(0.08);
  EXPECT_EQ(user.GetXianshibaoxiangYaoshiNum(), keys + 1);
}

TEST_F(MapFxTest, TheTenthKeyBurstsAndPulsesTheReadyChestIconEarlierKeysTheChestIcon) {
  // Starting from 8 the landing makes the ninth key, which goes to the chest icon; starting from 9
  // it makes the tenth, which goes to the ready icon.
  for (int before : {8, 9}) {
    RestartApp();
    // Saved records outlive RestartApp, so without this the second case would start with the first
    // case's nine keys.
    RecordManager::CleanAllRecord();
    // A credit line left from the first case would end the wait below before the second key has
    // landed.
    ClearLogs();
    SetPassed(30);  // the first limited chest is open
    BootToMap();
    UserData& user = UserData::Instance();
    for (int k = 0; k < before; ++k) user.AddXianshibaoxiangYaoshiNum();
    LevelSceneActivity& activity = *LevelSceneActivity::Instance();
    engine::GameObject& chest = *activity.xianshibaoxiangObj;
    engine::GameObject& ready = *activity.xianshibaoxiangOpenObj;
    fx().ShowKeyAnim(playBtn(), chest);
    // Waits frame by frame for the credit, up to 600 frames, so that the burst and pulse times
    // below count from the landing whatever the length of the flight.
    for (int i = 0; i < 600 && !Logged("credit key +1"); ++i) Frames(1);
    ASSERT_TRUE(Logged("credit key +1"));
    EXPECT_EQ(user.GetXianshibaoxiangYaoshiNum(), before + 1);
    engine::GameObject& burst = before + 1 == 10 ? ready : chest;
    engine::GameObject& other = before + 1 == 10 ? chest : ready;
    Seconds(0.05);
    EXPECT_NE(burst.transform().Find("fx_ui_xianshibaoxiang_boomlizi"), nullptr) << before;
    EXPECT_EQ(other.transform().Find("fx_ui_xianshibaoxiang_boomlizi"), nullptr) << before;
    Seconds(0.17);  // the pulse's first step: 1.1 at 0.22 s
    EXPECT_NEAR(burst.transform().localScale().x, 1.1f, 0.02f) << before;
    EXPECT_FLOAT_EQ(other.transform().localScale().x, 1) << before;
    Seconds(0.4);
    // The ready icon is an animated button: the map's beat pulses it afterwards.
    if (&burst == &chest) {
      EXPECT_NEAR(burst.transform().localScale().x, 1, 0.001f);
    }
    // About 1.1 s after the landing the burst must have removed itself from the icon.
    Seconds(0.5);
    EXPECT_EQ(burst.transform().Find("fx_ui_xianshibaoxiang_boomlizi"), nullptr) << before;
  }
}

// Everything is put in flight at once and then cut off by a pause or by a scene change. The pause
// has to settle the credits at once; in both cases the totals are checked again 8 s later, so a
// piece that credits a second time on landing would show.
TEST_F(MapFxTest, LeavingOrPausingMidFlightCreditsEachPieceOnce) {
  for (const bool pause : {true, false}) {
    RestartApp();
    BootToMap();
    UserData& user = UserData::Instance();
    // One life is collected from the box below, so 4 is the expected total and 5 would mean it was
    // credited twice.
    user.SetUserLife(3);
    user.AddUserBoxLife("Team Life");
    Frames(1);
    const int gold = user.GetUserGold(), points = user.GetUserStarBox(), keys = user.GetXianshibaoxiangYaoshiNum();
    fx().AddGold(1999);
    // The 500 must never appear in the totals: the player ends with 1999 more, not 2499.
    fx().AddGold(500, false, false);  // paid already: flies for show
    Seconds(0.1);                     // one coin of each payout is out, the rest wait
    fx().ShowStar(playBtn(), *fx().starBox, 3);
    fx().ShowKeyAnim(playBtn(), *fx().starBox);
    LevelSceneLiveBox& box = *LevelSceneLiveBox::Instance();
    ASSERT_EQ(box.listBox.size(), 1u);
    box.listBox[0]->OnClickGetLife();
    EXPECT_EQ(box.flyLife, 1);
    Seconds(0.2);
    // 0.3 s after the payout no coin has landed, so gold credited after this point comes from the
    // interruption or a later landing.
    EXPECT_EQ(user.GetUserGold(), gold);
    if (pause) {
      eng().SendAppPause(true);
      eng().SendAppPause(false);
      EXPECT_EQ(box.flyLife, 0);
      EXPECT_EQ(user.GetUserGold(), gold + 1999);
      EXPECT_EQ(user.GetUserStarBox(), points + 3);
      EXPECT_EQ(user.GetXianshibaoxiangYaoshiNum(), keys + 1);
      EXPECT_EQ(user.GetUserLife(), 4);
    } else {
      GameEntry::ChangeScene(ApplicationManager::LevelScene);
    }
    Seconds(8);
    EXPECT_EQ(user.GetUserGold(), gold + 1999) << pause;
    EXPECT_EQ(user.GetUserStarBox(), points + 3) << pause;
    EXPECT_EQ(user.GetXianshibaoxiangYaoshiNum(), keys + 1) << pause;
    EXPECT_EQ(user.GetUserLife(), 4) << pause;
    EXPECT_TRUE(user.GetUserBoxLife().empty()) << pause;
  }
}

}  // namespace
