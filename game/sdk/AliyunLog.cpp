/*
 * Builds the login line from the clock and the player's level, and keeps purchase and goods calls
 * as records. Login lines pass through AddAliEvent into a bounded queue; purchases are also
 * logged, and goods changes go to an observer if one is set.
 */
#include "game/sdk/AliyunLog.h"

#include <cstdint>

#include "engine/Clock.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/app/GameEntry.h"
#include "game/gamedata/UserData.h"

void AliyunLog::LoginLog(EMLoginState state) {
  const int64_t now = engine::Current().clock().LocalTicks();
  std::string line = "logtype:userdatalog|";
  line += "userdatatype:" + ToString(state) + "|";
  line += "maxlevelid:" + std::to_string(UserData::Instance().GetUserLevel()) + "|";
  // Whole seconds, the fraction dropped: leaving 90.9 s after the start gives 90. Leaving does not
  // move the start, so a later exitgame still counts from the same startgame.
  if (state == EMLoginState::leavegame || state == EMLoginState::exitgame)
    line += "onlineduration:" + std::to_string((now - GameEntry::gameStartTime()) / engine::kTicksPerSecond) + "|";
  if (state == EMLoginState::startgame) GameEntry::gameStartTime() = now;
  AddAliEvent(line);
}

void AliyunLog::PurchaseLog(const std::string& skuid, EMPurchaseState state, const std::string& strMoney) {
  purchaseLogs_.push_back({skuid, state, strMoney});
  engine::LogMessage("purchase " + ToString(state) + " " + skuid + " " + strMoney);
}

std::string AliyunLog::GetNowTime() { return std::to_string(engine::Current().clock().UtcSeconds()); }

// Lines go out through the Android layer's cloud-log call, which the analytics subsystem wires; until then
// the recent ones are kept, bounded so that a long session does not grow memory.
void AliyunLog::AddAliEvent(const std::string& strLog) {
  // Dropping before adding holds the queue at kMaxKeptLines or fewer.
  if (sentLines_.size() >= kMaxKeptLines) sentLines_.pop_front();
  sentLines_.push_back(strLog);
}

void AliyunLog::PropLog(EMPropsGetLocaltion getLocaltion, EMUsePropLocaltion useLocation, int propid, int number,
                        bool isAdd) {
  // Recorded even without an observer. A gain of 100 with id 8 at shopbuy is reported as "goods
  // shopbuy 8 100 gained".
  propLogs_.push_back({getLocaltion, useLocation, propid, number, isAdd});
  if (!goodsObserver_) return;
  const std::string where = isAdd ? ToString(getLocaltion) : ToString(useLocation);
  goodsObserver_("goods " + where + " " + std::to_string(propid) + " " + std::to_string(number) +
                 (isAdd ? " gained" : " spent"));
}
