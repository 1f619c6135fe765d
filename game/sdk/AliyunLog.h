#pragma once
// The builder of the analytics log lines.

#include <cstddef>
#include <deque>
#include <string>

#include "game/framework/core/Singleton.h"
#include "game/sdk/AnalyticsEnums.h"

class AliyunLog : public Singleton<AliyunLog> {
 public:
  // "logtype:userdatalog|userdatatype:<state>|maxlevelid:<levels passed>|", with
  // "onlineduration:<seconds since GameEntry::gameStartTime>|" for leavegame and exitgame; startgame restarts
  // GameEntry::gameStartTime.
  void LoginLog(EMLoginState state);

  // The send step. Until the lines go out through the Android layer's cloud-log call they are kept here,
  // the latest kMaxKeptLines of them.
  void AddAliEvent(const std::string& strLog);

  static constexpr size_t kMaxKeptLines = 200;
  // The lines handed to the send step, oldest first.
  const std::deque<std::string>& SentLines() const { return sentLines_; }

 private:
  std::deque<std::string> sentLines_;
};
