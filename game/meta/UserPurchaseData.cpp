#include "game/meta/UserPurchaseData.h"

#include <string>

#include "game/framework/records/RecordManager.h"
#include "game/gamedata/DailyKeys.h"
#include "game/gamedata/UserData.h"

void UserPurchaseData::AddTodayWinNum() {
  const std::string key = DailyKey(kTodayWinNumPrefix);
  RecordManager::SaveRecord(kRecordTable, key,
                            UserData::SaturatingAdd(RecordManager::GetIntRecord(kRecordTable, key, 0), 1));
}
