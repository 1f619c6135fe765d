// UserData: the limited-time chest, the piggy bank, the analytics level counters, advert removal with today's
// advert counts, the free-reward advert window, the one-time flags, the win window's star adverts and the
// developer panel's pet food.

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "game/gamedata/DailyKeys.h"
#include "game/gamedata/UserData.h"
#include "game/social/FacebookManager.h"

namespace {

constexpr std::string_view kActivity = UserData::kActivityTable;
constexpr std::string_view kNoADS = UserData::kNoADSTable;
constexpr std::string_view kADSWindow = UserData::kADSWindowTable;
constexpr std::string_view kHuodong = UserData::kHuodongTable;

// Throws instead of returning null, so the callers below can use the reference without a check.
CountDownTimerManager& CountDowns() {
  CountDownTimerManager* manager = CountDownTimerManager::Instance();
  if (!manager) throw std::logic_error("UserData: no CountDownTimerManager (it lives on \"[GameEntry]\")");
  return *manager;
}

// The countdown of that name, started with `period` seconds when it does not exist.
std::shared_ptr<CountDown> GetOrStart(std::string_view name, int period) {
  CountDownTimerManager& countDowns = CountDowns();
  // An existing countdown is returned with the period it already has; `period` counts only for a
  // new one. The second lookup may still come back null, which the callers test for.
  if (std::shared_ptr<CountDown> countDown = countDowns.GetCountDownTimer(name)) return countDown;
  countDowns.AddCountDownTimer(name, period);
  return countDowns.GetCountDownTimer(name);
}

int GetInt(std::string_view table, const std::string& key, int def = 0) {
  return RecordManager::GetIntRecord(table, key, def);
}

// def is the value a missing record stands for, so it must match the one the getter uses: with def
// 1 the first call stores 2.
void AddOne(std::string_view table, const std::string& key, int def = 0) {
  RecordManager::SaveRecord(table, key, UserData::SaturatingAdd(GetInt(table, key, def), 1));
}

// Takes 64 bits so that callers can add before the clamp without wrapping; the result then fits an
// int.
int HeldToPiggyBank(int64_t gold) { return static_cast<int>(std::clamp<int64_t>(gold, 0, UserData::kJinzhuMaxGold)); }

// The level in these three keys is the one the chest starts at. Each chest so gets its own
// countdown, end flag and key count, and the next one begins without keys from the last.
std::string ChestCountDown(int level) { return "Xianshibaoxiang" + std::to_string(level); }
std::string ChestEndKey(int level) { return "NextXinshibaoxiang_end_" + std::to_string(level); }
std::string ChestKeysKey(int level) { return "XianshibaoxiangYaoshiNum_" + std::to_string(level); }
std::string PlayVideoCountDown(int count) { return "PlayVideoTime_" + std::to_string(count); }

// The four advert counts: today's key of each window.
std::string RePlayKey() { return DailyKey("RePlayWindow_"); }
std::string BuyLivesKey() { return DailyKey("BuyLivesWindow_"); }
std::string PlayKey() { return DailyKey("PlayWindow_"); }
std::string BuyMoveKey() { return DailyKey("BuyMoveWindow_"); }

}  // namespace

// --- limited-time chest ---

int UserData::GetNextXinshibaoxiang() { return GetInt(kActivity, "NextXinshibaoxiang", kXianshibaoxiangStep); }

// True only while the level to play is exactly the chest's start level. GetXianshibaoxiangOpen, by
// contrast, stays true on later levels.
bool UserData::ShowXianshibaoxian() {
  const int level = GetUserSelectLevel();
  return level == GetNextXinshibaoxiang() && level < kXianshibaoxiangShowBelowLevel;
}

// The chest opens once the player has passed start - 1 levels and stays open until its end flag is
// set.
bool UserData::GetXianshibaoxiangOpen() {
  const int start = GetNextXinshibaoxiang();
  if (SaturatingAdd(GetUserLevel(), 1) < start) return false;
  return !RecordManager::GetBoolRecord(kActivity, ChestEndKey(start), false);
}

