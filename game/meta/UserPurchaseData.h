#pragma once
// The purchase data (record table "UserPurchaseData"): the running totals of fulfilled purchases, and the
// daily counts and gift-bag choices the store's offers look at. Dated keys end in "_<month>_<day>" of the
// local date; the start-up's pruning removes those of other dates (UserData::DailyKeyFamilies).

#include <string_view>

#include "game/framework/core/Singleton.h"

class UserPurchaseData : public Singleton<UserPurchaseData> {
 public:
  static constexpr std::string_view kRecordTable = "UserPurchaseData";
  static constexpr std::string_view kTodayWinNumPrefix = "TodayWinNum_";
  static constexpr std::string_view kTodayTipNumPrefix = "TodayTipNum_";
  static constexpr std::string_view kTodayBuyGiftBagPrefix = "TodayBuyGiftBag_";
  static constexpr std::string_view kTodayGiftBagIDPrefix = "TodayGiftBagID_";

  // Today's counts + 1 (default 0).
  void AddTodayWinNum();
  int GetTodayWinNum();
  void AddTodayTipNum();
  int GetTodayTipNum();

  bool GetTodayBuyGiftBag();
  void SetTodayBuyGiftBag(bool isBuy);
  bool GetBuyGiftBagByID(int id);
  // Marks today's gift bag bought, then gift bag `id`.
  void SetBuyGiftBagByID(int id);

  bool GetPurchase10Above();
  void SetPurchase10Above();
  float GetPurchaseNum();
  void AddPurchaseNum(float _num);

  int GetNowGiftBagID();
  void SetNowGiftBagID(int id);
  int GetTodayGiftBagID();
  // SetNowGiftBagID(id), then today's id.
  void SetTodayGiftBagID(int id);

  // Today's gift-bag offer, 1 to 6: today's stored choice when there is one (which may be -1 once every offer
  // was bought), else one drawn from what the player's spending suggests and stored for today; 0 when no
  // offer is left (and -1 stored).
  int GetGiftBagID();
};
