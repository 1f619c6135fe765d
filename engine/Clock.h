#pragma once
// The engine's clocks. Game time is scaled by the time scale; real time is not. The wall clock (UTC) and the
// local clock are separate from both: they come from a source that tests replace, and the local clock is the
// wall clock moved by a time-zone offset that tests set. Nothing in the game reads the system clock directly.

#include <cstdint>
#include <functional>

namespace engine {

// 100 ns ticks, as the local clock counts them.
inline constexpr int64_t kTicksPerSecond = 10'000'000;

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
  int dayOfWeek = 4;  // 0 = Sunday
  int dayOfYear = 1;  // 1..366
};

// Civil date of a count of seconds since 1970-01-01 (no time zone applied).
LocalDateTime CivilFromUnixSeconds(int64_t seconds);
// Inverse of CivilFromUnixSeconds for the date and time fields.
int64_t UnixSecondsFromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

class Clock {
 public:
  // --- game and real time, advanced by the frame loop ---
  double time() const { return time_; }                  // game time, seconds since start (scaled)
  double deltaTime() const { return deltaTime_; }        // scaled frame delta
  double unscaledTime() const { return unscaledTime_; }  // real time since start
  double unscaledDeltaTime() const { return unscaledDelta_; }
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  uint64_t frameCount() const { return frameCount_; }
  // Continuous millisecond clock (real time); never jumps, never wraps.
  int64_t RealtimeMilliseconds() const { return static_cast<int64_t>(unscaledTime_ * 1000.0 + 0.5); }

  // Called by the frame loop with the frame's real duration.
  void BeginFrame(double unscaledDelta);

  // --- wall clock ---
  // UTC ticks (100 ns) since 1970-01-01. By default the system clock; a manual clock once SetUtcTicks or
  // SetWallClockSource was called.
  int64_t UtcTicks() const;
  int64_t UtcSeconds() const;  // truncated toward zero
  int64_t LocalTicks() const { return UtcTicks() + static_cast<int64_t>(tzOffsetSeconds_) * kTicksPerSecond; }
  LocalDateTime LocalNow() const;
  LocalDateTime UtcNow() const;

  void SetWallClockSource(std::function<int64_t()> utcTicks);
  // Makes the wall clock manual at the given time; a manual wall clock advances with real time each frame
  // unless SetWallClockFollowsFrames(false).
  void SetUtcTicks(int64_t ticks);
  void SetUtcSeconds(int64_t seconds) { SetUtcTicks(seconds * kTicksPerSecond); }
  void AdvanceWallClock(double seconds);
  void SetWallClockFollowsFrames(bool on) { wallFollowsFrames_ = on; }
  bool WallClockIsManual() const { return manualWall_; }

  int TimeZoneOffsetSeconds() const { return tzOffsetSeconds_; }
  void SetTimeZoneOffsetSeconds(int s) { tzOffsetSeconds_ = s; }

 private:
  double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDelta_ = 0, timeScale_ = 1;
  uint64_t frameCount_ = 0;
  bool manualWall_ = false;
  bool wallFollowsFrames_ = true;
  int64_t manualTicks_ = 0;
  double wallRemainder_ = 0;
  std::function<int64_t()> source_;
  int tzOffsetSeconds_ = 0;
};

// The system's local offset from UTC now, in seconds.
int SystemTimeZoneOffsetSeconds();

}  // namespace engine