// Has to be called repeatedly to notice the end of the chest's time. The countdown starts with the
// first call here or in GetXianshibaoxiangTime, not at the moment the level is reached.
void UserData::UpXianshibaoxiang() {
  if (!GetXianshibaoxiangOpen()) return;
  const std::shared_ptr<CountDown> lifetime =
      GetOrStart(ChestCountDown(GetNextXinshibaoxiang()), kXianshibaoxiangSeconds);
  // A chest that holds the keys to open it stays until it is opened.
  if (lifetime && lifetime->GetCoolDownCount() > 0 && GetXianshibaoxiangYaoshiNum() < kXianshibaoxiangNeedYaoshiNum)
    SetXinshibaoxiangEnd();
}

// Asking for the time starts the countdown if there is none, and whether the chest is open is not
// checked. Call it only for an open chest, or its time begins to run early.
std::string UserData::GetXianshibaoxiangTime() {
  const std::shared_ptr<CountDown> lifetime =
      GetOrStart(ChestCountDown(GetNextXinshibaoxiang()), kXianshibaoxiangSeconds);
  return lifetime ? lifetime->GetCurrentTimeHMS() : "00:00:00";
}

int UserData::GetXianshibaoxiangYaoshiNum() { return GetInt(kActivity, ChestKeysKey(GetNextXinshibaoxiang())); }

void UserData::AddXianshibaoxiangYaoshiNum() { AddOne(kActivity, ChestKeysKey(GetNextXinshibaoxiang())); }

void UserData::SetXinshibaoxiangEnd() {
  // Read before the record moves on, so that the end flag goes to the chest that has ended and not
  // to the next one. If the player has already passed enough levels for the new start, the next
  // chest is open at once.
  const int start = GetNextXinshibaoxiang();
  engine::LogMessage(" 限时宝箱结束  " + std::to_string(start));
  RecordManager::SaveRecord(kActivity, ChestEndKey(start), true);
  RecordManager::SaveRecord(kActivity, "NextXinshibaoxiang",
                            SaturatingAdd(GetNextXinshibaoxiang(), kXianshibaoxiangStep));
  if (FacebookManager* facebook = FacebookManager::Instance()) facebook->UpUserNextXinshibaoxiang();
}

// --- piggy bank ---

bool UserData::GetJinzhuLock() {
  // A plain lookup, since GetOrStart would lock the piggy bank just by asking. No countdown means
  // not locked.
  const std::shared_ptr<CountDown> lock = CountDowns().GetCountDownTimer(kJinzhuLockCountDown);
  return lock && !lock->IsTimeUp();
}

// Calling this while the lock is running restarts the wait.
void UserData::SetJinzhuLock() {
  CountDownTimerManager& countDowns = CountDowns();
  if (countDowns.GetCountDownTimer(kJinzhuLockCountDown))
    countDowns.ResetCountDownTimer(kJinzhuLockCountDown, kJinzhuLockSeconds);
  else
    countDowns.AddCountDownTimer(kJinzhuLockCountDown, kJinzhuLockSeconds);
}

bool UserData::GetJinzhuShow() { return !GetJinzhuLock() && GetUserLevel() > kJinzhuOpenLevels; }

// The lock hides the stored flag without clearing it, so an opened window counts as open again
// once the lock has run out.
bool UserData::GetJinzhuWindowOpen() {
  if (GetJinzhuLock()) return false;
  return RecordManager::GetBoolRecord(kActivity, "JinzhuOpen", false);
}

void UserData::SetJinzhuWindowOpen() { RecordManager::SaveRecord(kActivity, "JinzhuOpen", true); }

int UserData::GetJinzhuGold() { return GetInt(kActivity, "JinzhuGold"); }

