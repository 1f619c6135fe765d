// UserData: boosters, the star and level chests, the win streak, the seven-day sign-in and unlimited lives.

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/CountDown.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "game/gamedata/UserData.h"
#include "game/social/FacebookManager.h"

namespace {

constexpr std::string_view kTable = UserData::kUserDataTable;

// Each booster id has a record of its own, so id 3 is kept under "UserPropByID_3" and an id
// without a record reads as 0.
std::string PropKey(int id) { return "UserPropByID_" + std::to_string(id); }

// "SigninDay" + year + "_" + month + "_" + day of the local date, without leading zeros.
std::string SigninDayKey() {
  // One clock reading supplies all three parts, so a key built at midnight can't mix two days. The
  // underscores keep days apart: month 1 day 11 and month 11 day 1 would both end in "111" without
  // them.
  const engine::LocalDateTime now = engine::Current().clock().LocalNow();
  return "SigninDay" + std::to_string(now.year) + "_" + std::to_string(now.month) + "_" + std::to_string(now.day);
}

// Callers save the local record first. Without a FacebookManager the mirror is skipped and the
// local record still stands.
void MirrorProps() {
  if (FacebookManager* facebook = FacebookManager::Instance()) facebook->UpUserProp();
}

void MirrorStarBox() {
  if (FacebookManager* facebook = FacebookManager::Instance()) facebook->UpUserNextStarBox();
}

}  // namespace

// --- boosters ---

int UserData::GetUserPropByID(int id) { return RecordManager::GetIntRecord(kTable, PropKey(id), 0); }

void UserData::AddUserPropByID(int id, int num) {
  RecordManager::SaveRecord(kTable, PropKey(id), SaturatingAdd(GetUserPropByID(id), num));
  MirrorProps();
}

// Uses up one booster. At a count of 0 or less nothing is saved or mirrored and the caller gets no
// sign of it beyond the log, so the count has to be checked beforehand where that matters.
void UserData::DelUsePropByID(int id) {
  const int count = GetUserPropByID(id);
  if (count < 1) {
    engine::LogWarning("道具用完了====== " + std::to_string(id));
    return;
  }
  RecordManager::SaveRecord(kTable, PropKey(id), count - 1);
  MirrorProps();
}

// Overwrites the count instead of adding to it, and unlike AddUserPropByID does not call
// MirrorProps.
void UserData::AddUserAllPropByID(int id) { RecordManager::SaveRecord(kTable, PropKey(id), kDeveloperPropNum); }

void UserData::DelUseAllPropByID(int id) { RecordManager::SaveRecord(kTable, PropKey(id), 0); }

// --- star chest ---

int UserData::GetUserStarBox() { return RecordManager::GetIntRecord(kTable, "StarBox", 0); }

bool UserData::CanUseStarBox() { return GetUserStarBox() >= kStarBoxNeedNum; }

void UserData::AddUserStarBox() {
  RecordManager::SaveRecord(kTable, "StarBox", SaturatingAdd(GetUserStarBox(), 1));
  MirrorStarBox();
}

// Does not ask CanUseStarBox itself, so callers check it first; with too few stars the count just
// drops to 0. Stars beyond the price carry over: kStarBoxNeedNum + 3 leaves 3 towards the next
// chest.
void UserData::UseStarBox() {
  const int left = SaturatingSub(GetUserStarBox(), kStarBoxNeedNum);
  RecordManager::SaveRecord(kTable, "StarBox", left < 0 ? 0 : left);
  MirrorStarBox();
}

// --- level chest ---

int UserData::GetNexMagicBoxLevel() { return RecordManager::GetIntRecord(kTable, "NexMagicBoxLevel", 10); }

// Compared with >= so that a player who has gone past the chest's level without opening it can
// still do so.
bool UserData::GetCanUseMgicBox() { return GetUserSelectLevel() >= GetNexMagicBoxLevel(); }

// The step is added to the old threshold, not to the player's level, so a player several steps
// ahead can open one chest per step. Without a record the count starts from the default 10.
void UserData::AddNexMagicBoxLevel() {
  RecordManager::SaveRecord(kTable, "NexMagicBoxLevel", SaturatingAdd(GetNexMagicBoxLevel(), kMagicBoxLevelStep));
  if (FacebookManager* facebook = FacebookManager::Instance()) facebook->UpUserNextLevelBox();
}

// --- win streak ---

bool UserData::OpenWinningStreak() { return GetUserLevel() >= kWinningStreakLevels; }

int UserData::GetNowWinningStreak() { return RecordManager::GetIntRecord(kTable, "NowWinningStreak", 0); }

