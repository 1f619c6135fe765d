// The settings window (captions, switches, store page, social button, support mail), the rating prompt and the
// like offer with its once-only reward.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Settings.h"
#include "engine/ui/Graphic.h"
#include "game/app/GameEntry.h"
#include "game/meta/FacebookLikeWindow.h"
#include "game/meta/RateUsWindow.h"
#include "game/meta/SettingWindow.h"
#include "game/social/FacebookManager.h"
#include "platform/SocialNetworkSdk.h"
#include "tests/game/meta/RewardFixture.h"

namespace {

using testsupport::RewardFixture;
using Event = std::pair<EMEventType, EMEventState>;

// The page expected while "StoreWebURL" is unset. Setting that key replaces the scheme and host
// and keeps the path and id, as the rate button test checks at its end.
constexpr const char* kStorePage = "https://store.zovana.example/store/apps/details?id=com.zovana.match3.puzzle.app";

// Events are compared as exact lists of what was logged after Boot, so an extra event fails a test
// just as a missing one does.
class SmallWindowsTest : public RewardFixture {
 protected:
  SettingWindow& OpenSettings() { return dynamic_cast<SettingWindow&>(Open("SettingWindow")); }
  static std::string TextOf(const engine::Handle<engine::Text>& t) { return t->text(); }
  const std::vector<std::string>& Opened() { return eng().app().openedUrls; }
  // Returns a copy, which stays as it was when the log grows. `from` must not be past the end of
  // the log, or the range is invalid.
  std::vector<Event> EventsSince(size_t from) {
    const auto& all = AliyunLog::Instance().EventLogs();
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
  }
  size_t EventCount() { return AliyunLog::Instance().EventLogs().size(); }
  // Boots the map; the events its first arrival logged (a sign-in pop-up) are not the tests'.
  void Boot() {
    // The base must be named: this Boot hides the inherited one, and an unqualified call would
    // recurse.
    RewardFixture::Boot();
    booted_ = EventCount();
  }
  // Length of the event log right after Boot. Tests add to it to skip their own earlier events.
  size_t booted_ = 0;
  // The half second lets the close finish before the same window is opened again. Callers then
  // take a fresh reference from OpenSettings instead of reusing w.
  void CloseAndSettle(UIWindowBase& w) {
    UIManager::CloseUIWindow(w);
    Seconds(0.5);
  }
};

TEST_F(SmallWindowsTest, SettingsShowTheirCaptionsVersionAndSwitchMarks) {
  Boot();
  SettingWindow& w = OpenSettings();
  EXPECT_EQ(TextOf(w.Setting_title), "Settings");
  EXPECT_EQ(TextOf(w.Setting_sound), "Sound");
  EXPECT_EQ(TextOf(w.Setting_music), "Music");
  EXPECT_EQ(TextOf(w.Setting_rateus), "Rate Us");
  EXPECT_EQ(TextOf(w.Setting_Support), "Support");
  EXPECT_EQ(TextOf(w.version), "1.0.0");
  EXPECT_EQ(TextOf(w.Setting_Facebook), "Connect");
  // The marks stand for "off", so both are hidden on a fresh profile.
  EXPECT_FALSE(w.MusicClose->activeSelf());
  EXPECT_FALSE(w.SFXClose->activeSelf());
}

TEST_F(SmallWindowsTest, MusicAndSoundToggleBetweenOneAndZeroAndTheMarksFollow) {
  Boot();
  OpenSettings();
  SettingWindow& w = dynamic_cast<SettingWindow&>(*UIManager::GetUI("SettingWindow"));
  // The default of -1 is neither switch value, so a record that was never written fails the checks
  // instead of passing as 0.
  auto stored = [](const char* key) { return RecordManager::GetFloatRecord("GameSettingData", key, -1); };
  ASSERT_EQ(Press("SettingWindow.OnClickMusic"), PressResult::Tapped);
  EXPECT_EQ(stored("MusicVolume"), 0.0f);
  EXPECT_TRUE(w.MusicClose->activeSelf());
  EXPECT_FALSE(w.SFXClose->activeSelf());
  ASSERT_EQ(Press("SettingWindow.OnClickSFX"), PressResult::Tapped);
  EXPECT_EQ(stored("SFXVolume"), 0.0f);
  EXPECT_TRUE(w.SFXClose->activeSelf());
  // Only music is tapped back on. The sound mark has to stay, which shows that the two switches
  // are stored and drawn apart.
  ASSERT_EQ(Press("SettingWindow.OnClickMusic"), PressResult::Tapped);
  EXPECT_EQ(stored("MusicVolume"), 1.0f);
  EXPECT_FALSE(w.MusicClose->activeSelf());
  EXPECT_TRUE(w.SFXClose->activeSelf());
  // A reopened window reads the stored state.
  CloseAndSettle(w);
  SettingWindow& again = OpenSettings();
  EXPECT_FALSE(again.MusicClose->activeSelf());
  EXPECT_TRUE(again.SFXClose->activeSelf());
}

TEST_F(SmallWindowsTest, TheRateButtonOpensTheStorePageOnEveryPlatformAndStoresNothing) {
  Boot();
  for (engine::PlatformKind platform : {engine::PlatformKind::Android, engine::PlatformKind::IPhone}) {
    // Changed after the boot, so the tap itself runs under each platform; both must give the same
    // page.
    eng().app().platform = platform;
    SettingWindow& w = OpenSettings();
    ASSERT_EQ(Press("SettingWindow.OnClickRateus"), PressResult::Tapped);
    // Stops the test here when nothing was opened, since back() on an empty vector is undefined.
    ASSERT_FALSE(Opened().empty());
    EXPECT_EQ(Opened().back(), kStorePage);
    CloseAndSettle(w);
  }
  // Unlike the rating prompt's button, this one neither sets the rated flag nor logs an event.
  EXPECT_FALSE(UserData::Instance().GetRateUs());
  EXPECT_EQ(EventCount(), booted_);
  // Set after the taps above, so this also shows that the address is built again on each call and
  // not kept from the first one.
  eng().settings().SetString("StoreWebURL", "https://store.test.example");
  EXPECT_EQ(SettingWindow::GetRateUsURL(),
            "https://store.test.example/store/apps/details?id=com.zovana.match3.puzzle.app");
}

TEST_F(SmallWindowsTest, TheSupportMailEscapesSpacesAsPercentTwenty) {
  Boot();
  OpenSettings();
  ASSERT_EQ(Press("SettingWindow.OnClickSupport"), PressResult::Tapped);
  ASSERT_FALSE(Opened().empty());
  // %E2%98%85 is the UTF-8 form of the star on each side of the name, and %0D%0A is a line break
  // after the version. Spaces must be %20, because mail programs may show a plus sign literally.
  EXPECT_EQ(Opened().back(),
            "mailto:support@zovana.example?subject=%E2%98%85Match3%E2%98%85%20Support%20Mail"
            "&body=--------------------------------1.0.0%0D%0A");
  EXPECT_TRUE(IsOpen("SettingWindow"));
  struct Case {
    const char* in;
    const char* out;
  };
  // A literal plus becomes %2B, so it cannot be mistaken for a space. The tilde is escaped while -
  // _ . and * pass through, and é gives two escapes because it is two bytes in UTF-8.
  for (const Case& c : {Case{"a b", "a%20b"}, Case{"1+1 = 2", "1%2B1%20%3D%202"}, Case{"x-y_z.*~", "x-y_z.*%7E"},
                        Case{"", ""}, Case{"é", "%C3%A9"}})
    EXPECT_EQ(SettingWindow::MyEscapeURL(c.in), c.out) << c.in;
}

TEST_F(SmallWindowsTest, TheSocialButtonClosesTheWindowAndLogsInOrOut) {
  Boot();
  platform::SocialNetworkSdk& sdk = platform::SocialNetworkSdk::Get();
  ASSERT_TRUE(GameEntry::isFacebookInit());
  sdk.SetAccountId("4242");
  OpenSettings();
  ASSERT_EQ(Press("SettingWindow.OnClickFacebook"), PressResult::Tapped);
  EXPECT_FALSE(IsOpen("SettingWindow"));
  // The window is already closed at the tap, but the login's answer needs frames to arrive.
  Frames(2);
  ASSERT_TRUE(sdk.IsLoggedIn());
  EXPECT_EQ(sdk.RequestedPermissions(), (std::vector<std::string>{"public_profile", "user_friends", "email"}));
  EXPECT_EQ(RecordManager::GetStringRecord("Team", "facebookID", ""), "4242");
  Seconds(0.5);

  SettingWindow& w = OpenSettings();
  // The caption follows the login state found on opening: "Log Out" now, "Connect" again after the
  // logout below.
  EXPECT_EQ(TextOf(w.Setting_Facebook), "Log Out");
  // Filled in by hand so that the logout has a user to clear; otherwise the check below could pass
  // without the logout doing anything.
  FacebookManager::Instance()->fbUser = FaceBookUser{"4242", "You"};
  ASSERT_EQ(Press("SettingWindow.OnClickFacebook"), PressResult::Tapped);
  EXPECT_FALSE(IsOpen("SettingWindow"));
  EXPECT_FALSE(sdk.IsLoggedIn());
  EXPECT_FALSE(FacebookManager::Instance()->fbUser);
  Seconds(0.5);
  EXPECT_EQ(TextOf(OpenSettings().Setting_Facebook), "Connect");
}

TEST_F(SmallWindowsTest, ACancelledLoginStoresNoId) {
  Boot();
  // Must be set before the tap, which is what starts the login.
  platform::SocialNetworkSdk::Get().SetLoginOutcome(platform::SocialNetworkSdk::LoginOutcome::Cancel);
  OpenSettings();
  ASSERT_EQ(Press("SettingWindow.OnClickFacebook"), PressResult::Tapped);
  Frames(2);
  EXPECT_FALSE(platform::SocialNetworkSdk::Get().IsLoggedIn());
  EXPECT_EQ(RecordManager::GetStringRecord("Team", "facebookID", ""), "");
}

TEST_F(SmallWindowsTest, RatingSendsReceiveThenCloseAndClosingSendsOnlyClose) {
  Boot();
  auto& w = dynamic_cast<RateUsWindow&>(Open("RateUsWindow"));
  EXPECT_EQ(w.txt_info->text(), "Please rate us if you enjoy Match3!");
  ASSERT_EQ(Press("RateUsWindow.OnClickRateUs"), PressResult::Tapped);
  // One tap logs both events, and the order counts: the claim first, then the close it causes.
  EXPECT_EQ(EventsSince(booted_), (std::vector<Event>{{EMEventType::rateus, EMEventState::receive},
                                                      {EMEventType::rateus, EMEventState::close}}));
  EXPECT_TRUE(UserData::Instance().GetRateUs());
  EXPECT_EQ(Opened().back(), kStorePage);
  EXPECT_FALSE(IsOpen("RateUsWindow"));
  Seconds(0.5);

  // Clears the flag stored by the first half. Left in place, it would still read true at the end,
  // and the check that closing does not rate would fail.
  RecordManager::RemoveRecord("Huodong", "RateUs");
  const size_t urls = Opened().size();
  Open("RateUsWindow");
  ASSERT_EQ(Press("RateUsWindow.OnClickClose"), PressResult::Tapped);
  // The offset of 2 skips the receive and close pair from the first half.
  EXPECT_EQ(EventsSince(booted_ + 2), (std::vector<Event>{{EMEventType::rateus, EMEventState::close}}));
  EXPECT_FALSE(UserData::Instance().GetRateUs());
  EXPECT_EQ(Opened().size(), urls);
  EXPECT_FALSE(IsOpen("RateUsWindow"));
}

TEST_F(SmallWindowsTest, TheLikeCreditsOnceAtTheTapAndClosesWithGoodsLinesAndAFlyIn) {
  Boot();
  Open("FacebookLikeWindow");
  const int before = Boosters();
  ASSERT_EQ(Press("FacebookLikeWindow.OnClickLike"), PressResult::Tapped);
  UserData& u = user();
  EXPECT_EQ(EventsSince(booted_), (std::vector<Event>{{EMEventType::facebook, EMEventState::receive}}));
  EXPECT_TRUE(u.GetFacebookLike());
  // The boosters are in the user's data straight after the tap, two of each of the three ids,
  // while the window is still open. That makes the 6 expected below.
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(u.GetUserPropByID(id), 2) << id;
  EXPECT_EQ(Opened().back(), FacebookLikeWindow::kDefaultLikePage);
  // The goods lines are written with the delayed close, not with the credit.
  EXPECT_TRUE(props().empty());
  // A second tap before the close adds nothing; nor does the close button.
  dynamic_cast<FacebookLikeWindow&>(*UIManager::GetUI("FacebookLikeWindow")).OnClickLike();
  // Calling the handler directly runs it whatever state the button is in. While the close is
  // pending it must not log a close event, so the log still holds one event at the end.
  dynamic_cast<FacebookLikeWindow&>(*UIManager::GetUI("FacebookLikeWindow")).OnClickClose();
  EXPECT_EQ(Boosters(), before + 6);
  EXPECT_TRUE(IsOpen("FacebookLikeWindow"));

  // The extra 0.02 s carries the clock past the delay, so the check does not fall on its boundary.
  Seconds(FacebookLikeWindow::kCloseDelay + 0.02);
  EXPECT_FALSE(IsOpen("FacebookLikeWindow"));
  // One line per booster id, each for two pieces gained.
  EXPECT_EQ(props(), (std::vector<Prop>{{EMPropsGetLocaltion::facebook, EMUsePropLocaltion::none, 1, 2, true},
                                        {EMPropsGetLocaltion::facebook, EMUsePropLocaltion::none, 2, 2, true},
                                        {EMPropsGetLocaltion::facebook, EMUsePropLocaltion::none, 3, 2, true}}));
  EXPECT_TRUE(PropFlying());
  Seconds(3);
  EXPECT_FALSE(PropFlying());
  EXPECT_EQ(Boosters(), before + 6);  // the fly-in is display only
  EXPECT_EQ(EventsSince(booted_).size(), 1u);

  // Opened again after the like: the tap opens the page and credits nothing.
  Open("FacebookLikeWindow");
  // The stored like blocks the credit, so the totals, the three goods lines and the single event
  // stay as they were, though the window still closes by itself.
  ASSERT_EQ(Press("FacebookLikeWindow.OnClickLike"), PressResult::Tapped);
  Seconds(1);
  EXPECT_FALSE(IsOpen("FacebookLikeWindow"));
  EXPECT_EQ(Boosters(), before + 6);
  EXPECT_EQ(props().size(), 3u);
  EXPECT_EQ(EventsSince(booted_).size(), 1u);
  EXPECT_EQ(Opened().back(), FacebookLikeWindow::kDefaultLikePage);
}

TEST_F(SmallWindowsTest, TheLikeIsCreditedWhenThePageCannotOpen) {
  Boot();
  // A value that does not open as a page: no address is recorded, yet the like is stored and paid.
  // The reward does not depend on the page opening.
  eng().settings().SetString("LikePageURL", "javascript:alert(1)");
  Open("FacebookLikeWindow");
  ASSERT_EQ(Press("FacebookLikeWindow.OnClickLike"), PressResult::Tapped);
  EXPECT_TRUE(Opened().empty());
  EXPECT_TRUE(user().GetFacebookLike());
  EXPECT_EQ(user().GetUserPropByID(2), 2);
}

TEST_F(SmallWindowsTest, TheLikeWindowsCloseButtonClosesThenSendsClose) {
  Boot();
  Open("FacebookLikeWindow");
  ASSERT_EQ(Press("FacebookLikeWindow.OnClickClose"), PressResult::Tapped);
  Seconds(0.5);
  EXPECT_FALSE(IsOpen("FacebookLikeWindow"));
  EXPECT_EQ(EventsSince(booted_), (std::vector<Event>{{EMEventType::facebook, EMEventState::close}}));
  // The profile starts with no boosters, so zero means that closing granted nothing.
  EXPECT_EQ(Boosters(), 0);
  EXPECT_FALSE(user().GetFacebookLike());
}

}  // namespace