// Stars earned during the lock or before the feature opens bring no gold and are not made up for
// later. The product is computed in 64 bits, and gold above kJinzhuMaxGold is lost.
void UserData::AddJinzhuGold(int star) {
  if (GetJinzhuLock() || GetUserLevel() <= kJinzhuOpenLevels) return;
  RecordManager::SaveRecord(kActivity, "JinzhuGold",
                            HeldToPiggyBank(int64_t{GetJinzhuGold()} + int64_t{star} * kJinzhuGoldPerStar));
}

// Skips the lock and level checks of AddJinzhuGold; only the range 0 to kJinzhuMaxGold is kept.
void UserData::AddJinzhuGoldCDK(int gold) {
  RecordManager::SaveRecord(kActivity, "JinzhuGold", HeldToPiggyBank(int64_t{GetJinzhuGold()} + gold));
}

void UserData::DelJinzhuGold() { RecordManager::SaveRecord(kActivity, "JinzhuGold", 0); }

// --- analytics level counters ---

int UserData::GetAliyunFailCount(int level) { return GetInt(kActivity, "AliyunFailCount_" + std::to_string(level), 1); }

// Uses the same default 1 as GetAliyunFailCount: a level without a record reads as 1, and its
// first failure stores 2. Entry counts start from 0 instead.
void UserData::AddAliyunFailCount(int level) { AddOne(kActivity, "AliyunFailCount_" + std::to_string(level), 1); }

int UserData::GetAliYunEntryCount(int level) { return GetInt(kActivity, "AliYunEntryCount_" + std::to_string(level)); }

void UserData::AddAliYunEntryCount(int level) { AddOne(kActivity, "AliYunEntryCount_" + std::to_string(level)); }

// --- advert removal and today's advert counts ---

bool UserData::GetNoADS() { return RecordManager::GetBoolRecord(kNoADS, "isNoADS", false); }

void UserData::SetNoADS() { RecordManager::SaveRecord(kNoADS, "isNoADS", true); }

int UserData::GetRePlayADNum() { return GetInt(kNoADS, RePlayKey()); }

int UserData::GetBuyLivesADNum() { return GetInt(kNoADS, BuyLivesKey()); }

int UserData::GetPlayADNum() { return GetInt(kNoADS, PlayKey()); }

int UserData::GetBuyMoveADNum() { return GetInt(kNoADS, BuyMoveKey()); }

// This and the three methods below count only once adverts have been removed; before that the call
// does nothing and the count for today stays the same.
void UserData::AddRePlayADNum() {
  if (GetNoADS()) AddOne(kNoADS, RePlayKey());
}

void UserData::AddBuyLivesADNum() {
  if (GetNoADS()) AddOne(kNoADS, BuyLivesKey());
}

void UserData::AddPlayADNum() {
  if (GetNoADS()) AddOne(kNoADS, PlayKey());
}

void UserData::AddBuyMoveADNum() {
  if (GetNoADS()) AddOne(kNoADS, BuyMoveKey());
}

// --- free-reward advert window ---

int UserData::GetPlayVideoCountByADSWindow() { return GetInt(kADSWindow, DailyKey("PlayVideoCount_")); }

// Relies on DailyKey putting its prefix in front of the day text, so that the key built in the
// overload is the one GetPlayVideoCountByADSWindow reads. Passing the day explicitly lets a caller
// book a video on a day it noted earlier.
void UserData::AddPlayVideoCountByADSWindow() { AddPlayVideoCountByADSWindow(DailyKey("")); }

void UserData::AddPlayVideoCountByADSWindow(std::string_view day) {
  const std::string key = "PlayVideoCount_" + std::string(day);
  // The wait is named after the new count: going from 2 to 3 starts "PlayVideoTime_3".
  // GetCanPlayVideo reads the count back and looks for that same name.
  const int count = SaturatingAdd(GetInt(kADSWindow, key), 1);
  RecordManager::SaveRecord(kADSWindow, key, count);
  CountDownTimerManager& countDowns = CountDowns();
  const std::string name = PlayVideoCountDown(count);
  // The countdown names hold no day while the count starts again each day, so a countdown of this
  // name may be left from an earlier day and is then restarted.
  if (countDowns.GetCountDownTimer(name))
    countDowns.ResetCountDownTimer(name, 0);
  else
    countDowns.AddCountDownTimer(name, kPlayVideoWaitSeconds);
}

