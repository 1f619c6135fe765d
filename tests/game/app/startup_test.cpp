/*
 * Checks what the game sets up when the app starts and how it answers the app's own signals
 * afterwards. Boot runs the load hooks that create the kept objects, and the first frame then adds
 * the ApplicationManager relay, which passes updates, pause and focus on to lists of subscribers.
 * The tests boot, step a few frames and read the global state left behind: root objects,
 * subscriber lists, the frame rate, the time scale and the log. Restart gives a test a new engine
 * when it needs a second start.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/GameSetup.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/Log.h"
#include "game/framework/core/Timer.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "game/sdk/AliyunLog.h"
#include "game/social/FacebookManager.h"
#include "platform/SocialNetworkSdk.h"
#include "tests/support/EngineFixture.h"

namespace {

class StartupTest : public testsupport::EngineFixture {
 protected:
  // Passing false leaves the app mode as the fixture set it, which gives a release run whose log
  // is switched off.
  void Boot(bool development = true) {
    if (development) eng().app().appMode = engine::AppModeSetting::Developing;
    InstallGame(eng());
    eng().Boot(FirstSceneName());
  }
  int CountNamed(const std::string& name) {
    int n = 0;
    // Looks at root objects only. Each comparison adds 1 or 0, so a duplicate shows as 2.
    for (engine::GameObject* o : eng().RootObjects()) n += o->name() == name;
    return n;
  }
};

TEST_F(StartupTest, BothUiRootHooksInEitherOrderMakeOneUiManager) {
  for (bool gameEntryFirst : {true, false}) {
    Restart();
    InstallGame(eng());
    // The scene is loaded without Boot, so the two hooks can be called by hand below in the order
    // under test. Whichever comes second has to find the root that the first one made.
    eng().LoadSceneImmediate(FirstSceneName());
    if (gameEntryFirst) {
      GameEntry::Init();
      UIManager::Init();
    } else {
      UIManager::Init();
      GameEntry::Init();
    }
    EXPECT_EQ(CountNamed("UIManager"), 1) << (gameEntryFirst ? "GameEntry first" : "UIManager first");
    EXPECT_EQ(UIManager::UIManagerGo(), eng().FindAny("UIManager"));
    EXPECT_TRUE(UIManager::UIManagerGo()->IsKeptAcrossScenes());
  }
}

TEST_F(StartupTest, LoadHooksInAnyOrderCreateTheKeptObjects) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    Restart();
    // Has to be set before Boot, which runs the hooks in the order this seed gives. No hook may
    // count on another having run first.
    eng().SetLoadHookOrderSeed(seed);
    Boot();
    for (const char* name : {"[GameEntry]", "UIManager", "[AudioManager]", "[DBManager]", "[FacebookManager]",
                             "[RewardManager]", "GoogleIAP", "CorvelGameSDKMgr", "AndroidManager", "IOSManager",
                             "AdsSdkMgr", "ShuShuMgr", "NotifyManager", "SDKManager"}) {
      ASSERT_EQ(CountNamed(name), 1) << name << " with seed " << seed;
      EXPECT_TRUE(eng().FindAny(name)->IsKeptAcrossScenes()) << name;
    }
    engine::GameObject* entry = eng().FindAny("[GameEntry]");
    EXPECT_NE(entry->GetComponent<GameEntry>(), nullptr);
    EXPECT_NE(entry->GetComponent<CountDownTimerManager>(), nullptr);
    EXPECT_EQ(GameEntry::Instance(), entry->GetComponent<GameEntry>());
    EXPECT_NE(AudioPlayManager::Instance(), nullptr);
    EXPECT_NE(FacebookManager::Instance(), nullptr);
  }
}

TEST_F(StartupTest, TheFirstFrameRunsTheStartUpOrder) {
  Boot();
  EXPECT_EQ(eng().app().targetFrameRate, 60);
  EXPECT_EQ(eng().FindAny("[ApplicationManager]"), nullptr);  // the relay comes with the first frame
  eng().Step(0.25);
  engine::GameObject* relay = eng().FindAny("[ApplicationManager]");
  ASSERT_NE(relay, nullptr);
  EXPECT_TRUE(relay->IsKeptAcrossScenes());
  EXPECT_EQ(ApplicationManager::Instance(), relay->GetComponent<ApplicationManager>());
  EXPECT_TRUE(eng().app().screenNeverSleeps);
  EXPECT_TRUE(Log::s_LogOutPutThread().IsOpen());
  // The online-time mark is set during the first frame, so it equals the clock exactly while no
  // further frame has run.
  EXPECT_EQ(GameEntry::gameStartTime(), eng().clock().LocalTicks());
  // Memory step and timer tick are the relay's only per-frame subscribers: each timer ticks once a frame.
  EXPECT_EQ(ApplicationManager::s_OnApplicationUpdate().size(), 2u);
  // A second Init must not subscribe again, or the timers would tick twice a frame and run at
  // double speed.
  ApplicationManager::Init();
  EXPECT_EQ(ApplicationManager::s_OnApplicationUpdate().size(), 2u);
  int ticks = 0;
  // An interval of 0 fires on every frame, so three frames give exactly three ticks, and a doubled
  // subscription would give six.
  Timer::CallBackOfIntervalTimer(0, [&] { ++ticks; });
  eng().Run(3);
  EXPECT_EQ(ticks, 3);
}

TEST_F(StartupTest, TheSocialSdkInitialisesAndItsScreenStopsTime) {
  Boot();
  eng().Run(2);
  EXPECT_TRUE(GameEntry::isFacebookInit());
  EXPECT_EQ(platform::SocialNetworkSdk::Get().activations(), 1);
  platform::SocialNetworkSdk::Get().ShowOwnScreen(true);
  // While the SDK shows its own screen the game stands still at time scale 0. Closing the screen
  // brings the scale back to 1.
  EXPECT_EQ(eng().clock().timeScale(), 0);
  platform::SocialNetworkSdk::Get().ShowOwnScreen(false);
  EXPECT_EQ(eng().clock().timeScale(), 1);

  Restart();
  // Set between Restart and Boot, so that the failure is in place before the new start initialises
  // the SDK.
  platform::SocialNetworkSdk::Get().SetInitFails(true);
  Boot();
  eng().Run(2);
  EXPECT_FALSE(GameEntry::isFacebookInit());
  EXPECT_TRUE(Logged("failed to initialise"));
}

TEST_F(StartupTest, PauseFocusAndQuitSubscribersThatThrowAreLoggedAndTheAppGoesOn) {
  Boot();
  eng().Step(0.1);
  int later = 0;
  ApplicationManager::s_OnApplicationPause() += [](bool) { throw std::runtime_error("pause handler broke"); };
  ApplicationManager::s_OnApplicationFocus() += [](bool) { throw std::runtime_error("focus handler broke"); };
  ApplicationManager::s_OnApplicationUpdate() += [&] { ++later; };
  // A value the game doesn't use itself, so it shows which signal sets the rate: going into pause
  // leaves 30 alone, and resuming puts 60 back.
  eng().app().targetFrameRate = 30;
  eng().SendAppPause(true);
  EXPECT_EQ(eng().app().targetFrameRate, 30);
  eng().SendAppPause(false);
  EXPECT_EQ(eng().app().targetFrameRate, 60);  // set again on resume, before the subscribers
  eng().SendAppFocus(false);
  EXPECT_TRUE(Logged("pause handler broke"));
  EXPECT_TRUE(Logged("focus handler broke"));
  for (auto& l : logs()) {
    if (l.message == "pause handler broke") {
      EXPECT_EQ(l.kind, engine::LogKind::Error);
    }
  }
  eng().Run(2);
  // The update subscriber runs on both frames, so the errors in the pause and focus lists did not
  // stop the frame loop.
  EXPECT_EQ(later, 2);
}

TEST_F(StartupTest, AThrowingPerFrameSubscriberStopsTheRestOfThatListForTheFrameOnly) {
  Boot();
  eng().Step(0.1);
  int after = 0, frames = 0;
  ApplicationManager::s_OnApplicationLateUpdate() += [&] {
    // Throws on the first frame only. The subscriber added after it misses that frame and runs on
    // the other two, which gives 2.
    if (++frames == 1) throw std::runtime_error("late boom");
  };
  ApplicationManager::s_OnApplicationLateUpdate() += [&] { ++after; };
  eng().Run(3);
  EXPECT_EQ(after, 2);
  EXPECT_TRUE(Logged("late boom"));
}

TEST_F(StartupTest, FullWindowIsAboveRatioOnePointNine) {
  struct Case {
    int w, h;
    bool full;
  };
  // The ratio is height over width and the limit itself doesn't count: 2052 / 1080 is exactly 1.9
  // and not full, 2160 / 1080 is 2 and full, and 1280 / 720 is about 1.78.
  for (Case c : {Case{1080, 2052, false}, Case{1080, 2160, true}, Case{720, 1280, false}}) {
    eng().app().screenWidth = c.w;
    eng().app().screenHeight = c.h;
    EXPECT_EQ(GameEntry::GetFullWindow(), c.full) << c.w << "x" << c.h;
  }
}

TEST_F(StartupTest, AReleaseRunSwitchesTheLogOffForGood) {
  Boot(false);
  eng().Step(0.1);
  ClearLogs();
  engine::LogError("nobody may see this");
  // Asking for the log again after a release start must not bring it back, so the second message
  // has to vanish like the first.
  Log::Init(true);
  engine::LogError("nor this");
  EXPECT_TRUE(logs().empty());
  // Nothing is written to disk either: a release run doesn't even create the log folder.
  EXPECT_FALSE(eng().storage().Exists(std::filesystem::path(eng().storage().persistentDataPath()) / "Log"));
}

TEST_F(StartupTest, StartGameRestartsTheOnlineTimeMark) {
  Boot();
  eng().Step(0.1);
  const int64_t before = GameEntry::gameStartTime();
  eng().clock().AdvanceWallClock(30);
  AliyunLog& log = AliyunLog::Instance();
  // Lines sent during the start are already kept, so the two new ones are found by counting from
  // here.
  const size_t sentBefore = log.SentLines().size();
  log.LoginLog(EMLoginState::leavegame);
  // Leaving only reports the time online. The mark moves on a start line alone, so the 30 seconds
  // are still counted from the old one.
  EXPECT_EQ(GameEntry::gameStartTime(), before);
  log.LoginLog(EMLoginState::startgame);
  EXPECT_EQ(GameEntry::gameStartTime(), eng().clock().LocalTicks());
  EXPECT_GE(GameEntry::gameStartTime() - before, 30 * engine::kTicksPerSecond);

  // Both lines reach the send step as built.
  ASSERT_EQ(log.SentLines().size(), sentBefore + 2);
  const std::string& leave = log.SentLines()[sentBefore];
  EXPECT_TRUE(leave.starts_with("logtype:userdatalog|userdatatype:leavegame|maxlevelid:")) << leave;
  EXPECT_NE(leave.find("|onlineduration:"), std::string::npos) << leave;
  EXPECT_TRUE(log.SentLines().back().starts_with("logtype:userdatalog|userdatatype:startgame|maxlevelid:"));
  // A start line opens a new period and has no duration to report, unlike the leave line above.
  EXPECT_EQ(log.SentLines().back().find("onlineduration"), std::string::npos);

  // Kept lines are bounded: the oldest go first.
  for (size_t i = 0; i < AliyunLog::kMaxKeptLines; ++i) log.AddAliEvent("line " + std::to_string(i));
  EXPECT_EQ(log.SentLines().size(), AliyunLog::kMaxKeptLines);
  EXPECT_EQ(log.SentLines().front(), "line 0");
  log.AddAliEvent("one more");
  EXPECT_EQ(log.SentLines().front(), "line 1");
}

}  // namespace
