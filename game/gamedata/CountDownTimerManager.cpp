/*
 * Loads named countdowns from the record store on demand, shares them through a cache and restarts
 * them. A lookup tries the cache first, then builds an object from the two stored records.
 * AddCountDownTimer writes only the records, so a countdown already cached keeps its old values
 * until ResetCountDownTimer replaces it or ClearAllCountDown empties the cache.
 */
#include "game/gamedata/CountDownTimerManager.h"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/records/ParseTool.h"
#include "game/framework/records/RecordManager.h"

namespace {

// A whole decimal number, blanks around allowed.
std::optional<int64_t> ParseInt64(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars accepts a minus sign but no plus, so one leading plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

CountDownTimerManager* CountDownTimerManager::Instance() { return StaticInstance<CountDownTimerManager>::Get(); }

void CountDownTimerManager::OnCreate() { StaticInstance<CountDownTimerManager>::Set(this); }

std::shared_ptr<CountDown> CountDownTimerManager::ReadStored(std::string_view name) {
  const std::string table(kRecordTable);
  // The start was written as 64-bit decimal text; an older file may hold it with the Int kind. Either way the
  // content is the decimal text.
  const std::string startText = RecordManager::GetStringRecord(table, StartTimeKey(name), "-1");
  const std::optional<int64_t> start = ParseInt64(startText);
  // -1 is the default for a missing record and means not started. Unreadable text gives an empty
  // optional, which does not equal -1, so it goes on to the log below.
  if (start == -1) return nullptr;

  std::optional<int> coolDown;
  if (start) {
    try {
      coolDown = RecordManager::GetIntRecord(table, CoolDownTimeKey(name), -1);
    } catch (const ParseError&) {
    }
  }
  if (!start || !coolDown || *coolDown <= 0) {
    if (reportedBad_.insert(std::string(name)).second)
      engine::LogError("CountDownTimerManager: the stored countdown \"" + std::string(name) +
                       "\" cannot be read (start \"" + startText + "\"); it counts as not started");
    return nullptr;
  }
  return std::make_shared<CountDown>(std::string(name), *start, *coolDown);
}

std::shared_ptr<CountDown> CountDownTimerManager::GetCountDownTimer(std::string_view name) {
  if (auto it = countDownList.find(name); it != countDownList.end()) return it->second;
  std::shared_ptr<CountDown> countDown = ReadStored(name);
  // A null result is not cached, so a countdown added after a failed lookup is found by the next
  // one.
  if (countDown) countDownList.emplace(std::string(name), countDown);
  return countDown;
}

void CountDownTimerManager::AddCountDownTimer(std::string_view name, int coolDownTime) {
  const std::string table(kRecordTable);
  RecordManager::SaveRecord(table, StartTimeKey(name), GetTimeStamp());
  RecordManager::SaveRecord(table, CoolDownTimeKey(name), coolDownTime);
  reportedBad_.erase(std::string(name));
}

void CountDownTimerManager::ResetCountDownTimer(std::string_view name, int coolDownTime) {
  // The period is stored before the lookup, so an uncached countdown loads with it. A cached one
  // still has its old period here, which is why the cache is refreshed below.
  if (coolDownTime != 0) RecordManager::SaveRecord(std::string(kRecordTable), CoolDownTimeKey(name), coolDownTime);
  std::shared_ptr<CountDown> countDown = GetCountDownTimer(name);
  if (!countDown)
    throw std::logic_error("CountDownTimerManager::ResetCountDownTimer: no countdown \"" + std::string(name) + "\"");
  countDown->RestarCurrentTime();
  if (auto it = countDownList.find(name); it != countDownList.end()) {
    // The cache gets a new object with the stored start and period; a pointer handed out earlier
    // still refers to the old object.
    if (std::shared_ptr<CountDown> fresh = ReadStored(name))
      it->second = std::move(fresh);
    else
      countDownList.erase(it);
  }
}

void CountDownTimerManager::ClearAllCountDown() { countDownList.clear(); }