// Starts the wait for the current count if it does not exist yet, which is how "PlayVideoTime_0"
// comes about before the first video.
std::string UserData::GetPlayVideoTimeByADSWindow() {
  const std::shared_ptr<CountDown> wait =
      GetOrStart(PlayVideoCountDown(GetPlayVideoCountByADSWindow()), kPlayVideoWaitSeconds);
  return wait ? wait->GetCurrentTimeMS() : "00:00";
}

// A missing countdown means no, not yes. With no video counted yet, GetPlayVideoTimeByADSWindow
// must have started the wait before this can become true.
bool UserData::GetCanPlayVideo() {
  const std::shared_ptr<CountDown> wait =
      CountDowns().GetCountDownTimer(PlayVideoCountDown(GetPlayVideoCountByADSWindow()));
  return wait && wait->IsTimeUp();
}

bool UserData::GetADSWindowRandmoReward() {
  return RecordManager::GetBoolRecord(kADSWindow, DailyKey("GetADSWindowRandmoReward_"), false);
}

void UserData::SetADSWindowRandmoReward(std::string_view rewards) {
  // The rewards are saved before the flag, so whoever sees the flag set finds today's text already
  // stored. SetADSWindosRewards alone changes the text without marking the rewards as given.
  SetADSWindosRewards(rewards);
  RecordManager::SaveRecord(kADSWindow, DailyKey("GetADSWindowRandmoReward_"), true);
}

void UserData::SetADSWindosRewards(std::string_view rewards) {
  RecordManager::SaveRecord(kADSWindow, DailyKey("ADSWindowRandmoReward_"), rewards);
}

std::string UserData::GetADSWindosRewards() {
  return RecordManager::GetStringRecord(kADSWindow, DailyKey("ADSWindowRandmoReward_"), "");
}

// Empties the whole table, so the video counts, reward flags and reward texts of earlier days go
// as well as today's.
void UserData::DelADSWindow() { RecordManager::CleanRecord(kADSWindow); }

// --- one-time flags ---

bool UserData::GetFacebookLike() { return RecordManager::GetBoolRecord(kHuodong, "FacebookLike", false); }

void UserData::SetFacebookLike() { RecordManager::SaveRecord(kHuodong, "FacebookLike", true); }

// A record separate from FacebookLike; setting one leaves the other unchanged.
bool UserData::GetFacebookLikeOpen() { return RecordManager::GetBoolRecord(kHuodong, "GetFacebookLikeOpen", false); }

void UserData::SetFacebookLikeOpen() { RecordManager::SaveRecord(kHuodong, "GetFacebookLikeOpen", true); }

bool UserData::GetRateUs() { return RecordManager::GetBoolRecord(kHuodong, "RateUs", false); }

void UserData::SetRateUs() { RecordManager::SaveRecord(kHuodong, "RateUs", true); }

// --- win window ---

int UserData::GetWinADStarNum() { return GetInt(kUserDataTable, DailyKey("UserWinADStar_")); }

// Kept in kUserDataTable under a daily key, so the count begins at 0 each day and DelADSWindow
// does not clear it.
void UserData::AddWinADStar() { AddOne(kUserDataTable, DailyKey("UserWinADStar_")); }

// --- developer panel ---

int UserData::GetPetFoodNum() { return GetInt(kPetTable, "FoodNum"); }

void UserData::AddPetFoodNum(int value) {
  RecordManager::SaveRecord(kPetTable, "FoodNum", SaturatingAdd(GetPetFoodNum(), value));
}
