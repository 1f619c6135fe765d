#pragma once
// Callbacks after a delay and at intervals, counted in game time (or real time when asked), ticked once per
// frame by the frame relay. The timer list belongs to the current engine.
//
// A callback bound to an owner (a component or object) does nothing once the owner is destroyed or, for a
// pooled object, once the pool has parked it; the timer itself stays in the list until its last callback.

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "game/framework/core/CallbackOwner.h"
#include "game/framework/core/ObjectArray.h"

class TimerCallBack {
 public:
  using Function = std::function<void(const ObjectArray& objs)>;

  TimerCallBack() = default;
  TimerCallBack(std::nullptr_t) {}
  template <class F>
  requires std::invocable<F&, const ObjectArray&> &&(!std::same_as<std::decay_t<F>, TimerCallBack>)TimerCallBack(F f)
      : fn_(std::move(f)) {}
  template <class F>
  requires std::invocable<F&> &&(!std::invocable<F&, const ObjectArray&>)TimerCallBack(F f)
      : fn_([f = std::move(f)](const ObjectArray&) mutable { f(); }) {}

  // Bound to an owner: runs only while the owner is the object it was bound to.
  template <class F>
  TimerCallBack(const engine::Object& owner, F f) : TimerCallBack(std::move(f)) {
    owner_ = CallbackOwner(owner, true);
  }
  // A method of an engine object (bound to it) or of a plain object (not bound).
  template <class T>
  TimerCallBack(T& obj, void (T::*method)(const ObjectArray&))
      : fn_([&obj, method](const ObjectArray& objs) { (obj.*method)(objs); }) {
    if constexpr (std::is_base_of_v<engine::Object, T>) owner_ = CallbackOwner(obj, true);
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  // False once a bound owner is gone or recycled.
  bool ownerLive() const { return owner_.IsLive(); }
  // Calls the function when there is one and its owner is live.
  void operator()(const ObjectArray& objs) const {
    if (fn_ && owner_.IsLive()) fn_(objs);
  }

 private:
  Function fn_;
  CallbackOwner owner_;
};

// One scheduled callback.
class TimerEvent {
 public:
  std::string m_timerName;
  int m_repeatCount = 0;    // 0 one callback, -1 unlimited, N > 0 exactly N
  int m_currentRepeat = 0;  // counted only when m_repeatCount >= 1
  bool m_isIgnoreTimeScale = false;
  TimerCallBack m_callBack;
  ObjectArray m_objs;
  float m_timerSpace = 0;    // seconds
  float m_currentTimer = 0;  // seconds since scheduling or the last callback
  bool m_isDone = false;
  bool m_isStop = false;  // parked in a plain-object pool; the timer never reads it

  // The next callback is a full m_timerSpace away.
  void ResetTimer() {
    m_currentRepeat = 0;
    m_currentTimer = 0;
  }

  // Hooks of a plain-object pool: created, taken out, returned.
  void OnCreate() {}
  void OnFetch() {
    m_timerName.clear();
    m_repeatCount = 0;
    m_currentRepeat = 0;
    m_isIgnoreTimeScale = false;
    m_isDone = false;
    m_isStop = false;
  }
  void OnRecycle() { m_isStop = true; }

 private:
  friend class Timer;
  uint64_t tickStamp_ = 0;  // the tick that last advanced this timer
  uint64_t serial_ = 0;
};

class Timer {
 public:
  using Event = std::shared_ptr<TimerEvent>;

  // Subscribes the tick to the frame relay's per-frame list. Called once at start-up.
  static void Init();
  // The tick: advances every live timer by the frame's duration and makes the callbacks that are due.
  static void UpdateTimer();

  static Event DelayCallBack(float delayTime, TimerCallBack callBack, ObjectArray objs = {});
  static Event DelayCallBack(float delayTime, bool isIgnoreTimeScale, TimerCallBack callBack, ObjectArray objs = {});

  static Event CallBackOfIntervalTimer(float spaceTime, TimerCallBack callBack, ObjectArray objs = {});
  static Event CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, TimerCallBack callBack,
                                       ObjectArray objs = {});
  static Event CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, std::string timerName,
                                       TimerCallBack callBack, ObjectArray objs = {});
  static Event CallBackOfIntervalTimer(float spaceTime, int callBackCount, TimerCallBack callBack,
                                       ObjectArray objs = {});
  static Event CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount,
                                       TimerCallBack callBack, ObjectArray objs = {});
  static Event CallBackOfIntervalTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount,
                                       std::string timerName, TimerCallBack callBack, ObjectArray objs = {});

  // Appends a new timer; an empty name becomes a text unique to the event.
  static Event AddTimer(float spaceTime, bool isIgnoreTimeScale, int callBackCount, std::string timerName,
                        TimerCallBack callBack, ObjectArray objs = {});

  // Removes a live timer, making its callback once first when isCallBack; logs an error for one not live.
  static void DestroyTimer(const Event& timer, bool isCallBack = false);
  // DestroyTimer on every live timer of that name.
  static void DestroyTimer(const std::string& timerName, bool isCallBack = false);
  // With isCallBack, makes every live timer's callback once (those added meanwhile too); then empties the list.
  static void DestroyAllTimer(bool isCallBack = false);

  static void ResetTimer(const Event& timer);
  static void ResetTimer(const std::string& timerName);

  static bool GetIsExistTimer(const std::string& timerName);
  // The first live timer of that name; throws std::runtime_error when there is none.
  static Event GetTimer(const std::string& timerName);

  // The live timers in scheduling order.
  static const std::vector<Event>& m_timers();

 private:
  static void Call(TimerEvent& t);
};
