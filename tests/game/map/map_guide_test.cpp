/*
 * Runs the map's three guides through one table: each starts when due, raises its icon above the
 * usual drawing order, shows the mask and its panel, and stops the pager until a chest is tapped.
 * Starting a guide writes its record at once, and that record keeps it from showing again, even
 * after a restart. The remaining tests cover the star intro's exact level condition and a chest
 * tap while no guide is running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Canvas.h"
#include "game/framework/records/RecordManager.h"
#include "game/map/LevelSceneGuid.h"
#include "game/map/LevelScrollView.h"
#include "tests/game/map/MapFixture.h"

namespace {

class MapGuideTest : public testsupport::MapFixture {
 protected:
  LevelSceneGuid& guide() { return *LevelSceneGuid::Instance(); }
  int Order(const std::string& part) { return Find(part).GetComponent<engine::Canvas>()->sortingOrder; }
  bool Shown(const engine::Handle<engine::GameObject>& obj) { return obj->activeSelf(); }
};

// Member pointers let one loop body start each guide and find its panel; the start method returns
// true only if the guide began.
struct GuideCase {
  const char* name;
  const char* key;
  std::function<void(UserData&)> setUp;
  bool (LevelSceneGuid::*start)();
  const char* icon;
  const char* label;  // raised too, or null
  engine::Handle<engine::GameObject> LevelSceneGuid::*panel;
};

TEST_F(MapGuideTest, EachGuideShowsOnceWhenDueAndAChestTapEndsIt) {
  const GuideCase cases[] = {
      {"star intro", "GameGuid_01", [](UserData&) {}, &LevelSceneGuid::InitGuid, "StarBox", nullptr,
       &LevelSceneGuid::starBoxGuid},
      {"level chest", "GameGuid_02", [](UserData&) { RecordManager::SaveRecord("UserData", "UserLevel", 10); },
       &LevelSceneGuid::LevelBoxOpenGuid, "LevelBox", "MagicBoxFullLabel", &LevelSceneGuid::levelBoxOpenGuid},
      {"star chest", "GameGuid_03",
       [](UserData& user) {
         // Adds enough to make the star chest's guide due; before these calls its start must
         // return false.
         for (int k = 0; k < 20; ++k) user.AddUserStarBox();
       },
       &LevelSceneGuid::StarBoxOpenGuid, "StarBox", "StarBoxFullLabel", &LevelSceneGuid::starBoxOpenGuid},
  };
  for (const GuideCase& c : cases) {
    RestartApp();
    SetPassed(2);
    BootToMap();
    UserData& user = UserData::Instance();
    LevelSceneGuid& g = guide();
    // Not due yet: nothing starts, nothing is written.
    if (c.start != &LevelSceneGuid::InitGuid) {
      EXPECT_FALSE((g.*c.start)()) << c.name;
      EXPECT_FALSE(RecordManager::GetBoolRecord("UserData", c.key, false)) << c.name;
    }
    c.setUp(user);
    ASSERT_TRUE((g.*c.start)()) << c.name;
    EXPECT_TRUE(RecordManager::GetBoolRecord("UserData", c.key, false)) << c.name;
    EXPECT_TRUE(LevelSceneGuid::IsGuiding());
    EXPECT_TRUE(Shown(g.guidMask));
    EXPECT_TRUE(Shown(g.*c.panel)) << c.name;
    // The icon rises from 5 to 15 and its label from 6 to 16, so the label stays above its icon.
    EXPECT_EQ(Order(c.icon), 15) << c.name;
    if (c.label) {
      EXPECT_EQ(Order(c.label), 16) << c.name;
    }
    EXPECT_TRUE(g.scrollView->stopMove);

    // Guarded buttons do nothing while it shows.
    const int page = scene().levelScrollView->GetPageNum();
    // The taps still return true because the handlers exist; the guard shows only in the unchanged
    // page and the settings window staying shut.
    ASSERT_TRUE(buttons().Tap("ClickAddGold"));
    ASSERT_TRUE(buttons().Tap("ClickSetting"));
    Seconds(0.5);
    EXPECT_EQ(scene().levelScrollView->GetPageNum(), page) << c.name;
    EXPECT_FALSE(IsOpen("SettingWindow")) << c.name;

    // The star chest's handler ends whichever guide is showing, the level chest's included.
    buttons().ClickStarBox();
    EXPECT_FALSE(LevelSceneGuid::IsGuiding());
    EXPECT_TRUE(g.isOpen);
    for (const char* part : {"StarBox", "LevelBox"}) EXPECT_EQ(Order(part), 5) << c.name;
    for (const char* part : {"StarBoxFullLabel", "MagicBoxFullLabel"}) EXPECT_EQ(Order(part), 6) << c.name;
    for (const auto& obj : {g.guidMask, g.starBoxGuid, g.levelBoxOpenGuid, g.starBoxOpenGuid})
      EXPECT_FALSE(obj->activeSelf()) << c.name;
    EXPECT_FALSE(g.scrollView->stopMove);

    // Once per player, across a restart too.
    EXPECT_FALSE((g.*c.start)()) << c.name;
    // The restart drops everything held in memory, so the refusal afterwards can only come from
    // the saved record.
    RestartApp();
    BootToMap();
    EXPECT_FALSE((guide().*c.start)()) << c.name;
  }
}

TEST_F(MapGuideTest, TheStarIntroNeedsExactlyTwoLevelsPassed) {
  // The neighbours on both sides of 2, so a condition of at least or at most two levels would fail
  // here.
  for (const int passed : {1, 3}) {
    RestartApp();
    SetPassed(passed);
    BootToMap();
    EXPECT_FALSE(guide().InitGuid()) << passed;
    EXPECT_FALSE(RecordManager::GetBoolRecord("UserData", "GameGuid_01", false));
  }
}

TEST_F(MapGuideTest, AChestTapWithNoGuideShownChangesNothing) {
  BootToMap();
  LevelScrollView& pager = *guide().scrollView;
  // The pager's stop and the mask are set by hand, as a running guide would leave them. If
  // GuidClick did its clean-up with no guide shown, both would be cleared and the checks below
  // would fail.
  pager.SetStop(true);
  guide().guidMask->SetActive(true);
  guide().GuidClick();
  EXPECT_TRUE(pager.stopMove);
  EXPECT_TRUE(guide().guidMask->activeSelf());
  EXPECT_EQ(Order("StarBox"), 5);
}

}  // namespace
