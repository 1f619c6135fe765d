/*
 * Drives the local notification service through a headless engine: scheduling, cancelling, opening
 * the app by id, saving and loading, and bad stored data. Restart() replaces the engine but keeps
 * its folder, so what a test finds afterwards has come back from the file. Changes reach that file
 * at the end of a frame or when the engine goes, so tests run Frames() or Restart() before they
 * look for them. The last test changes the platform kind and checks when the native bridge can be
 * had.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Json.h"
#include "platform/LocalNotifications.h"
#include "platform/NativeBridge.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::LocalNotification;
using platform::LocalNotifications;

class LocalNotificationsTest : public testsupport::EngineFixture {
 protected:
  // Asks Get() on every call, so no reference is held across a Restart().
  LocalNotifications& service() { return LocalNotifications::Get(); }
  // The colour parts 0, 0.5 and 1 are exact as floats, so a test can compare them with == after
  // the trip through the file.
  static LocalNotification Make(std::string text, double delay) {
    LocalNotification n;
    n.title = "Match3";
    n.text = std::move(text);
    n.delaySeconds = delay;
    n.color = {0, 0.5f, 0, 1};
    n.data = "reminder";
    return n;
  }
};

TEST_F(LocalNotificationsTest, ScheduledNotificationsSurviveARestart) {
  // Restart() builds an engine with its own clock, so the time is noted here and set again before
  // the due checks.
  const int64_t now = eng().clock().UtcSeconds();
  const int first = service().Schedule(Make("\u2764Lives are full", 172800));
  const int second = service().Schedule(Make("\U0001F381late", -600.5));
  EXPECT_NE(first, second);

  Restart();
  eng().clock().SetUtcSeconds(now);
  const auto& list = service().Scheduled();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, first);
  // These are the UTF-8 bytes of U+2764; the text has to come back from the file byte for byte.
  EXPECT_EQ(list[0].text, "\xE2\x9D\xA4Lives are full");
  EXPECT_EQ(list[0].scheduledAtUtc, now);
  EXPECT_EQ(list[0].color, (engine::Color{0, 0.5f, 0, 1}));
  // A delay already past is kept as given and is due at once.
  EXPECT_EQ(list[1].delaySeconds, -600.5);
  EXPECT_EQ(list[1].text, "\xF0\x9F\x8E\x81late");
  ASSERT_EQ(service().Due().size(), 1u);
  EXPECT_EQ(service().Due()[0].id, second);
  // At exactly now + 172800 the first one is due as well, so the limit is inclusive. The late one
  // is still counted because Due() does not take entries off the list.
  eng().clock().SetUtcSeconds(now + 172800);
  EXPECT_EQ(service().Due().size(), 2u);

  // New ids do not reuse the stored ones.
  EXPECT_GT(service().Schedule(Make("x", 1)), second);
  service().CancelAll();
  EXPECT_TRUE(service().Scheduled().empty());
  // No frame has run since CancelAll(), so the emptied list is saved while the old engine is taken
  // down.
  Restart();
  EXPECT_TRUE(service().Scheduled().empty());
}

TEST_F(LocalNotificationsTest, OpeningTheAppThroughANotification) {
  const int id = service().Schedule(Make("come back", 10));
  EXPECT_FALSE(service().TakeOpenedNotificationData());
  // An unknown id is refused and leaves the schedule alone, or the next call could not succeed.
  EXPECT_FALSE(service().OpenByNotification(id + 1));
  // Opening takes the notification off the schedule and holds its data until it is asked for.
  EXPECT_TRUE(service().OpenByNotification(id));
  EXPECT_TRUE(service().Scheduled().empty());
  EXPECT_EQ(service().TakeOpenedNotificationData(), "reminder");
  EXPECT_FALSE(service().TakeOpenedNotificationData());  // reported once
}

TEST_F(LocalNotificationsTest, ChangesAreWrittenOnceAtTheEndOfTheFrameAndRetriedAfterAFailure) {
  for (int i = 0; i < 4; ++i) service().Schedule(Make("r" + std::to_string(i), 100));
  // Four schedules and one cancel leave 4 - 1 = 3 entries for the file.
  service().Cancel(service().Scheduled().front().id);
  const std::filesystem::path file = service().file();
  EXPECT_FALSE(eng().storage().ReadText(file));  // nothing written per call
  Frames(1);
  const auto written = eng().storage().ReadText(file);
  ASSERT_TRUE(written);
  EXPECT_EQ(engine::Json::parse(*written).at("notifications").size(), 3u);

  eng().storage().SetFailWrites(true);
  service().CancelAll();
  // Three failing frames log the error once and leave the earlier file intact. The change stays
  // pending, so the first frame after writes work again saves it without a new call.
  Frames(3);
  EXPECT_EQ(CountLogged("could not save the scheduled notifications"), 1);
  EXPECT_EQ(eng().storage().ReadText(file), written);
  eng().storage().SetFailWrites(false);
  Frames(1);
  EXPECT_TRUE(engine::Json::parse(*eng().storage().ReadText(file)).at("notifications").empty());

  // A change between frames still reaches the file when the app goes away.
  service().Schedule(Make("last", 1));
  Restart();
  ASSERT_EQ(service().Scheduled().size(), 1u);
  EXPECT_EQ(service().Scheduled()[0].text, "last");
}

// Ids past the int range, fractions and other bad entries are dropped one by one; the rest is kept.
TEST_F(LocalNotificationsTest, BadEntriesAreDroppedAndIdsNeverOverflow) {
  const std::filesystem::path file = service().file();
  // These fields are valid, so in the loop below only the id decides whether an entry is kept.
  const std::string rest = R"("title": "t", "text": "x", "delaySeconds": 5, "scheduledAtUtc": 1767268800)";
  std::string items;
  // Of these ten, 2147483647 and the first 1 are kept. Three are too large for an int, 0 and -3
  // are not positive, 2.5 is a fraction, "7" is a string and the second 1 is a duplicate: eight
  // drops, and the two entries added below make ten.
  for (const char* id :
       {"2147483647", "1e10", "2147483648", "0", "-3", "2.5", "\"7\"", "18446744073709551615", "1", "1"})
    items += std::string(items.empty() ? "" : ",") + "{\"id\": " + id + ", " + rest + "}";
  items += R"(, {"id": 3, "title": "t", "text": "x", "delaySeconds": 5, "scheduledAtUtc": 1e30})";
  // 1e300 is more than a float can hold, so a bad colour also costs the whole entry.
  items +=
      R"(, {"id": 4, "title": "t", "text": "x", "delaySeconds": 5, "scheduledAtUtc": 0, "color": [1e300, 0, 0, 1]})";
  Restart();
  // The file is put in place before the new engine's first service() call, which then finds it.
  ASSERT_TRUE(eng().storage().WriteText(file, R"({"nextId": 1e10, "notifications": [)" + items + "]}"));

  const auto& list = service().Scheduled();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 2147483647);
  EXPECT_EQ(list[1].id, 1);
  EXPECT_EQ(CountLogged("is dropped"), 10);
  EXPECT_TRUE(Logged("\"nextId\" is not an integer in range"));
  // The next id after the last int is the lowest free one.
  EXPECT_EQ(service().Schedule(Make("a", 1)), 2);
  // With 1 and 2147483647 stored, the lowest free ids are 2 and then 3.
  EXPECT_EQ(service().Schedule(Make("b", 1)), 3);
  Frames(1);
  // Captured lines outlive a restart, so the ten drops are cleared before checking that the
  // rewritten file, two kept entries plus two new ones, loads without any.
  ClearLogs();
  Restart();
  EXPECT_EQ(service().Scheduled().size(), 4u);
  EXPECT_EQ(CountLogged("is dropped"), 0);
}

TEST_F(LocalNotificationsTest, ABrokenFileStartsEmpty) {
  service().Schedule(Make("x", 1));
  const std::filesystem::path file = service().file();
  // The restart comes first because the old engine still has a notification to write as it goes,
  // which would replace the broken text.
  Restart();
  // The closing brace is missing, so the text is not JSON at all and the whole file is refused,
  // not just one entry. Ids then begin at 1 again.
  ASSERT_TRUE(eng().storage().WriteText(file, "{\"notifications\": [{\"id\": \"nope\"}]"));
  EXPECT_TRUE(service().Scheduled().empty());
  EXPECT_TRUE(Logged("is not readable"));
  EXPECT_EQ(service().Schedule(Make("y", 1)), 1);
}

TEST_F(LocalNotificationsTest, TheNativeBridgeExistsOnlyOnAndroid) {
  eng().app().platform = engine::PlatformKind::Android;
  ASSERT_NE(platform::NativeBridge::Get(), nullptr);
  platform::NativeBridge::Get()->SetInstalledPackages({"a.b"});
  EXPECT_EQ(
      platform::NativeBridge::Get()->GetInstalledApplications(platform::NativeBridge::GET_META_DATA).at(0).packageName,
      "a.b");
  // Get() goes by the platform at the time of the call, so it gives null even after it has given a
  // bridge on the same engine.
  for (auto kind :
       {engine::PlatformKind::IPhone, engine::PlatformKind::LinuxPlayer, engine::PlatformKind::WindowsEditor}) {
    eng().app().platform = kind;
    EXPECT_EQ(platform::NativeBridge::Get(), nullptr);
  }
}

}  // namespace
