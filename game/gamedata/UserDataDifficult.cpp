/*
 * Keeps the number of difficult levels passed as one record in a table of its own and derives the
 * level to play from it. AddUserLevel stores through SetUserLevel, whose clamp guards the range,
 * and mirrors only after the save.
 */
#include "game/gamedata/UserDataDifficult.h"

#include <algorithm>

#include "game/framework/records/RecordManager.h"
#include "game/gamedata/UserData.h"
#include "game/social/FacebookManager.h"

int UserDataDifficult::GetUserLevel() { return RecordManager::GetIntRecord(kRecordTable, "UserLevel", 0); }

int UserDataDifficult::GetUserSelectLevel() {
  const int passed = GetUserLevel();
  // With 19 passed this gives 20, and with 20 passed it stays at 20 instead of asking for 21.
  return passed > kMaxLevel - 1 ? kMaxLevel : passed + 1;
}

void UserDataDifficult::SetUserLevel(int level) {
  // Below 0 would make the level to play 0 or less, a level that does not exist.
  RecordManager::SaveRecord(kRecordTable, "UserLevel", std::clamp(level, 0, kMaxLevel));
}

void UserDataDifficult::AddUserLevel() {
  SetUserLevel(UserData::SaturatingAdd(GetUserLevel(), 1));
  if (FacebookManager* facebook = FacebookManager::Instance()) facebook->UpUserDifficultLevel();
}
