/*
 * Moves engine time in chosen steps and counts which timer callbacks run. Step advances the list
 * in Timer::m_timers, where a timer gathers time in m_currentTimer and fires on reaching its delay
 * or interval; finished timers leave the list, which Live checks. Several tests change that list
 * from inside callbacks, both during a tick and during DestroyAllTimer, because the walk must
 * neither skip nor repeat a timer when entries vanish under it. Step sizes such as 0.125 and 0.25
 * are exact in binary, so sums hit the limits without rounding.
 */
#include "game/framework/core/Timer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/game/framework/FrameworkFixture.h"

namespace {

class TimerTest : public testsupport::FrameworkFixture {
 protected:
  void SetUp() override { StartRelay(); }
  bool Live(const Timer::Event& t) {
    for (auto& e : Timer::m_timers())
      if (e == t) return true;
    return false;
  }
};

TEST_F(TimerTest, DelayFiresOnceWhenTheAccumulatedTimeReachesTheDelayThenLeaves) {
  int calls = 0;
  auto t = Timer::DelayCallBack(0.5f, [&] { ++calls; });
  // Three steps give 0.375, still short of 0.5; the fourth lands exactly on it.
  for (int i = 0; i < 3; ++i) Step(0.125);
  EXPECT_EQ(calls, 0);
  Step(0.125);  // 0.5 reached
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Live(t));
  Step(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, IntervalRepeatsUntilDestroyedAndStallsAtTimeScaleZeroUnlessRealTime) {
  int game = 0, real = 0;
  auto g = Timer::CallBackOfIntervalTimer(1.0f, [&] { ++game; });
  auto r = Timer::CallBackOfIntervalTimer(1.0f, true, [&] { ++real; });
  for (int i = 0; i < 40; ++i) Step(0.25);
  EXPECT_EQ(game, 10);
  EXPECT_EQ(real, 10);
  eng().clock().SetTimeScale(0);
  // Two more seconds pass in real time only: real goes from 10 to 12 while game gathers nothing.
  for (int i = 0; i < 8; ++i) Step(0.25);
  EXPECT_EQ(game, 10);
  EXPECT_EQ(real, 12);
  Timer::DestroyTimer(g);
  eng().clock().SetTimeScale(1);
  for (int i = 0; i < 8; ++i) Step(0.25);
  EXPECT_EQ(game, 10);
  EXPECT_TRUE(Live(r));
}

TEST_F(TimerTest, CountedIntervalMakesExactlyThatManyCallbacksAndDropsTimeBeyondTheInterval) {
  int calls = 0;
  auto t = Timer::CallBackOfIntervalTimer(0.5f, 3, [&] { ++calls; });
  Step(2.0);  // one long frame: one callback, the surplus is dropped
  EXPECT_EQ(calls, 1);
  // The 2.0 covers four intervals, yet the gathered time returns to 0 and not to 1.5, so no
  // backlog is fired in later frames.
  EXPECT_EQ(t->m_currentTimer, 0.0f);
  for (int i = 0; i < 10; ++i) Step(0.5);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(Live(t));
}

TEST_F(TimerTest, TimersDueInOneTickFireInOrderAndTheTimerAfterEachIsStillAdvanced) {
  std::vector<std::string> order;
  Timer::DelayCallBack(0.25f, [&] { order.push_back("a"); });
  auto after_a = Timer::CallBackOfIntervalTimer(10.0f, [] {});
  Timer::DelayCallBack(0.25f, [&] { order.push_back("b"); });
  auto after_b = Timer::CallBackOfIntervalTimer(10.0f, [] {});
  // Each delay timer leaves the list as it fires, moving its neighbour into the freed place. A
  // walk that then stepped on would leave that neighbour at 0 instead of 0.25.
  Step(0.25);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(after_a->m_currentTimer, 0.25f);
  EXPECT_EQ(after_b->m_currentTimer, 0.25f);
  EXPECT_EQ(Timer::m_timers().size(), 2u);
}

TEST_F(TimerTest, CallbacksThatReshapeTheListDuringATick) {
  // A delay-0 timer added by a callback fires in the same tick.
  std::vector<std::string> order;
  Timer::DelayCallBack(0.25f, [&] {
    order.push_back("outer");
    Timer::DelayCallBack(0, [&] { order.push_back("inner"); });
  });
  // A timer that destroys itself in its callback is gone after the tick, with no error.
  Timer::Event self;
  // The lambda captures self by reference and reads it at call time, after this assignment has
  // filled it.
  self = Timer::CallBackOfIntervalTimer(0.25f, [&] {
    order.push_back("self");
    Timer::DestroyTimer(self);
  });
  // A callback that destroys an earlier timer does not make the walk skip or repeat anyone.
  int late = 0;
  auto victim = Timer::CallBackOfIntervalTimer(100.0f, [] {});
  Timer::DelayCallBack(0.25f, [&] { Timer::DestroyTimer(victim); });
  auto tail = Timer::CallBackOfIntervalTimer(0.25f, [&] { ++late; });
  Step(0.25);
  // inner was added at the end of the list, behind self, so it fires last.
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "self", "inner"}));
  EXPECT_FALSE(Live(self));
  EXPECT_FALSE(Live(victim));
  // late would be 0 if the walk skipped tail and 2 if it visited tail twice.
  EXPECT_EQ(late, 1);
  EXPECT_EQ(tail->m_currentTimer, 0.0f);
  EXPECT_FALSE(Logged("dont exist timer"));
}

