#pragma once
// The builder of the analytics log lines.

#include <string>

#include "game/framework/core/Singleton.h"
#include "game/sdk/AnalyticsEnums.h"

class AliyunLog : public Singleton<AliyunLog> {
 public:
  // "logtype:userdatalog|userdatatype:<state>|maxlevelid:<levels passed>|", with
  // "onlineduration:<seconds since GameEntry::gameStartTime>|" for leavegame and exitgame; startgame restarts
  // GameEntry::gameStartTime.
  void LoginLog(EMLoginState state);

  // The send step.
  void AddAliEvent(const std::string& strLog);
};
