/*
 * Checks how the game's analytics events are sent, counted and replayed, along with the launch-day
 * events, the local-clock helpers and start-up. An event goes to the cloud core when the ready
 * flag is set and the network is reachable; otherwise a count under its name is kept in the
 * settings, and a replay sends it later. Once events also have a flag in the user records that
 * stops repeats. Order matters in the tests: counts are seeded and the network is switched before
 * the ready flag or a replay lets anything out.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Sequence.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/UserData.h"
#include "game/sdk/AdInit.h"
#include "game/sdk/AdjustSdkMgr.h"
#include "game/sdk/AliyunLog.h"
#include "platform/NativeBridge.h"
#include "tests/game/sdk/BridgeFixture.h"

namespace {

// Boot's default core answers that it is unavailable, so the ready flag stays down until a test
// sets it by hand. The tests that need the real path boot with an available core and wait for the
// worker.
class AndroidManagerTest : public BridgeFixture {
 protected:
  // A reference to the core's own list, which grows as events go out. Keep its size or a copy to
  // compare with later.
  const std::vector<std::string>& sent() { return core().Events(); }
  engine::SettingsStore& cache() { return eng().settings(); }
  // True means still to be sent, which is also what a missing record gives. A send stores false.
  bool OnceFlag(const std::string& e) { return RecordManager::GetBoolRecord(UserData::kUserDataTable, e, true); }
  void Offline() { eng().app().reachability = engine::NetworkReachability::NotReachable; }
  void Online() { eng().app().reachability = engine::NetworkReachability::ViaCarrierDataNetwork; }
  // Runs the replay directly, without the start-up check that otherwise begins it. The handle
  // tells whether it has ended.
  engine::SequenceHandle Replay() { return engine::StartSequence(android(), android().SendEventQueue()); }
};

TEST_F(AndroidManagerTest, AOnceEventGoesOutOnceWhenReadyAndOnlineAndIsCountedOtherwise) {
  Boot();
  android().SendFirebaseEventOnce("SignIn_2");  // not ready
  Offline();
  android().bFirebaseCheckDependenciesFinish.Set();
  android().SendFirebaseEventOnce("SignIn_2");  // offline
  // One count for each blocked call: the first had a network but no ready flag, the second the
  // flag but no network.
  EXPECT_EQ(cache().GetInt("SignIn_2"), 2);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(OnceFlag("SignIn_2"));

  Online();
  android().SendFirebaseEventOnce("SignIn_2");
  android().SendFirebaseEventOnce("SignIn_2");
  // No frame has run since the flag was set, so the launch routine has not added its own event and
  // the whole list can be compared.
  EXPECT_EQ(sent(), std::vector<std::string>{"SignIn_2"});
  EXPECT_FALSE(OnceFlag("SignIn_2"));
  EXPECT_EQ(cache().GetInt("SignIn_2"), 2);  // sending does not touch the cache

  android().SendFirebaseEventNormal("IAP_20");
  android().SendFirebaseEventNormal("IAP_20");
  // Normal events have no flag, so a repeat goes out again.
  EXPECT_EQ(Count(sent(), "IAP_20"), 2);
  Offline();
  android().SendFirebaseEventNormal("IAP_20");
  EXPECT_EQ(cache().GetInt("IAP_20"), 1);
}

TEST_F(AndroidManagerTest, AnUnreadableOnceFlagCountsAsNotSentYet) {
  Boot();
  android().bFirebaseCheckDependenciesFinish.Set();
  RecordManager::SaveRecord(UserData::kUserDataTable, "SignIn_5", "maybe");  // a damaged record
  // The stored text is not a boolean. The problem is logged, the event is sent as if never sent
  // before, and the record is overwritten with a proper false.
  EXPECT_NO_THROW(android().SendFirebaseEventOnce("SignIn_5"));
  EXPECT_TRUE(Logged("SignIn_5"));
  EXPECT_EQ(Count(sent(), "SignIn_5"), 1);
  EXPECT_FALSE(OnceFlag("SignIn_5"));
}

TEST_F(AndroidManagerTest, ACountAtTheTopOfItsRangeStaysThere) {
  Boot();  // not ready: both kinds are counted
  for (const char* e : {"IAP_20", "SignIn_4"}) {
    cache().SetInt(e, std::numeric_limits<int>::max());  // a damaged settings file
    android().SendFirebaseEventNormal(e);
    android().SendFirebaseEventOnce(e);
    // Adding one to the largest int would overflow, so the count must stop there for both kinds of
    // event.
    EXPECT_EQ(cache().GetInt(e), std::numeric_limits<int>::max()) << e;
  }
}

TEST_F(AndroidManagerTest, NormalEventsAreDroppedInTheWindowsEditor) {
  Boot(engine::PlatformKind::WindowsEditor);
  android().SendFirebaseEventNormal("Level_10");  // not ready: still neither counted
  android().bFirebaseCheckDependenciesFinish.Set();
  android().SendFirebaseEventNormal("Level_10");
  EXPECT_FALSE(cache().HasKey("Level_10"));
  EXPECT_EQ(Count(sent(), "Level_10"), 0);
  // The editor drops only the normal kind; a once event still goes out.
  android().SendFirebaseEventOnce("SignIn_1");
  EXPECT_EQ(Count(sent(), "SignIn_1"), 1);
}

TEST_F(AndroidManagerTest, TheReplaySendsTheOnceListThenTheNormalListHalfASecondApart) {
  Boot();
  // Seeded in a different order from the expected sends, to show that the order comes from the two
  // lists and not from the settings.
  cache().SetInt("IAP_50", 3);
  cache().SetInt("SignIn_3", 2);
  cache().SetInt("OpenDay2", 1);
  cache().SetInt("IAP_Event", 1);  // in neither list
  android().bFirebaseCheckDependenciesFinish.Set();
  const size_t before = sent().size();
  auto replay = Replay();
  // What the replay sent (the launch routine, which waited for the flag too, sends "OpenDay1").
  auto since = [&] {
    std::vector<std::string> out(sent().begin() + static_cast<long>(before), sent().end());
    std::erase(out, "OpenDay1");
    return out;
  };
  // The first send happens inside the call that starts the replay, before a frame has run.
  EXPECT_EQ(since(), std::vector<std::string>{"OpenDay2"});
  Seconds(0.5);
  EXPECT_EQ(since(), (std::vector<std::string>{"OpenDay2", "SignIn_3"}));
  EXPECT_FALSE(cache().HasKey("OpenDay2"));
  EXPECT_EQ(cache().GetInt("SignIn_3"), 1);
  Seconds(0.5);  // the second SignIn_3 was sent before: skipped
  Seconds(0.5);
  // The skipped turn still took its half second. Turns fall at 0, 0.5 and 1.0 s, so the first
  // IAP_50 goes out at 1.5 s.
  EXPECT_EQ(since(), (std::vector<std::string>{"OpenDay2", "SignIn_3", "IAP_50"}));
  EXPECT_FALSE(cache().HasKey("SignIn_3"));
  EXPECT_EQ(cache().GetInt("IAP_50"), 2);  // c - 1 after every send
  Seconds(0.5);
  // Still 2 after the second send: each send writes the starting count less one, 3 - 1 = 2, and
  // the key is removed when the event is finished.
  EXPECT_EQ(cache().GetInt("IAP_50"), 2);
  // Covers the third IAP_50 at 2.5 s and the wait after it, so the replay has ended by 3.0 s.
  Seconds(1.0);
  EXPECT_EQ(Count(since(), "IAP_50"), 3);
  EXPECT_FALSE(replay.running());
  EXPECT_FALSE(cache().HasKey("IAP_50"));
  EXPECT_EQ(cache().GetInt("IAP_Event"), 1);
}

TEST_F(AndroidManagerTest, ARunClosedAfterTwoOfThreeReplayedSendsLeavesTwo) {
  Boot();
  cache().SetInt("Level_20", 3);
  android().bFirebaseCheckDependenciesFinish.Set();
  Replay();
  // Long enough for the turns at 0 and 0.5 s, but not for the one at 1.0 s.
  Seconds(0.6);
  EXPECT_EQ(Count(sent(), "Level_20"), 2);
  Restart();
  // Read after the restart, so the count has to have survived in the stored settings.
  EXPECT_EQ(eng().settings().GetInt("Level_20"), 2);
}

TEST_F(AndroidManagerTest, AReplayCutOfflineKeepsItsCounts) {
  Boot();
  cache().SetInt("Level_50", 3);
  cache().SetInt("Level_100", 2);
  android().bFirebaseCheckDependenciesFinish.Set();
  auto replay = Replay();
  EXPECT_EQ(Count(sent(), "Level_50"), 1);
  // Cut before the turn at 0.5 s. The replay then ends instead of waiting for the network, and the
  // next event in the list is not touched.
  Offline();
  Seconds(2);
  EXPECT_FALSE(replay.running());
  EXPECT_EQ(cache().GetInt("Level_50"), 2);   // the two not sent
  EXPECT_EQ(cache().GetInt("Level_100"), 2);  // none sent
}

// One run of the app on a given day: boot, the core becomes ready, a second for the launch routine.
class LaunchDayTest : public AndroidManagerTest {
 protected:
  // The clock is set between the restart and the boot, so the launch routine already sees the
  // wanted day. Records carry over from run to run, and the result is a copy of this run's events
  // only.
  std::vector<std::string> RunOn(int day) {
    Restart();
    eng().clock().SetUtcSeconds(kInstallDay + static_cast<int64_t>(day) * 86400);
    Boot(engine::PlatformKind::Android, platform::DependencyStatus::Available);
    WaitUntilReady();
    Seconds(1);
    return sent();
  }
  static constexpr int64_t kInstallDay = 1767268800;  // 2026-01-01 12:00 UTC
};

TEST_F(LaunchDayTest, OpenDayEventsCountConsecutiveDaysFromTheInstallDay) {
  std::vector<std::string> all;
  // The second launch on day 0 sends nothing new. Days 1 and 2 give OpenDay2 and OpenDay3; day 3
  // is missed, which breaks the chain, so days 4 to 6 give none.
  for (int day : {0, 0, 1, 2, 4, 5, 6}) {
    auto events = RunOn(day);
    all.insert(all.end(), events.begin(), events.end());
  }
  std::vector<std::string> openDays;
  for (const auto& e : all)
    if (e.rfind("OpenDay", 0) == 0) openDays.push_back(e);
  EXPECT_EQ(openDays, (std::vector<std::string>{"OpenDay1", "OpenDay2", "OpenDay3"}));
  // The first ready launch stored its local-clock time.
  EXPECT_EQ(RecordManager::GetStringRecord(AndroidManager::kAdjustEventTable, "FirstInstall", ""),
            std::to_string(kInstallDay));
  // Day 4 after 1 January is the 5th, which had a launch; the 4th is the skipped day 3.
  EXPECT_TRUE(RecordManager::GetBoolRecord(AndroidManager::kAdjustEventTable, "Launch_20260105", false));
  EXPECT_FALSE(RecordManager::GetBoolRecord(AndroidManager::kAdjustEventTable, "Launch_20260104", false));
}

TEST_F(LaunchDayTest, AnInstallTimeThatIsNoTimeEndsTheRoutineWithAnError) {
  // The first value is not a number. The second is the largest 64-bit integer, a number but not a
  // usable time.
  for (const char* stored : {"soon", "9223372036854775807"}) {
    Restart();
    // Stored before the boot, so the routine finds it instead of writing the current time.
    RecordManager::SaveRecord(AndroidManager::kAdjustEventTable, "FirstInstall", std::string_view(stored));
    Boot(engine::PlatformKind::Android, platform::DependencyStatus::Available);
    WaitUntilReady();
    Seconds(1);
    EXPECT_TRUE(Logged("\"FirstInstall\" is not a time")) << stored;
    EXPECT_EQ(Count(sent(), "OpenDay2"), 0) << stored;
  }
}

TEST_F(AndroidManagerTest, FocusGainsKeepOneWaitingRoutineAndStillMarkTheDay) {
  Boot();  // the core never becomes ready
  auto& runner = eng().System<engine::SequenceRunner>();
  const size_t waiting = runner.RunningCount(android());
  EXPECT_EQ(waiting, 1u);
  eng().clock().SetUtcSeconds(eng().clock().UtcSeconds() + 86400);
  // Ten gains on the next day while the routine still waits for the ready flag: they must not pile
  // up more routines, yet the new day has to be marked without waiting for the flag.
  for (int i = 0; i < 10; ++i) eng().SendAppFocus(true);
  Seconds(1);
  EXPECT_EQ(runner.RunningCount(android()), 1u);
  EXPECT_TRUE(RecordManager::GetBoolRecord(AndroidManager::kAdjustEventTable,
                                           "Launch_" + AndroidManager::GetNowTime_Day(), false));
  EXPECT_EQ(AndroidManager::GetNowTime_Day(), "20260102");
  // Once ready, the routine ends and the next focus gain starts a fresh one that ends at once.
  android().bFirebaseCheckDependenciesFinish.Set();
  Seconds(1);
  EXPECT_EQ(runner.RunningCount(android()), 0u);
  eng().SendAppFocus(true);
  EXPECT_EQ(runner.RunningCount(android()), 0u);
}

TEST_F(AndroidManagerTest, TimeHelpersUseTheLocalClock) {
  EXPECT_EQ(AndroidManager::GetTimeyyyyMMddBySecond(0), "19700101");
  EXPECT_EQ(AndroidManager::GetTimeyyyyMMddBySecond(86400), "19700102");
  // One second before midnight on 1 January 2026, so still the old year.
  EXPECT_EQ(AndroidManager::GetTimeyyyyMMddBySecond(1767225599), "20251231");
  eng().clock().SetUtcSeconds(1767268800 + 9 * 3600);  // 21:00 UTC
  // 21:00 UTC plus 8 hours is 05:00 the next day. Local time is therefore 17 hours after the noon
  // base, and the date reads the 2nd while UTC is still on the 1st.
  eng().clock().SetTimeZoneOffsetSeconds(8 * 3600);
  EXPECT_EQ(std::stoll(AndroidManager::GetTimeStamp()) - eng().clock().UtcSeconds(), 28800);
  EXPECT_EQ(AndroidManager::GetNowTime(), 1767268800 + 17 * 3600);
  EXPECT_EQ(AndroidManager::GetNowTime_Day(), "20260102");
  EXPECT_EQ(AndroidManager::GetTimeyyyyMMddBySecond(std::stoll(AndroidManager::GetTimeStamp())), "20260102");
}

TEST_F(AndroidManagerTest, StartUpLogsTheOpeningAndToastsReachTheActivityOnAndroidOnly) {
  Boot();
  ASSERT_FALSE(AliyunLog::Instance().SentLines().empty());
  // Searching backwards from position 0 can match only at the start, so this tests the prefix of
  // the first line sent.
  EXPECT_EQ(AliyunLog::Instance().SentLines().front().rfind("logtype:userdatalog|userdatatype:opengame|", 0), 0u);
  android().ShowToast("Saved!");
  EXPECT_EQ(platform::NativeBridge::Get()->currentActivity().toasts(), std::vector<std::string>{"Saved!"});
  Restart();
  Boot(engine::PlatformKind::IPhone);
  EXPECT_EQ(AndroidManager::GetAndroid(), nullptr);
  android().ShowToast("nowhere");  // nothing to show it
  EXPECT_FALSE(AliyunLog::Instance().SentLines().empty());
}

TEST_F(AndroidManagerTest, AdInitSetsTheFlagsFromTheWorkerAndReplaysOnTheMainThread) {
  // Seeded before the boot, because here the replay starts by itself once the core is ready.
  cache().SetInt("Level_150", 1);
  Boot(engine::PlatformKind::Android, platform::DependencyStatus::Available);
  WaitUntilReady();
  AdInit* ad = eng().FindObjectOfType<AdInit>();
  ASSERT_NE(ad, nullptr);
  EXPECT_TRUE(ad->firebaseIsReady());
  Seconds(0.6);
  EXPECT_EQ(Count(sent(), "Level_150"), 1);
  EXPECT_FALSE(cache().HasKey("Level_150"));

  Restart();
  cache().SetInt("Level_150", 1);
  Boot(engine::PlatformKind::Android, platform::DependencyStatus::UnavailableUpdating);
  // The answer comes from a worker thread in real time, so each round sleeps as well as running a
  // frame. The loop gives up after 200 rounds of 5 ms, about a second.
  for (int i = 0; i < 200 && !Logged("UnavailableUpdating"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Frames(1);
  }
  EXPECT_TRUE(Logged("not available: UnavailableUpdating"));
  EXPECT_FALSE(android().bFirebaseCheckDependenciesFinish);
  EXPECT_FALSE(eng().FindObjectOfType<AdInit>()->firebaseIsReady());
  // Without a ready core no replay runs, and the count waits for a later start.
  EXPECT_EQ(cache().GetInt("Level_150"), 1);
}

TEST_F(AndroidManagerTest, TheReplayOutlivesTheFirstScene) {
  RecordManager::SaveRecord(UserData::kUserDataTable, "IsShowPrivacyPolic", false);  // the first scene moves on
  cache().SetInt("Level_200", 6);                                                    // three seconds of replay
  Boot(engine::PlatformKind::Android, platform::DependencyStatus::Available);
  WaitUntilReady();
  // Six sends half a second apart take three seconds; the fourth is margin. The scene changes
  // meanwhile, so the replay cannot depend on the first scene's objects.
  Seconds(4);
  EXPECT_NE(eng().activeSceneName(), "MainScene");
  EXPECT_EQ(Count(sent(), "Level_200"), 6);
  EXPECT_FALSE(cache().HasKey("Level_200"));
  // Coming back to the first scene starts no second check and no second replay.
  cache().SetInt("Level_200", 1);
  eng().LoadScene("MainScene");
  Seconds(1);
  EXPECT_EQ(eng().activeSceneName(), "MainScene");
  EXPECT_EQ(core().CheckCount(), 1);
  // Online and ready, a second replay would have sent this and removed the key, so the untouched
  // count shows that none started.
  EXPECT_EQ(cache().GetInt("Level_200"), 1);
}

TEST_F(AndroidManagerTest, AttributionNamesAreTheMemberNames) {
  EXPECT_EQ(&AdjustSdkMgr::Instance(), &AdjustSdkMgr::Instance());
  EXPECT_EQ(AdjustSdkMgr::ToString(AdjustSdkMgr::EMEventID::IAP_Event), "IAP_Event");
  EXPECT_EQ(AdjustSdkMgr::ToString(AdjustSdkMgr::EMEventID::IAP_Piggybank), "IAP_Piggybank");
  EXPECT_EQ(AdjustSdkMgr::ToString(AdjustSdkMgr::EMEventID::Level_300), "Level_300");
  // The table of ids is empty, yet the names above are right, so they do not come from it.
  EXPECT_TRUE(AdjustSdkMgr::Instance().dicEventID.empty());
}

}  // namespace
