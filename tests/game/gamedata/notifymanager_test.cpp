/*
 * Drives the reminder component through pauses, returns and shutdowns under a clock the tests set,
 * and reads what it left in the platform's notification list. Creating the manager starts a visit
 * and clears old reminders; a pause or a shutdown schedules four new ones; a return cancels them
 * and starts the next visit. Delays count from the start of the visit, so tests create the manager
 * first, then advance the clock, then pause. The notification list is shared state that outlasts
 * an engine restart, which one test relies on.
 */
#include "game/sdk/NotifyManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "platform/LocalNotifications.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::LocalNotification;

class NotifyManagerTest : public testsupport::EngineFixture {
 protected:
  // Set before any manager exists; the reminders must carry this name as their title.
  NotifyManagerTest() { eng().app().productName = "Sweet Match"; }

  NotifyManager& Create() {
    engine::GameObject& obj = eng().CreateObject("NotifyManager");
    obj.SetKeptAcrossScenes();
    return obj.AddComponent<NotifyManager>();
  }
  const std::vector<LocalNotification>& Scheduled() { return platform::LocalNotifications::Get().Scheduled(); }
  // Keeps the order of scheduling, so comparisons with a literal list check the order as well as
  // the values.
  std::vector<double> Delays() {
    std::vector<double> out;
    for (const LocalNotification& n : Scheduled()) out.push_back(n.delaySeconds);
    return out;
  }
  void Advance(int64_t seconds) { eng().clock().SetUtcSeconds(eng().clock().UtcSeconds() + seconds); }
};

TEST_F(NotifyManagerTest, ReminderTextsAreByteExact) {
  // A hex escape takes in every hex digit that follows it. Where the text after the escape starts
  // with C, as in "Come" or "Characters", the literal is split so that the letter does not become
  // part of the escape.
  const std::vector<std::string> list1{
      "\xE2\x9D\xA4Relax in game! Challenge tons of levels!",
      "\xF0\x9F\x92\x8EGet chest rewards! start new episode!!",
      "\xF0\x9F\x8C\x9FVersion updated!! Time for new levels\xF0\x9F\x91\x91",
      "\xF0\x9F\x91\xAB"
      "Come! Your friends are waiting in game!",
  };
  const std::vector<std::string> list2{
      "\xE2\x9D\xA4Lives are full, come back to challenge!",
      "\xF0\x9F\x8D\xAD"
      "Characters are exploring new episode!",
      "\xF0\x9F\x8C\x9FVersion updated!Time for new contents!",
      "\xF0\x9F\x8E\x81Lots of free props waiting for you!\xF0\x9F\x8E\x8A",
  };
  NotifyManager& manager = Create();
  EXPECT_EQ(manager.messageList1, list1);
  EXPECT_EQ(manager.messageList2, list2);
}

TEST_F(NotifyManagerTest, LeavingSchedulesFourRemindersCountedFromTheVisitStart) {
  NotifyManager& manager = Create();
  Advance(600);
  eng().SendAppPause(true);
  EXPECT_TRUE(manager.IsExit);
  // The reminders fall 2, 4, 7 and 14 days after the visit began. With 600 s already spent, the
  // first is 172800 - 600 = 172200.
  EXPECT_EQ(Delays(), (std::vector<double>{172200, 345000, 604200, 1209000}));
  for (size_t k = 0; k < Scheduled().size(); ++k) {
    const LocalNotification& n = Scheduled()[k];
    // Each slot may use either list, but only the text at its own index.
    EXPECT_TRUE(n.text == manager.messageList1[k] || n.text == manager.messageList2[k]) << n.text;
    EXPECT_EQ(n.title, "Sweet Match");
    EXPECT_EQ(n.color, (engine::Color{0, 0.5f, 0, 1}));
    EXPECT_EQ(n.smallIcon, NotifyManager::kSmallIcon);
    EXPECT_EQ(n.largeIcon, NotifyManager::kLargeIcon);
    EXPECT_FALSE(n.silent);
    EXPECT_FALSE(n.repeats);
  }

  // Quitting after the pause schedules no second set.
  eng().Shutdown();
  EXPECT_EQ(Scheduled().size(), 4u);
}

