/*
 * Tests the map's life inbox: how its rows follow the user's stored entries, how a claimed life
 * flies to the counter, and when a claim is refused with a tip. A claim takes the entry out at
 * once but credits the life only on arrival, so the tests look at the inbox, the counter and
 * `flyLife` around stretches of simulated time. Each test starts through BootWith, because lives
 * and entries have to be known before a row is tapped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/map/LevelSceneFX.h"
#include "game/map/LevelSceneLiveBox.h"
#include "tests/game/map/MapFixture.h"

namespace {

using engine::Vec3;

class MapLivesTest : public testsupport::MapFixture {
 protected:
  LevelSceneLiveBox& box() { return *LevelSceneLiveBox::Instance(); }
  std::vector<std::string> Rows() {
    std::vector<std::string> names;
    for (const auto& row : box().listBox) names.push_back(row->starInfo->text());
    return names;
  }
  // Boots with `lives` lives and the inbox entries named.
  void BootWith(int lives, const std::vector<std::string>& inbox) {
    BootToMap();
    UserData& user = UserData::Instance();
    for (const std::string& name : inbox) user.AddUserBoxLife(name);
    user.SetUserLife(lives);
    Frames(1);
  }
  // Whether the page's tip has just been played (it is opaque one frame after).
  bool TipShows() {
    // The tip stays opaque for the first second of its play, so an earlier tip must have begun to
    // fade before this can tell a new one.
    Frames(1);
    return box().tipText->gameObject().activeSelf() && box().tipText->color().a > 0.99f;
  }
};

TEST_F(MapLivesTest, RowsListTheInboxOldestFirstAndAnEmptyInboxShowsOnlyItsNotice) {
  BootWith(5, {});
  EXPECT_TRUE(box().noLiveItem->activeSelf());
  EXPECT_TRUE(box().listBox.empty());
  EXPECT_FALSE(box().item->gameObject().activeSelf());

  UserData& user = UserData::Instance();
  for (const char* name : {"Ann", "Team Life", "Win"}) user.AddUserLife(1, name);  // lives full: to the inbox
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Ann", "Team Life", "Win"}));
  EXPECT_FALSE(box().noLiveItem->activeSelf());
  EXPECT_FALSE(box().item->gameObject().activeSelf());
  for (const auto& row : box().listBox) EXPECT_TRUE(row->gameObject().activeInHierarchy());
}

TEST_F(MapLivesTest, AClaimedLifeFliesItsPathAndIsCreditedOnArrival) {
  BootWith(3, {"Ann", "Bob"});
  UserData& user = UserData::Instance();
  LifeBoxItem& row = *box().listBox[0];
  // Both ends of the flight are read before the claim, because the claim takes the row out of the
  // list.
  const Vec3 p = row.iconImage->transform().position();
  const Vec3 l = LevelSceneFX::Instance()->lifeTrs->transform().position();
  row.OnClickGetLife();
  // The entry goes at once; the life comes on arrival.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bob"}));
  EXPECT_EQ(user.GetUserLife(), 3);
  EXPECT_EQ(box().flyLife, 1);

  // Offsets are in units of kUnit. The flight is timed as straight legs between the five points at
  // 6 units a second: 9 units would take 1.5 s, and the checks would fall at 1.46 s and 1.54 s.
  const float u = LevelSceneFX::kUnit, dy = (l.y - p.y) / u;
  const std::vector<Vec3> path = {p, p + Vec3{0.9f, -0.3f, 0} * u, p + Vec3{1.6f, dy / 5, 0} * u,
                                  p + Vec3{1.2f, dy / 1.5f, 0} * u, l};
  double length = 0;
  for (size_t k = 1; k < path.size(); ++k) length += engine::Distance(path[k - 1], path[k]) / u;
  const double duration = length / 6;
  Seconds(duration - 0.04);
  EXPECT_EQ(user.GetUserLife(), 3);
  Seconds(0.08);
  EXPECT_EQ(user.GetUserLife(), 4);
  EXPECT_EQ(box().flyLife, 0);
}

TEST_F(MapLivesTest, ClaimsStopWhileLivesAndLivesInFlightWouldPassTheCap) {
  BootWith(4, {"Ann", "Bob"});
  UserData& user = UserData::Instance();
  // 4 lives and 1 in flight already make the cap of 5, so the next claim is refused.
  box().listBox[0]->OnClickGetLife();
  EXPECT_FALSE(TipShows());
  box().listBox[0]->OnClickGetLife();  // the first is still flying
  EXPECT_TRUE(TipShows());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bob"}));
  Seconds(3);
  EXPECT_EQ(user.GetUserLife(), 5);

  // Unlimited lives: every claim shows the tip and nothing leaves.
  user.SetUserLife(1);
  // One life leaves room below the cap, so the refusal can only come from the unlimited time.
  user.AddInfiniteLifeTime(30);
  Seconds(2.5);
  EXPECT_FALSE(TipShows());
  for (int k = 0; k < 2; ++k) box().listBox[0]->OnClickGetLife();
  EXPECT_TRUE(TipShows());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Bob"}));
  EXPECT_EQ(box().flyLife, 0);
}

TEST_F(MapLivesTest, TipRisesOverASecondAndFadesOverTheNext) {
  BootWith(5, {"Ann"});
  box().listBox[0]->OnClickGetLife();
  engine::Text& tip = *box().tipText;
  Seconds(0.02);
  EXPECT_NEAR(tip.transform().localPosition().y, 0, 6);  // from (0, 0)
  EXPECT_FLOAT_EQ(tip.color().a, 1);
  // 1.05 s in, the rise of 80 is done; 1.5 s is midway through the fade and 2.1 s is past it.
  Seconds(1.03);
  EXPECT_NEAR(tip.transform().localPosition().y, 80, 0.01);
  Seconds(0.45);
  EXPECT_GT(tip.color().a, 0.1);
  EXPECT_LT(tip.color().a, 0.9);
  Seconds(0.6);
  EXPECT_FLOAT_EQ(tip.color().a, 0);
}

TEST_F(MapLivesTest, ALifeLandingOnAFullCounterGoesBackToTheInbox) {
  BootWith(4, {"Ann"});
  UserData& user = UserData::Instance();
  box().listBox[0]->OnClickGetLife();
  EXPECT_TRUE(user.GetUserBoxLife().empty());
  user.AddUserLife(1, "AD Life");  // the counter fills meanwhile
  Seconds(3);
  EXPECT_EQ(user.GetUserLife(), 5);
  // The counter reads 5 when the life lands, so it becomes an entry again, now named "Victory" and
  // not "Ann".
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Victory"}));
}

TEST_F(MapLivesTest, WithoutTheFlyComponentAClaimCreditsItsLifeAtOnce) {
  BootWith(2, {"Ann"});
  UserData& user = UserData::Instance();
  eng().Destroy(*LevelSceneFX::Instance());
  Frames(1);
  ASSERT_EQ(LevelSceneFX::Instance(), nullptr);
  // No time passes between the claim and the checks, so the life cannot have come from a flight.
  box().listBox[0]->OnClickGetLife();
  EXPECT_EQ(user.GetUserLife(), 3);
  EXPECT_TRUE(user.GetUserBoxLife().empty());
}

}  // namespace
