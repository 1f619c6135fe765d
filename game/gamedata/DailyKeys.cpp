/*
 * Builds per-day record keys and removes those left from other days. PruneDailyKeys turns the
 * local date into a day number, compares it with the day stored under the marker, then goes
 * through each distinct table once, matching its keys against the families of that table. The
 * marker is updated last, after the tables are saved.
 */
#include "game/gamedata/DailyKeys.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/records/ParseTool.h"
#include "game/framework/records/RecordManager.h"

namespace {

struct MonthDay {
  int month, day;
  bool operator==(const MonthDay&) const = default;
};

// A number from 1 to `max` written without a leading zero.
std::optional<int> ParseDatePart(std::string_view text, int max) {
  if (text.empty() || text.front() == '0') return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > max) return std::nullopt;
  return value;
}

// The date of a per-day key of that prefix; none when the key is not one.
std::optional<MonthDay> DateOfKey(std::string_view key, std::string_view prefix) {
  if (!key.starts_with(prefix)) return std::nullopt;
  const std::string_view date = key.substr(prefix.size());
  // With the prefix "Win_", "Win_3_7" leaves "3_7", cut into month 3 and day 7. "3_7_1" is no
  // date, because "7_1" is not a whole number.
  const size_t sep = date.find('_');
  if (sep == std::string_view::npos) return std::nullopt;
  const std::optional<int> month = ParseDatePart(date.substr(0, sep), 12);
  const std::optional<int> day = ParseDatePart(date.substr(sep + 1), 31);
  if (!month || !day) return std::nullopt;
  return MonthDay{*month, *day};
}

}  // namespace

std::string DailyKey(std::string_view prefix) {
  const engine::LocalDateTime now = engine::Current().clock().LocalNow();
  return std::string(prefix) + std::to_string(now.month) + "_" + std::to_string(now.day);
}

void PruneDailyKeys(std::span<const DailyKeyFamily> families, std::string_view markerTable,
                    std::string_view markerKey) {
  const engine::LocalDateTime now = engine::Current().clock().LocalNow();
  const MonthDay today{now.month, now.day};
  const int todayNumber = static_cast<int>(engine::UnixSecondsFromCivil(now.year, now.month, now.day) / 86400);

  int lastPruned = todayNumber;  // unknown (first run of this rule): keep today's keys
  try {
    lastPruned = RecordManager::GetIntRecord(markerTable, markerKey, todayNumber);
  } catch (const ParseError&) {
  }
  // A pruning spares only the keys of its own day. If it ran on day 20000 and today is 20365, a
  // key with today's date may be from that day, so it goes too. After 364 days or fewer, that
  // pruning has already removed last year's keys for this date.
  const bool todaysKeysAreOld = todayNumber - lastPruned >= 365;

  // One save per table, however many days have gathered.
  std::vector<std::string_view> tables;
  for (const DailyKeyFamily& family : families)
    if (std::find(tables.begin(), tables.end(), family.table) == tables.end()) tables.push_back(family.table);
  for (std::string_view tableName : tables) {
    RecordTable table = RecordManager::GetData(tableName);
    std::vector<std::string> stale;
    for (const auto& [key, value] : table) {
      for (const DailyKeyFamily& family : families) {
        if (family.table != tableName) continue;
        const std::optional<MonthDay> date = DateOfKey(key, family.prefix);
        if (date && (*date != today || todaysKeysAreOld)) {
          stale.push_back(key);
          // One match is enough; going on could list the key twice if two prefixes fit it.
          break;
        }
      }
    }
    if (stale.empty()) continue;
    for (const std::string& key : stale) table.Remove(key);
    RecordManager::SaveData(tableName, table);
  }
  // On a first run lastPruned defaults to today, so only the missing key shows that the marker
  // still has to be written.
  if (lastPruned != todayNumber || !RecordManager::GetData(markerTable).Contains(markerKey))
    RecordManager::SaveRecord(markerTable, markerKey, todayNumber);
}
