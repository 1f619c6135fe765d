#pragma once
// One named, periodic wall-clock countdown. Nothing ticks: every question is answered from the UTC wall clock
// at the moment it is asked. Times are whole Unix seconds, 64-bit everywhere (in memory, in arithmetic and
// when read back from the store).

#include <cstdint>
#include <string>

// A duration as "HH:MM:SS" (two digits at least; hours are not capped).
std::string FormatDurationHMS(int64_t seconds);

class CountDown {
 public:
  CountDown(std::string name, int64_t startTime, int coolDownTime);

  // The current UTC time in whole Unix seconds, rounded to the nearest second (halves to even).
  static int64_t GetTimeStamp();

  // now >= StartTime + CoolDownTime.
  bool IsTimeUp() const;
  // Whole periods since the start, truncated toward zero (negative when the clock is set back further than
  // one period before the start).
  int GetCoolDownCount() const;
  // Seconds until the end of the running period: 1 .. CoolDownTime while now >= StartTime (the whole period
  // at a boundary, never 0), more than the period when the clock was set back before the start.
  int64_t GetCurrentTime() const;
  // GetCurrentTime as "mm:ss"; minutes are not limited to 59.
  std::string GetCurrentTimeMS() const;
  // GetCurrentTime as "hh:mm:ss"; hours are not limited to 23 or to two digits.
  std::string GetCurrentTimeHMS() const;
  // Restarts the countdown from now and stores the new start; the stored period is written back unchanged.
  void RestarCurrentTime();

  std::string Name;
  int64_t StartTime;
  int CoolDownTime;  // seconds, positive
};