TEST_F(NotifyManagerTest, ReturningCancelsAndStartsANewVisit) {
  Create();
  Advance(50);
  eng().SendAppPause(true);
  ASSERT_EQ(Scheduled().size(), 4u);
  Advance(3 * 86400);
  eng().SendAppPause(false);
  EXPECT_TRUE(Scheduled().empty());

  Advance(100);
  eng().SendAppPause(true);
  // Counted from the return, not from creation: 172800 - 100 = 172700. Neither the first 50 s nor
  // the three days away enter into it.
  EXPECT_EQ(Delays(), (std::vector<double>{172700, 345500, 604700, 1209500}));
}

TEST_F(NotifyManagerTest, ADelayAlreadyPastIsPassedOnNegative) {
  NotifyManager& manager = Create();
  Advance(400000);
  // 172800 - 400000 = -227200: times already past are neither dropped nor raised to zero.
  EXPECT_EQ(manager.GetMessageTime(), (std::vector<double>{-227200, -54400, 204800, 809600}));
  // Both times are rounded to whole seconds before the subtraction.
  eng().clock().SetUtcTicks(eng().clock().UtcTicks() + engine::kTicksPerSecond * 6 / 10);
  EXPECT_EQ(manager.GetMessageTime()[0], -227201);
  eng().SendAppPause(true);
  EXPECT_EQ(Scheduled().at(0).delaySeconds, -227201);
}

TEST_F(NotifyManagerTest, QuittingSchedulesAndCreationCancelsWhatARunLeft) {
  Create();
  Advance(10);
  eng().Shutdown();
  Restart();
  ASSERT_EQ(Scheduled().size(), 4u);
  // 172800 - 10: the shutdown alone scheduled the set, with no pause before it, and the set
  // survived the restart.
  EXPECT_EQ(Scheduled()[0].delaySeconds, 172790);
  Create();
  EXPECT_TRUE(Scheduled().empty());
}

TEST_F(NotifyManagerTest, EachReminderDrawsItsOwnSet) {
  NotifyManager& manager = Create();
  std::set<std::string> texts;
  // The return in each round clears the list, so every pause draws anew. Twelve rounds have to
  // bring up both texts of all four slots.
  for (int absence = 0; absence < 12; ++absence) {
    eng().SendAppPause(true);
    for (const LocalNotification& n : Scheduled()) texts.insert(n.text);
    eng().SendAppPause(false);
  }
  // Every text of both sets turns up.
  std::set<std::string> all(manager.messageList1.begin(), manager.messageList1.end());
  all.insert(manager.messageList2.begin(), manager.messageList2.end());
  EXPECT_EQ(texts, all);
}

TEST_F(NotifyManagerTest, ReportsAnOpeningThroughAReminder) {
  Create();
  eng().SendAppPause(true);
  // Taken before the return, which empties the list.
  const int id = Scheduled().at(1).id;
  ASSERT_TRUE(platform::LocalNotifications::Get().OpenByNotification(id));
  eng().SendAppPause(false);
  const char* report = "The app was resumed by clicking a notification, callback.Data = ";
  EXPECT_EQ(CountLogged(report), 1);
  EXPECT_TRUE(Scheduled().empty());
  // Later visits were not opened by the tap.
  for (bool paused : {true, false, true, false}) eng().SendAppPause(paused);
  EXPECT_EQ(CountLogged(report), 1);
}

TEST_F(NotifyManagerTest, NoRemindersWithoutTheAndroidService) {
  eng().app().platform = engine::PlatformKind::LinuxPlayer;
  NotifyManager& manager = Create();
  eng().SendAppPause(true);
  EXPECT_TRUE(manager.IsExit);
  // Switched back before the list is read, so that its being empty reflects what the pause
  // scheduled and not how the list is read on Linux.
  eng().app().platform = engine::PlatformKind::Android;
  EXPECT_TRUE(Scheduled().empty());
}

}  // namespace
