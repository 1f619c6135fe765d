/*
 * Keeps purchase and gift-bag state as records in one table and picks the gift bag to offer today.
 * Daily counts and choices sit under dated keys, so a new date starts from the defaults, while
 * purchase totals, bought flags and the last offered id use fixed keys and carry over.
 * GetGiftBagID ties these together: it returns the choice stored for today, or else takes a
 * spending tier, narrows it by the bought flags and the last id, and stores the pick.
 */
#include "game/meta/UserPurchaseData.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/DailyKeys.h"
#include "game/gamedata/UserData.h"

namespace {

constexpr std::string_view kTable = UserPurchaseData::kRecordTable;

std::string GiftBagKey(int id) { return "BuyGiftBagByID_" + std::to_string(id); }

void AddOneToday(std::string_view prefix) {
  const std::string key = DailyKey(prefix);
  RecordManager::SaveRecord(kTable, key, UserData::SaturatingAdd(RecordManager::GetIntRecord(kTable, key, 0), 1));
}

}  // namespace

void UserPurchaseData::AddTodayWinNum() { AddOneToday(kTodayWinNumPrefix); }
int UserPurchaseData::GetTodayWinNum() { return RecordManager::GetIntRecord(kTable, DailyKey(kTodayWinNumPrefix), 0); }
void UserPurchaseData::AddTodayTipNum() { AddOneToday(kTodayTipNumPrefix); }
int UserPurchaseData::GetTodayTipNum() { return RecordManager::GetIntRecord(kTable, DailyKey(kTodayTipNumPrefix), 0); }

bool UserPurchaseData::GetTodayBuyGiftBag() {
  return RecordManager::GetBoolRecord(kTable, DailyKey(kTodayBuyGiftBagPrefix), false);
}
void UserPurchaseData::SetTodayBuyGiftBag(bool isBuy) {
  RecordManager::SaveRecord(kTable, DailyKey(kTodayBuyGiftBagPrefix), isBuy);
}
bool UserPurchaseData::GetBuyGiftBagByID(int id) { return RecordManager::GetBoolRecord(kTable, GiftBagKey(id), false); }
void UserPurchaseData::SetBuyGiftBagByID(int id) {
  SetTodayBuyGiftBag(true);
  RecordManager::SaveRecord(kTable, GiftBagKey(id), true);
}

bool UserPurchaseData::GetPurchase10Above() { return RecordManager::GetBoolRecord(kTable, "Purchase10Above", false); }
void UserPurchaseData::SetPurchase10Above() { RecordManager::SaveRecord(kTable, "Purchase10Above", true); }
float UserPurchaseData::GetPurchaseNum() { return RecordManager::GetFloatRecord(kTable, "PurchaseNum", 0); }
void UserPurchaseData::AddPurchaseNum(float _num) {
  RecordManager::SaveRecord(kTable, "PurchaseNum", GetPurchaseNum() + _num);
}

int UserPurchaseData::GetNowGiftBagID() { return RecordManager::GetIntRecord(kTable, "NowGiftBagID", 0); }
void UserPurchaseData::SetNowGiftBagID(int id) { RecordManager::SaveRecord(kTable, "NowGiftBagID", id); }
int UserPurchaseData::GetTodayGiftBagID() {
  return RecordManager::GetIntRecord(kTable, DailyKey(kTodayGiftBagIDPrefix), 0);
}
void UserPurchaseData::SetTodayGiftBagID(int id) {
  SetNowGiftBagID(id);
  RecordManager::SaveRecord(kTable, DailyKey(kTodayGiftBagIDPrefix), id);
}

int UserPurchaseData::GetGiftBagID() {
  // The stored -1 also passes this test, so after a call that found nothing left and returned 0,
  // later calls today return -1.
  if (const int today = GetTodayGiftBagID(); today != 0) return today;
  std::vector<int> ids;
  // The first matching tier wins: the flag outranks the total, and a total of exactly 10 falls to
  // {3, 4}.
  if (GetPurchase10Above())
    ids = {6, 5};
  else if (GetPurchaseNum() > 10)
    ids = {4, 5};
  else if (GetPurchaseNum() > 0)
    ids = {3, 4};
  else {
    UserData& user = UserData::Instance();
    int boosters = 0;
    for (int id = 1; id <= 6; ++id) boosters = UserData::SaturatingAdd(boosters, user.GetUserPropByID(id));
    // Both limits must hold: 1000 gold with 15 boosters gives four candidates, 1000 with 14 only
    // two.
    ids = user.GetUserGold() >= 1000 && boosters >= 15 ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{1, 2};
  }
  std::erase_if(ids, [this](int id) { return GetBuyGiftBagByID(id); });
  if (ids.empty()) {
    SetTodayGiftBagID(-1);
    return 0;
  }
  // Avoids offering the last id twice running, but only while another remains: {3, 4} with 3 last
  // leaves {4}, while a lone {3} stays. The ids are distinct, so at least one is left for the
  // draw.
  if (ids.size() > 1) std::erase(ids, GetNowGiftBagID());
  const int id = ids[static_cast<size_t>(engine::Current().random().Range(0, static_cast<int>(ids.size())))];
  SetTodayGiftBagID(id);
  return id;
}
