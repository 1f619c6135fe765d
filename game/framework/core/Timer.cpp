/*
 * Runs callbacks after a delay or at intervals, from one list of timers per engine. The scheduling
 * overloads all end in AddTimer, which appends an event; Init hooks UpdateTimer into the
 * application's update, and each tick adds the frame time to every event, calls those that are due
 * and drops the finished ones. Callbacks may add, reset or destroy timers while a walk is running,
 * so the walks hold shared pointers and check the list again after each call.
 */
#include "game/framework/core/Timer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <unordered_set>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeName.h"
#include "game/app/ApplicationManager.h"
#include "game/framework/core/EngineLocal.h"

namespace {

struct TimerState {
  std::vector<Timer::Event> timers;
  uint64_t tick = 0;
  uint64_t serial = 0;
};

TimerState& State() { return EngineLocal<TimerState>(); }

// Identity is the address, so the result holds only while the caller keeps the event alive or has
// just read it from the list.
std::vector<Timer::Event>::iterator FindLive(TimerState& s, const TimerEvent* t) {
  return std::find_if(s.timers.begin(), s.timers.end(), [t](const Timer::Event& e) { return e.get() == t; });
}

bool IsLive(TimerState& s, const TimerEvent* t) { return t && FindLive(s, t) != s.timers.end(); }

void Erase(TimerState& s, const TimerEvent* t) {
  if (auto it = FindLive(s, t); it != s.timers.end()) s.timers.erase(it);
}

// Returns shared copies, so callbacks can change the list while the caller goes through the
// result.
std::vector<Timer::Event> Named(TimerState& s, const std::string& name) {
  std::vector<Timer::Event> out;
  for (auto& t : s.timers)
    if (t->m_timerName == name) out.push_back(t);
  return out;
}

}  // namespace

void Timer::Init() {
  // Each UpdateTimer call opens a new tick, so subscribing twice would advance every timer twice
  // per frame.
  ApplicationManager::s_OnApplicationUpdate() += [] { UpdateTimer(); };
}

// An exception ends here as a log entry, so one failing callback cannot stop the walk; the failed
// call still counts as a repeat.
void Timer::Call(TimerEvent& t) {
  try {
    t.m_callBack(t.m_objs);
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  } catch (...) {
    engine::LogError("unknown exception in a timer callback");
  }
}

void Timer::UpdateTimer() {
  TimerState& s = State();
  // Incremented before use, so ticks start at 1 and never match the stamp 0 of a new timer.
  const uint64_t tick = ++s.tick;
  const engine::Clock& clock = engine::Current().clock();
  const float gameDelta = static_cast<float>(clock.deltaTime());
  const float realDelta = static_cast<float>(clock.unscaledDeltaTime());

  // The walk re-reads the list's length at every step, so timers appended by callbacks are reached in this
  // tick. The tick stamp advances each timer once even when a callback reshapes the list and the walk has
  // to start over.
  size_t i = 0;
  while (i < s.timers.size()) {
    // A copy, not a reference: the callback may erase this timer or make the vector reallocate.
    Event t = s.timers[i];
    if (t->tickStamp_ == tick) {
      ++i;
      continue;
    }
    t->tickStamp_ = tick;
    t->m_currentTimer += t->m_isIgnoreTimeScale ? realDelta : gameDelta;
    // With an interval of 1 and frames of 0.4 the sum goes 0.4, 0.8, 1.2, so the call comes in the
    // third frame and the count restarts at 0, not 0.2.
    if (t->m_currentTimer >= t->m_timerSpace) t->m_isDone = true;

    bool finished = false;
    if (t->m_isDone) {
      Call(*t);
      // A count of 3 goes 1, 2, 3 and ends on the match. For 0 and -1 the counter stays at 0,
      // which equals 0 at once (one call) and never equals -1 (no end).
      if (t->m_repeatCount >= 1) ++t->m_currentRepeat;
      if (t->m_currentRepeat != t->m_repeatCount) {
        // Runs again; the time past the interval is dropped.
        t->m_currentTimer = 0;
        t->m_isDone = false;
      } else {
        finished = true;
      }
    }

    if (i < s.timers.size() && s.timers[i] == t) {
      if (finished)
        s.timers.erase(s.timers.begin() + static_cast<std::ptrdiff_t>(i));
      else
        ++i;
    } else {
      // The callback removed this timer or changed the list in front of it.
      if (finished) Erase(s, t.get());
      i = 0;
    }
  }
}

Timer::Event Timer::AddTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount, std::string timerName,
                             TimerCallBack callBack, ObjectArray objs) {
  TimerState& s = State();
  auto t = std::make_shared<TimerEvent>();
  t->serial_ = ++s.serial;
  // The serial also advances for named timers, so an unnamed seventh timer is called "7".
  t->m_timerName = timerName.empty() ? std::to_string(t->serial_) : std::move(timerName);
  t->m_repeatCount = callBackCount;
  t->m_isIgnoreTimeScale = isIgnoreTimeScale;
  t->m_callBack = std::move(callBack);
  t->m_objs = std::move(objs);
  t->m_timerSpace = spaceTime;
  // Scheduled during a tick, it is first advanced in that tick (the walk reaches the end of the list).
  t->tickStamp_ = 0;
  s.timers.push_back(t);
  return t;
}

