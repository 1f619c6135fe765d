// UserData: levels, the stage counter, coins, lose counts, today's wins and losses, won and lost levels.

#include <algorithm>
#include <string>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/GameScene.h"
#include "game/meta/UserPurchaseData.h"
#include "game/social/FacebookManager.h"

namespace {

constexpr std::string_view kTable = UserData::kUserDataTable;
constexpr std::string_view kWinTable = UserData::kGameWinNumTable;

// A key that was never saved reads as 0, so no counter needs creating before its first use.
int GetInt(std::string_view table, const std::string& key) { return RecordManager::GetIntRecord(table, key, 0); }

// Reads, adds one and saves back, so a first call on a new key stores 1.
void AddOne(std::string_view table, const std::string& key) {
  RecordManager::SaveRecord(table, key, UserData::SaturatingAdd(GetInt(table, key), 1));
}

// The app version is part of the key, so each version counts stages from 0 and leaves older
// versions' records in place.
std::string StageKey() { return "UserStageLevel_" + engine::Current().app().version; }

}  // namespace

// --- levels ---

int UserData::GetUserLevel() { return RecordManager::GetIntRecord(kTable, "UserLevel", 0); }

// Level to play: with 4 passed it is 5, and once kMaxLevel is passed it stays kMaxLevel instead of
// pointing past the end.
int UserData::GetUserSelectLevel() {
  const int passed = GetUserLevel();
  return passed > kMaxLevel - 1 ? kMaxLevel : passed + 1;
}

void UserData::SetUserLevel(int level) {
  // Below 0 would make the level to play 0 or less, a level that does not exist.
  RecordManager::SaveRecord(kTable, "UserLevel", std::clamp(level, 0, kMaxLevel));
  if (FacebookManager* facebook = FacebookManager::Instance()) facebook->UpUserLevel();
}

// At kMaxLevel the clamp in SetUserLevel keeps the stored level unchanged.
void UserData::AddUserLevel() { SetUserLevel(SaturatingAdd(GetUserLevel(), 1)); }

int UserData::GetUserStageLevel() { return GetInt(kTable, StageKey()); }

// Stored as given: the clamp of SetUserLevel does not apply to the stage counter.
void UserData::SetUserStageLevel(int level) { RecordManager::SaveRecord(kTable, StageKey(), level); }

void UserData::AddUserStageLevel() { SetUserStageLevel(SaturatingAdd(GetUserStageLevel(), 1)); }

// --- coins ---

int UserData::GetUserGold() { return RecordManager::GetIntRecord(kTable, "UserGold", 0); }

// Saves without dispatching GoldChange; AddUserGold and DelUserGold send the event after calling
// this.
void UserData::SetUserGold(int gold) {
  if (gold < 0) {
    engine::LogError("====== 用户金币出现负数，请检查是否操作有误 ======");
    gold = 0;
  }
  RecordManager::SaveRecord(kTable, "UserGold", gold);
  if (FacebookManager* facebook = FacebookManager::Instance()) facebook->UpUserGold();
}

void UserData::AddUserGold(int gold) {
  SetUserGold(SaturatingAdd(GetUserGold(), gold));
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
}

// A cost above the balance empties it: 300 minus 500 is -200, which SetUserGold logs and stores as
// 0. Callers that must refuse such a purchase have to compare first.
void UserData::DelUserGold(int gold) {
  SetUserGold(SaturatingSub(GetUserGold(), gold));
  GlobalEvent::DispatchEvent(GameEventEnum::GoldChange);
}

// --- lose counts and today's counts ---

int UserData::GetLoseNumByLevel() { return GetInt(kTable, "LoseNumByLevel_" + std::to_string(GetUserSelectLevel())); }

// The key holds the level to play, so record the loss before the user level changes, or it lands
// on another level.
void UserData::AddLoseNumByLevel() { AddOne(kTable, "LoseNumByLevel_" + std::to_string(GetUserSelectLevel())); }

int UserData::GetDifficultLoseNumByLevel() {
  return GetInt(kTable, "DifficultLoseNumByLevel_" + std::to_string(GetUserSelectLevel()));
}

void UserData::AddDifficultLoseNumByLevel() {
  AddOne(kTable, "DifficultLoseNumByLevel_" + std::to_string(GetUserSelectLevel()));
}

void UserData::AddGameWinNum() { AddOne(kWinTable, DailyKey("Win_")); }

int UserData::GetGameWinNum() { return GetInt(kWinTable, DailyKey("Win_")); }

void UserData::AddGameLoseNum() { AddOne(kWinTable, DailyKey("Lose_")); }

int UserData::GetGameLoseNum() { return GetInt(kWinTable, DailyKey("Lose_")); }

// Clears only the key DailyKey gives now; the win count has its own key.
void UserData::RestarGameLoseNum() { RecordManager::SaveRecord(kWinTable, DailyKey("Lose_"), 0); }

// --- won and lost levels ---

void UserData::GameWin(int /*star*/) {
  // A win on a difficult level leaves the win count, gameWin and today's purchase-data count
  // untouched.
  if (UserDataDifficult::Instance().isDifficultLevel) return;
  AddOne(kTable, std::string(kGameWinKey));
  gameWin = true;
  GameScene::m_bLastGameNewWin() = true;
  UserPurchaseData::Instance().AddTodayWinNum();
}

void UserData::GameLose() {
  // Comes before the difficult check so that both kinds of level count towards the day's losses.
  AddGameLoseNum();
  // A difficult loss has its own per-level counter and does not break the win streak.
  if (UserDataDifficult::Instance().isDifficultLevel) {
    AddDifficultLoseNumByLevel();
    return;
  }
  gameWin = false;
  AddLoseNumByLevel();
  RecordManager::SaveRecord(kTable, "NowWinningStreak", 0);  // the win streak
  // Makes GetGameWinCount the normal wins since the last normal loss: three wins give 3, then a
  // loss gives 0.
  RecordManager::SaveRecord(kTable, kGameWinKey, 0);
}

int UserData::GetGameWinCount() { return GetInt(kTable, std::string(kGameWinKey)); }
