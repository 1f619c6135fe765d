/*
 * Advances game and real time frame by frame, supplies the wall clock, and converts between Unix
 * seconds and calendar fields. The wall clock is kept in 100 ns ticks and comes from a manual
 * value, a replaceable source or the system, in that order of precedence. Calendar conversion goes
 * through a day count, with divisions that round down so that times before 1970 work too.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // leaves the other month offsets fixed.
  y -= m <= 2;
  // Integer division truncates toward zero, so negative years are shifted first: -1 belongs to era
  // -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March is month 0 here. The formula gives the days before a month: April, month 1, yields 155 /
  // 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and the last term moves day zero from 0000-03-01 to 1970-01-01.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so that the last day of an era still gives
  // year 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Rounds down where plain division rounds toward zero. Second -1 thus falls on day -1 with
// remainder 86399, which is 23:59:59.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

LocalDateTime CivilFromUnixSeconds(int64_t seconds) {
  LocalDateTime t;
  const int64_t days = FloorDiv(seconds, 86400);
  const int64_t rem = seconds - days * 86400;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>((rem % 3600) / 60);
  t.second = static_cast<int>(rem % 60);
  // days % 7 can be as low as -6; adding 11 keeps the sum positive and maps day 0 to 4.
  t.dayOfWeek = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.dayOfYear = static_cast<int>(days - DaysFromCivil(t.year, 1, 1) + 1);
  return t;
}

// The month must be 1 to 12, but hours, minutes and seconds simply add up, so hour 24 is the next
// midnight.
int64_t UnixSecondsFromCivil(int year, int month, int day, int hour, int minute, int second) {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
         minute * 60 + second;
}

// A negative delta counts as zero, yet the frame is still counted. The wall clock gets the
// unscaled delta, so it runs on while game time is paused.
void Clock::BeginFrame(double unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  ++frameCount_;
  unscaledDelta_ = unscaledDelta;
  unscaledTime_ += unscaledDelta;
  deltaTime_ = unscaledDelta * timeScale_;
  time_ += deltaTime_;
  if (manualWall_ && wallFollowsFrames_) AdvanceWallClock(unscaledDelta);
}

int64_t Clock::UtcTicks() const {
  if (manualWall_) return manualTicks_;
  if (source_) return source_();
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

int64_t Clock::UtcSeconds() const { return UtcTicks() / kTicksPerSecond; }

LocalDateTime Clock::LocalNow() const { return CivilFromUnixSeconds(FloorDiv(LocalTicks(), kTicksPerSecond)); }
LocalDateTime Clock::UtcNow() const { return CivilFromUnixSeconds(FloorDiv(UtcTicks(), kTicksPerSecond)); }

void Clock::SetWallClockSource(std::function<int64_t()> utcTicks) {
  source_ = std::move(utcTicks);
  // A manual time would take precedence over the source. An empty function falls back to the
  // system clock.
  manualWall_ = false;
}

void Clock::SetUtcTicks(int64_t ticks) {
  manualWall_ = true;
  manualTicks_ = ticks;
  // Drops the fraction left from earlier advances, so the clock restarts exactly at the given
  // tick.
  wallRemainder_ = 0;
}

void Clock::AdvanceWallClock(double seconds) {
  // Freezes the current time as the manual starting point, so advancing a live clock does not
  // jump.
  if (!manualWall_) SetUtcTicks(UtcTicks());
  const double ticks = seconds * static_cast<double>(kTicksPerSecond) + wallRemainder_;
  const double whole = std::floor(ticks + 1e-6);  // absorb float error of frame deltas
  // Carries the fraction on: frames of 1/60 s are 166666.67 ticks, so the first adds 166666 and
  // the second 166667. Without it the clock would lag behind the frames.
  wallRemainder_ = ticks - whole;
  manualTicks_ += static_cast<int64_t>(whole);
}

// Includes daylight saving time if it is in force now; the result is a snapshot and does not
// follow later changes.
int SystemTimeZoneOffsetSeconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<int>(local.tm_gmtoff);
}

}  // namespace engine
