/*
 * Tracks a repeating countdown from a start second and a period in seconds, computing the
 * remaining time on demand from the engine clock, so nothing has to tick. GetTimeStamp feeds the
 * due check, the period count and the remaining time, and the text getters format the last of
 * these. A restart moves the start to now and saves it through RecordManager.
 */
#include "game/gamedata/CountDown.h"

#include <utility>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/CountDownTimerManager.h"

namespace {

// A "0" in front of 0 .. 9.
std::string Pad(int64_t v) {
  std::string s = std::to_string(v);
  if (v <= 9) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

std::string FormatDurationHMS(int64_t t) { return Pad(t / 3600) + ":" + Pad(t % 3600 / 60) + ":" + Pad(t % 60); }

CountDown::CountDown(std::string name, int64_t startTime, int coolDownTime)
    : Name(std::move(name)), StartTime(startTime), CoolDownTime(coolDownTime) {}

int64_t CountDown::GetTimeStamp() {
  constexpr int64_t kTicks = engine::kTicksPerSecond;
  const int64_t ticks = engine::Current().clock().UtcTicks();
  int64_t seconds = ticks / kTicks;
  int64_t rest = ticks % kTicks;
  if (rest < 0) {  // before 1970: floor, so the rest is in [0, kTicks)
    rest += kTicks;
    --seconds;
  }
  // Rounds to the nearest second, ties to the even one: 10.5 s gives 10 and 11.5 s gives 12.
  if (rest > kTicks / 2 || (rest == kTicks / 2 && seconds % 2 != 0)) ++seconds;
  return seconds;
}

bool CountDown::IsTimeUp() const { return GetTimeStamp() >= StartTime + CoolDownTime; }

int CountDown::GetCoolDownCount() const {
  // A period of 0 or less never comes from the store (see CountDownTimerManager); it counts no periods
  // rather than dividing by zero.
  if (CoolDownTime <= 0) return 0;
  const int64_t count = (GetTimeStamp() - StartTime) / CoolDownTime;
  // Clamped because the 64-bit quotient may not fit the int result.
  if (count > INT32_MAX) return INT32_MAX;
  if (count < INT32_MIN) return INT32_MIN;
  return static_cast<int>(count);
}

int64_t CountDown::GetCurrentTime() const {
  const int64_t now = GetTimeStamp();
  if (CoolDownTime <= 0) return StartTime > now ? StartTime - now : 0;
  const int64_t k = (now - StartTime) / CoolDownTime;
  // With start 100, period 30 and now 145, k is 1 and 160 - 145 = 15 is left. At exactly 130 a
  // full 30 is left, not 0.
  return StartTime + CoolDownTime * (k + 1) - now;
}

// Minutes do not wrap at 60: 3700 s gives "61:40".
std::string CountDown::GetCurrentTimeMS() const {
  const int64_t t = GetCurrentTime();
  return Pad(t / 60) + ":" + Pad(t % 60);
}

std::string CountDown::GetCurrentTimeHMS() const { return FormatDurationHMS(GetCurrentTime()); }

void CountDown::RestarCurrentTime() {
  StartTime = GetTimeStamp();
  const std::string table(CountDownTimerManager::kRecordTable);
  RecordManager::SaveRecord(table, CountDownTimerManager::StartTimeKey(Name), StartTime);
  const std::string coolKey = CountDownTimerManager::CoolDownTimeKey(Name);
  RecordManager::SaveRecord(table, coolKey, RecordManager::GetIntRecord(table, coolKey, -1));
}