// The count 0 makes UpdateTimer remove the timer after its first callback.
Timer::Event Timer::DelayCallBack(float delayTime, TimerCallBack callBack, ObjectArray objs) {
  return AddTimer(delayTime, false, 0, {}, std::move(callBack), std::move(objs));
}

Timer::Event Timer::DelayCallBack(float delayTime, bool isIgnoreTimeScale, TimerCallBack callBack, ObjectArray objs) {
  return AddTimer(delayTime, isIgnoreTimeScale, 0, {}, std::move(callBack), std::move(objs));
}

// The count -1 is never reached, so the timer runs until it is destroyed.
Timer::Event Timer::CallBackOfIntervalTimer(float spaceTime, TimerCallBack callBack, ObjectArray objs) {
  return AddTimer(spaceTime, false, -1, {}, std::move(callBack), std::move(objs));
}

Timer::Event Timer::CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, TimerCallBack callBack,
                                            ObjectArray objs) {
  return AddTimer(spaceTime, isIgnoreTimeScale, -1, {}, std::move(callBack), std::move(objs));
}

Timer::Event Timer::CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, std::string timerName,
                                            TimerCallBack callBack, ObjectArray objs) {
  return AddTimer(spaceTime, isIgnoreTimeScale, -1, std::move(timerName), std::move(callBack), std::move(objs));
}

// The type of the second argument picks the overload: 3 is a callback count, true would be the
// time-scale flag.
Timer::Event Timer::CallBackOfIntervalTimer(float spaceTime, int callBackCount, TimerCallBack callBack,
                                            ObjectArray objs) {
  return AddTimer(spaceTime, false, callBackCount, {}, std::move(callBack), std::move(objs));
}

Timer::Event Timer::CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount,
                                            TimerCallBack callBack, ObjectArray objs) {
  return AddTimer(spaceTime, isIgnoreTimeScale, callBackCount, {}, std::move(callBack), std::move(objs));
}

Timer::Event Timer::CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount,
                                            std::string timerName, TimerCallBack callBack, ObjectArray objs) {
  return AddTimer(spaceTime, isIgnoreTimeScale, callBackCount, std::move(timerName), std::move(callBack),
                  std::move(objs));
}

void Timer::DestroyTimer(const Event& timer, bool isCallBack) {
  TimerState& s = State();
  if (!IsLive(s, timer.get())) {
    engine::LogError("Timer DestroyTimer error: dont exist timer " + engine::TypeName<TimerEvent>());
    return;
  }
  // The argument may refer to an entry of the list itself, so this copy keeps the event valid
  // through the callback and the erase. The timer is still listed while its callback runs, and
  // Erase does nothing if the callback already removed it.
  Event keep = timer;
  if (isCallBack) Call(*keep);
  Erase(s, keep.get());
}

void Timer::DestroyTimer(const std::string& timerName, bool isCallBack) {
  TimerState& s = State();
  // Checked again for each one, since an earlier callback may have destroyed a later timer of the
  // same name, which would otherwise be logged as an error.
  for (auto& t : Named(s, timerName))
    if (IsLive(s, t.get())) DestroyTimer(t, isCallBack);
}

void Timer::DestroyAllTimer(bool isCallBack) {
  TimerState& s = State();
  if (isCallBack) {
    // A callback may remove or add timers anywhere in the list: when it reshapes the list in front of the walk,
    // the walk starts over and skips the timers already called. `called` keeps them alive, so no other timer
    // can take a called one's address.
    std::vector<Event> called;
    std::unordered_set<const TimerEvent*> seen;
    size_t i = 0;
    while (i < s.timers.size()) {
      Event t = s.timers[i];
      if (!seen.insert(t.get()).second) {
        ++i;
        continue;
      }
      called.push_back(t);
      Call(*t);
      if (i < s.timers.size() && s.timers[i] == t)
        ++i;
      else
        i = 0;
    }
  }
  s.timers.clear();
}

void Timer::ResetTimer(const Event& timer) {
  TimerState& s = State();
  if (!IsLive(s, timer.get())) {
    engine::LogError("Timer ResetTimer error: dont exist timer " + engine::TypeName<TimerEvent>());
    return;
  }
  timer->ResetTimer();
}

// Unlike the overload for one event, this stays silent when no timer matches.
void Timer::ResetTimer(const std::string& timerName) {
  TimerState& s = State();
  for (auto& t : Named(s, timerName)) t->ResetTimer();
}

bool Timer::GetIsExistTimer(const std::string& timerName) {
  TimerState& s = State();
  return std::any_of(s.timers.begin(), s.timers.end(), [&](const Event& t) { return t->m_timerName == timerName; });
}

Timer::Event Timer::GetTimer(const std::string& timerName) {
  TimerState& s = State();
  for (auto& t : s.timers)
    if (t->m_timerName == timerName) return t;
  throw std::runtime_error("Get Timer  Exception not find ->" + timerName + "<-");
}

// This is the list itself, not a copy: scheduling or destroying a timer invalidates iterators into
// it.
const std::vector<Timer::Event>& Timer::m_timers() { return State().timers; }