TEST_F(TimerTest, DestroyResetAndLookup) {
  int calls = 0;
  auto t = Timer::CallBackOfIntervalTimer(1.0f, false, "beat", [&] { ++calls; });
  EXPECT_TRUE(Timer::GetIsExistTimer("beat"));
  EXPECT_EQ(Timer::GetTimer("beat"), t);
  Step(0.75);
  Timer::ResetTimer("beat");
  // Without the reset the two steps would total 1.5 and fire; with it only 0.75 has gathered.
  Step(0.75);
  EXPECT_EQ(calls, 0);  // the reset put the next callback a full interval away
  // The true flag runs the callback once before removal; on a timer that has already gone it runs
  // nothing and logs.
  Timer::DestroyTimer(t, true);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Timer::GetIsExistTimer("beat"));
  Timer::DestroyTimer(t, true);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Logged("Timer DestroyTimer error: dont exist timer TimerEvent"));
  Timer::ResetTimer(t);
  EXPECT_TRUE(Logged("Timer ResetTimer error: dont exist timer TimerEvent"));
  try {
    Timer::GetTimer("beat");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Get Timer  Exception not find ->beat<-");
  }
}

TEST_F(TimerTest, DestroyAllTimer) {
  ClearLogs();
  Timer::DestroyAllTimer(true);  // empty: nothing
  EXPECT_TRUE(logs().empty());
  std::vector<int> calls;
  Timer::DelayCallBack(5, [&] {
    calls.push_back(1);
    Timer::DelayCallBack(5, [&] { calls.push_back(3); });
  });
  Timer::DelayCallBack(5, [&] { calls.push_back(2); });
  // The timer added by the first callback joins the end of the list and is called too, so 3
  // follows 2.
  Timer::DestroyAllTimer(true);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(Timer::m_timers().empty());
}

TEST_F(TimerTest, DestroyAllTimerCallsEachLiveTimerOnceWhenCallbacksRemoveTimers) {
  std::vector<int> calls;
  Timer::Event first, fourth;
  first = Timer::DelayCallBack(5, [&] { calls.push_back(1); });
  Timer::DelayCallBack(5, [&] {
    calls.push_back(2);
    Timer::DestroyTimer(first);  // already called, in front of the walk
  });
  Timer::DelayCallBack(5, [&] {
    calls.push_back(3);
    Timer::DestroyTimer(fourth);  // not reached yet: no longer live, never called
  });
  fourth = Timer::DelayCallBack(5, [&] { calls.push_back(4); });
  Timer::DelayCallBack(5, [&] { calls.push_back(5); });
  // When callback 2 removes first, the entries behind it move forward by one, so a walk that
  // relied on a fixed position would miss 3.
  Timer::DestroyAllTimer(true);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 5}));
  EXPECT_TRUE(Timer::m_timers().empty());
}

TEST_F(TimerTest, AThrowingCallbackIsLoggedAndItsTimerGoesOn) {
  int calls = 0;
  auto t = Timer::CallBackOfIntervalTimer(0.25f, [&] {
    ++calls;
    throw std::runtime_error("boom in a timer");
  });
  Step(0.25);
  Step(0.25);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(Logged("boom in a timer"));
  EXPECT_TRUE(Live(t));
}

TEST_F(TimerTest, ACallbackBoundToADestroyedOwnerDoesNothingButTheTimerStays) {
  auto& obj = eng().CreateObject("owner");
  int calls = 0;
  auto t = Timer::CallBackOfIntervalTimer(0.25f, 2, TimerCallBack(obj, [&] { ++calls; }));
  Step(0.25);
  EXPECT_EQ(calls, 1);
  eng().DestroyImmediate(obj);
  // The owner is gone, but this tick still counts against the limit of 2.
  Step(0.25);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Live(t));  // its second (silent) callback was its last
}

TEST_F(TimerTest, ArgumentsReachTheCallback) {
  int got = 0;
  Timer::DelayCallBack(0, [&](const ObjectArray& objs) { got = std::any_cast<int>(objs.at(0)); }, {7});
  Step(0.1);
  EXPECT_EQ(got, 7);
}

}  // namespace
