/*
 * Holds the booster choices and score of the current run in memory and prepares the stored
 * progress at app start. InitUserData opens a record group, passes the list of per-day key
 * families to PruneDailyKeys, writes the starting lives, coins and level if its flag is not set,
 * and commits the group. The booster flags and the score are not stored here.
 */
#include "game/gamedata/UserData.h"

#include <array>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "game/framework/records/RecordManager.h"
#include "game/meta/UserPurchaseData.h"

namespace {

// A new kind of per-day key needs an entry here, or its keys pile up and are read as today's on
// the same date a year later.
constexpr std::array kDailyKeyFamilies{
    DailyKeyFamily{UserData::kGameWinNumTable, "Win_"},
    DailyKeyFamily{UserData::kGameWinNumTable, "Lose_"},
    DailyKeyFamily{UserPurchaseData::kRecordTable, UserPurchaseData::kTodayWinNumPrefix},
    DailyKeyFamily{UserPurchaseData::kRecordTable, UserPurchaseData::kTodayTipNumPrefix},
    DailyKeyFamily{UserPurchaseData::kRecordTable, UserPurchaseData::kTodayBuyGiftBagPrefix},
    DailyKeyFamily{UserPurchaseData::kRecordTable, UserPurchaseData::kTodayGiftBagIDPrefix},
    DailyKeyFamily{UserData::kNoADSTable, "RePlayWindow_"},
    DailyKeyFamily{UserData::kNoADSTable, "BuyLivesWindow_"},
    DailyKeyFamily{UserData::kNoADSTable, "PlayWindow_"},
    DailyKeyFamily{UserData::kNoADSTable, "BuyMoveWindow_"},
    DailyKeyFamily{UserData::kADSWindowTable, "PlayVideoCount_"},
    DailyKeyFamily{UserData::kADSWindowTable, "GetADSWindowRandmoReward_"},
    DailyKeyFamily{UserData::kADSWindowTable, "ADSWindowRandmoReward_"},
    DailyKeyFamily{UserData::kUserDataTable, "UserWinADStar_"},
};

// The local day of the last pruning of per-day keys.
constexpr std::string_view kDailyKeysPrunedDay = "DailyKeysPrunedDay";

}  // namespace

std::span<const DailyKeyFamily> UserData::DailyKeyFamilies() { return kDailyKeyFamilies; }

namespace {

int ClampToInt(long long v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

// The sum is taken in long long, because int overflow is undefined. 2147483647 + 1 becomes
// 2147483648 there and is then held to 2147483647.
int UserData::SaturatingAdd(int a, int b) { return ClampToInt(static_cast<long long>(a) + b); }

int UserData::SaturatingSub(int a, int b) { return ClampToInt(static_cast<long long>(a) - b); }

bool UserData::GetSelectProp(int propid) const {
  switch (propid) {
    case 1:
      return selectProp1;
    case 2:
      return selectProp2;
    case 3:
      return selectProp3;
    default:
      return false;
  }
}

void UserData::SelectProp(int propid) {
  if (propid == 1) selectProp1 = true;
  if (propid == 2) selectProp2 = true;
  if (propid == 3) selectProp3 = true;
}

void UserData::UnSelectProp(int propid) {
  if (propid == 1) selectProp1 = false;
  if (propid == 2) selectProp2 = false;
  if (propid == 3) selectProp3 = false;
}

void UserData::SetScore(int score, int threeStarScore) {
  toScore = score;
  score3Star = threeStarScore;
}

void UserData::InitUserData() {
  // One save: the pruning and a first run's keys land together, with one sync.
  RecordManager::Group group;
  // A failed pruning is logged and passed over, so that a first run still gets its starting
  // values.
  try {
    PruneDailyKeys(DailyKeyFamilies(), kUserDataTable, kDailyKeysPrunedDay);
  } catch (const std::exception& e) {
    engine::LogError(std::string("UserData::InitUserData(): per-day keys not pruned: ") + e.what());
  }
  if (!RecordManager::GetBoolRecord(kUserDataTable, "InitUserData", false)) {
    // This flag makes later starts keep the player's progress; without it every start would set
    // lives back to 5 and coins and level to 0.
    RecordManager::SaveRecord(kUserDataTable, "InitUserData", true);
    SetUserLife(kMaxLife);
    SetUserGold(0);
    SetUserLevel(0);
  }
  // A failed commit is only logged; the caller gets no sign of it.
  if (RecordManager::SaveResult r = group.Commit(); !r)
    engine::LogError("UserData::InitUserData(): not saved: " + r.error);
}
