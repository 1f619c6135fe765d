#pragma once
// The purchase data: daily counts the store's offers look at.

#include <string_view>

#include "game/framework/core/Singleton.h"

class UserPurchaseData : public Singleton<UserPurchaseData> {
 public:
  static constexpr std::string_view kRecordTable = "UserPurchaseData";
  static constexpr std::string_view kTodayWinNumPrefix = "TodayWinNum_";

  // Today's win count + 1 ("TodayWinNum_<month>_<day>", default 0).
  void AddTodayWinNum();
};