// Wins before the streak feature opens leave the record as it is, so they do not count later.
void UserData::AddWinningStreak() {
  if (!OpenWinningStreak()) return;
  RecordManager::SaveRecord(kTable, "NowWinningStreak", SaturatingAdd(GetNowWinningStreak(), 1));
}

// --- sign-in ---

bool UserData::GetTodaySininOpen() { return GetUserLevel() > kSigninOpenLevels; }

// The day is part of the key, so a new local day finds no record and reads as not signed in; no
// reset is needed.
bool UserData::GetTodaySinin() { return RecordManager::GetBoolRecord(kTable, SigninDayKey(), false); }

int UserData::GetSigninNum() {
  const int day = RecordManager::GetIntRecord(kTable, "SigninNum", 1);
  return day < 1 || day > kSigninDays ? 1 : day;
}

// Advances SigninNum as well, so GetSigninNum names the next day's reward afterwards; read it
// before this call to pay out today's. There is no guard against a second call on the same day,
// which would advance again.
void UserData::SetTodySignin() {
  RecordManager::SaveRecord(kTable, SigninDayKey(), true);
  AddSigninNum();
}

void UserData::AddSigninNum() {
  const int day = RecordManager::GetIntRecord(kTable, "SigninNum", 1);
  // The last day wraps round to 1, and so does a stored value outside 1 to kSigninDays.
  RecordManager::SaveRecord(kTable, "SigninNum", day >= 1 && day < kSigninDays ? day + 1 : 1);
}

// Only today's flag is cleared; SigninNum keeps the step that SetTodySignin made.
void UserData::ClearTodySignin() { RecordManager::SaveRecord(kTable, SigninDayKey(), false); }

std::string UserData::GetNextSigninTime() {
  const engine::LocalDateTime now = engine::Current().clock().LocalNow();
  // Seconds left until local midnight: 23:59:30 gives 86400 - 82800 - 3540 - 30 = 30, and midnight
  // itself gives the full 86400.
  const int t = 86400 - now.hour * 3600 - now.minute * 60 - now.second;
  return FormatDurationHMS(t);
}

// --- unlimited lives ---

bool UserData::GetInfiniteLife() {
  // Here a missing manager just means no unlimited lives, while AddInfiniteLifeTime throws because
  // time would be lost.
  CountDownTimerManager* manager = CountDownTimerManager::Instance();
  if (!manager) return false;
  const std::shared_ptr<CountDown> countDown = manager->GetCountDownTimer(kInfiniteLifeCountDown);
  return countDown && !countDown->IsTimeUp();
}

std::string UserData::GetInfiniteLifeTime() {
  CountDownTimerManager* manager = CountDownTimerManager::Instance();
  const std::shared_ptr<CountDown> countDown = manager ? manager->GetCountDownTimer(kInfiniteLifeCountDown) : nullptr;
  if (!countDown || countDown->IsTimeUp()) return "00:00:00";
  return countDown->GetCurrentTimeHMS();
}

void UserData::AddInfiniteLifeTime(float minute) {
  CountDownTimerManager* manager = CountDownTimerManager::Instance();
  // Bought time must not vanish in silence: the manager lives on "[GameEntry]" for the whole run.
  if (!manager) throw std::logic_error("UserData: no CountDownTimerManager (it lives on \"[GameEntry]\")");
  const float bought = minute * 60.0f;
  int64_t seconds = 0;
  // The clamp comes before the cast because converting a float that does not fit the integer type
  // is undefined. Positive infinity takes the largest int; NaN and negative infinity leave seconds
  // at 0 and are refused below. 1.5 minutes give 90 seconds, 0.01 minutes are cut to 0.
  if (std::isfinite(bought))
    seconds = static_cast<int64_t>(std::clamp(bought, -2.0e9f, 2.0e9f));  // truncated toward zero
  else if (bought > 0)
    seconds = std::numeric_limits<int>::max();
  if (seconds < 1) {
    // A countdown's period must be positive; a period of 0 would read back as no countdown at all.
    engine::LogWarning("UserData: AddInfiniteLifeTime(" + std::to_string(minute) + ") adds no time");
    return;
  }
  // Time still running is added to the new time, so a second purchase extends the first: 300
  // seconds left plus 30 minutes make 2100. It has to be read before the calls below act on the
  // same countdown.
  const std::shared_ptr<CountDown> running = manager->GetCountDownTimer(kInfiniteLifeCountDown);
  if (running && !running->IsTimeUp()) seconds += running->GetCurrentTime();
  // The sum is formed in 64 bits and cut to the int range only here, so it can't wrap to a
  // negative period.
  const int total = static_cast<int>(std::min<int64_t>(seconds, std::numeric_limits<int>::max()));
  manager->AddCountDownTimer(kInfiniteLifeCountDown, total);
  manager->ResetCountDownTimer(kInfiniteLifeCountDown, 0);
}
