#pragma once
// Per-day record keys: a prefix followed by month "_" day of the local date, in decimal without leading zeros
// and without the year ("Win_3_7" for 7 March). The formats are fixed by the stored files.
//
// Since a key carries no year, a count left on the same date of an earlier year would read as today's, and
// the tables would gain keys every day. PruneDailyKeys removes every per-day key but today's; a start of the
// app runs it (UserData::InitUserData). It also removes today's keys when the last pruning is a year or more
// ago, since those were then written on this date of an earlier year.

#include <span>
#include <string>
#include <string_view>

// prefix + month + "_" + day of today's local date.
std::string DailyKey(std::string_view prefix);

// One kind of per-day key: its table and prefix.
struct DailyKeyFamily {
  std::string_view table;
  std::string_view prefix;
};

// Removes the per-day keys of the families that are not today's. `markerTable`/`markerKey` hold the local day
// (days since 1970-01-01) of the last pruning.
void PruneDailyKeys(std::span<const DailyKeyFamily> families, std::string_view markerTable, std::string_view markerKey);
