#include <gtest/gtest.h>

#include <string>

#include "engine/Application.h"
#include "platform/LocalNotifications.h"
#include "platform/NativeBridge.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::LocalNotification;
using platform::LocalNotifications;

class LocalNotificationsTest : public testsupport::EngineFixture {
 protected:
  LocalNotifications& service() { return LocalNotifications::Get(); }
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
  const int64_t now = eng().clock().UtcSeconds();
  const int first = service().Schedule(Make("\u2764Lives are full", 172800));
  const int second = service().Schedule(Make("\U0001F381late", -600.5));
  EXPECT_NE(first, second);

  Restart();
  eng().clock().SetUtcSeconds(now);
  const auto& list = service().Scheduled();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, first);
  EXPECT_EQ(list[0].text, "\xE2\x9D\xA4Lives are full");
  EXPECT_EQ(list[0].scheduledAtUtc, now);
  EXPECT_EQ(list[0].color, (engine::Color{0, 0.5f, 0, 1}));
  // A delay already past is kept as given and is due at once.
  EXPECT_EQ(list[1].delaySeconds, -600.5);
  EXPECT_EQ(list[1].text, "\xF0\x9F\x8E\x81late");
  ASSERT_EQ(service().Due().size(), 1u);
  EXPECT_EQ(service().Due()[0].id, second);
  eng().clock().SetUtcSeconds(now + 172800);
  EXPECT_EQ(service().Due().size(), 2u);

  // New ids do not reuse the stored ones.
  EXPECT_GT(service().Schedule(Make("x", 1)), second);
  service().CancelAll();
  EXPECT_TRUE(service().Scheduled().empty());
  Restart();
  EXPECT_TRUE(service().Scheduled().empty());
}

TEST_F(LocalNotificationsTest, OpeningTheAppThroughANotification) {
  const int id = service().Schedule(Make("come back", 10));
  EXPECT_FALSE(service().LastOpenedNotificationData());
  EXPECT_FALSE(service().OpenByNotification(id + 1));
  EXPECT_TRUE(service().OpenByNotification(id));
  EXPECT_EQ(service().LastOpenedNotificationData(), "reminder");
  EXPECT_TRUE(service().Scheduled().empty());
}

TEST_F(LocalNotificationsTest, ABrokenFileStartsEmpty) {
  service().Schedule(Make("x", 1));
  const std::filesystem::path file = service().file();
  Restart();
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
  for (auto kind :
       {engine::PlatformKind::IPhone, engine::PlatformKind::LinuxPlayer, engine::PlatformKind::WindowsEditor}) {
    eng().app().platform = kind;
    EXPECT_EQ(platform::NativeBridge::Get(), nullptr);
  }
}

}  // namespace
