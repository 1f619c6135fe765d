// The developer cheat panel of the map: its commands, the numbers it refuses, and when it reloads the first
// scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Settings.h"
#include "engine/ui/Controls.h"
#include "game/app/ApplicationManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/meta/CDKWindow.h"
#include "game/sdk/AdsSdkMgr.h"
#include "platform/CloudAppCore.h"
#include "tests/game/map/MapFixture.h"

namespace {

// Boots the game to its map and works the panel as a user would: text goes into the input field,
// then a command name is clicked. A reload is recognised by looking for a new "MainScene" entry in
// the list of loaded scenes.
class CDKWindowTest : public testsupport::MapFixture {
 protected:
  // Boots onto the map with that many levels passed and opens the panel from the test button.
  CDKWindow& OpenPanel(int passed = 10) {
    SetPassed(passed);
    BootToMap();
    EXPECT_TRUE(buttons().Tap("ClickTest"));
    Seconds(0.5);
    auto* panel = dynamic_cast<CDKWindow*>(UIManager::GetUI("CDKWindow"));
    // Thrown rather than asserted: the method returns a reference, so it has nothing to return
    // without a panel.
    if (!panel) throw std::runtime_error("no panel");
    return *panel;
  }
  // The panel again, once a reload has brought the map back.
  CDKWindow& Reopen() {
    // After a command that reloads, the tests call this before the next command instead of using
    // the earlier reference again.
    if (!OnMap()) throw std::runtime_error("not on the map");
    UIManager::OpenUIWindow("CDKWindow");
    Seconds(0.5);
    return *dynamic_cast<CDKWindow*>(UIManager::GetUI("CDKWindow"));
  }
  void Run(CDKWindow& panel, const std::string& command, const std::string& typed) {
    panel.inputField->SetText(typed);
    // The mark is taken before the click, so the loads of the boot and of earlier commands do not
    // count as a reload.
    loadsBefore_ = loads_->size();
    panel.OnClickButton(command);
    // The wait lets a reload get back to the map before the test looks at the result.
    Seconds(4);
  }
  // The first scene loaded again since the last command.
  bool Reloaded() const {
    // With three loads at the mark the search starts at index 3; if nothing was loaded since, the
    // range is empty and the answer is false.
    return std::find(loads_->begin() + static_cast<std::ptrdiff_t>(loadsBefore_), loads_->end(), "MainScene") !=
           loads_->end();
  }
  UserData& user() { return UserData::Instance(); }
  size_t loadsBefore_ = 0;
};

TEST_F(CDKWindowTest, AllPropSetsTheBoostersAndReloadsOnlyWithANumberTyped) {
  CDKWindow& panel = OpenPanel();
  // With the field empty the boosters are still set; only the reload is left out.
  Run(panel, "AllProp", "");
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(user().GetUserPropByID(id), 999) << id;
  EXPECT_FALSE(Reloaded());
  EXPECT_TRUE(IsOpen("CDKWindow"));
  // The same reference still serves, since the first command did not reload.
  Run(panel, "DelAllProp", "5");
  for (int id = 1; id <= 6; ++id) EXPECT_EQ(user().GetUserPropByID(id), 0) << id;
  EXPECT_TRUE(Reloaded());
  EXPECT_TRUE(OnMap());
}

TEST_F(CDKWindowTest, LevelMakesTheTypedLevelTheNextToPlay) {
  CDKWindow& panel = OpenPanel();
  Run(panel, "Level", "30");
  // The record holds levels passed, so typing 30 stores 29 and level 30 comes next.
  EXPECT_EQ(user().GetUserLevel(), 29);
  EXPECT_TRUE(Reloaded());
  ASSERT_TRUE(OnMap());
  EXPECT_EQ(user().GetUserSelectLevel(), 30);
  EXPECT_TRUE(MapStatusLine().starts_with("map: Level 30 ")) << MapStatusLine();
}

TEST_F(CDKWindowTest, RefusedNumbersChangeNothingAndDoNotReload) {
  struct Case {
    const char* command;
    const char* typed;
  };
  CDKWindow& panel = OpenPanel();
  const int gold = user().GetUserGold();
  // In turn: no digits, a trailing letter, a leading blank, a minus sign, both neighbours of the
  // level range 1 to 1501, a number too big for 32 bits, and too many stars.
  for (const Case& c :
       {Case{"Gold", "abc"}, Case{"Gold", "12x"}, Case{"Gold", " 5"}, Case{"Gold", "-5"}, Case{"Level", "0"},
        Case{"Level", "1502"}, Case{"Gold", "99999999999"}, Case{"StarNum", "10001"}}) {
    SCOPED_TRACE(std::string(c.command) + " " + c.typed);
    Run(panel, c.command, c.typed);
    EXPECT_EQ(user().GetUserGold(), gold);
    // Still the 10 levels that OpenPanel passes by default.
    EXPECT_EQ(user().GetUserLevel(), 10);
    EXPECT_EQ(user().GetUserStarBox(), 0);
    EXPECT_FALSE(Reloaded());
  }
  // The range's ends are taken.
  Run(panel, "Level", "1501");
  EXPECT_EQ(user().GetUserLevel(), 1500);
  EXPECT_TRUE(Reloaded());
}

TEST_F(CDKWindowTest, NumberCommandsChangeTheirRecordsThenReload) {
  CDKWindow& panel = OpenPanel();
  Run(panel, "Gold", "250");
  EXPECT_EQ(user().GetUserGold(), 250);
  EXPECT_TRUE(Reloaded());
  Run(Reopen(), "Life", "3");
  const std::vector<BoxLife> inbox = user().GetUserBoxLife();
  // Typing 3 makes three separate inbox entries.
  ASSERT_EQ(inbox.size(), 3u);
  for (const BoxLife& life : inbox) EXPECT_EQ(life.name, "CDK");
  Run(Reopen(), "StarNum", "3");
  EXPECT_EQ(user().GetUserStarBox(), 3);
  // A name that matches no command reloads too.
  Run(Reopen(), "NoSuchCommand", "1");
  EXPECT_TRUE(Reloaded());
}

TEST_F(CDKWindowTest, ClearAllWipesRecordsAndSettingsAndTheNoticeShowsAgain) {
  CDKWindow& panel = OpenPanel();
  // Gold goes into the user records and "lastDT" into the settings, so each store has something to
  // lose.
  user().AddUserGold(500);
  eng().settings().SetInt("lastDT", 7);
  Run(panel, "ClearAll", "");
  EXPECT_TRUE(Reloaded());
  EXPECT_FALSE(eng().settings().HasKey("lastDT"));
  EXPECT_EQ(user().GetUserGold(), 0);
  EXPECT_EQ(user().GetUserLevel(), 0);
  EXPECT_TRUE(IsOpen("PrivacyPolicyWindow"));
}

TEST_F(CDKWindowTest, AnalyticsTestAndTheAdvertCommands) {
  CDKWindow& panel = OpenPanel();
  Run(panel, "testfbanalytics", "5");
  const auto& events = platform::CloudAppCore::Get().Events();
  // Either trace will do: the event sent exactly once, or its flag stored as 1.
  EXPECT_TRUE(std::count(events.begin(), events.end(), "testanalytics") == 1 ||
              eng().settings().GetInt("testanalytics", 0) == 1);
  EXPECT_FALSE(Reloaded());  // it ends the command, whatever is typed

  const int gold = user().GetUserGold();
  Run(panel, "RewardVideo", "");
  EXPECT_EQ(AdsSdkMgr::Instance()->ADLocaltion, EMAdLocaltion::none);
  EXPECT_EQ(CountLogged("未知广告播放位置none"), 1);
  EXPECT_EQ(user().GetUserGold(), gold);
  EXPECT_FALSE(Reloaded());
  Run(panel, "Interstitia", "");
  // The whole list is compared, so a second interstitial would fail too.
  EXPECT_EQ(AdsSdkMgr::Instance()->Interstitials(), (std::vector<EMAdLocaltion>{EMAdLocaltion::none}));
}

TEST_F(CDKWindowTest, ClearTodySigninAndADSWindowEmptyTheirRecords) {
  CDKWindow& panel = OpenPanel();
  user().SetTodySignin();
  // Checked first, because clearing a record that was never set would prove nothing.
  ASSERT_TRUE(user().GetTodaySinin());
  Run(panel, "ClearTodySignin", "3");
  EXPECT_FALSE(user().GetTodaySinin());
  EXPECT_FALSE(Reloaded());
  user().SetADSWindowRandmoReward("1|1#2|1#3|1#4|1#1");
  Run(panel, "ADSWindow", "");
  EXPECT_FALSE(user().GetADSWindowRandmoReward());
}

}  // namespace
