#pragma once
// The builder of the analytics log lines.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/framework/core/Singleton.h"
#include "game/sdk/AnalyticsEnums.h"

class AliyunLog : public Singleton<AliyunLog> {
 public:
  // "logtype:userdatalog|userdatatype:<state>|maxlevelid:<levels passed>|", with
  // "onlineduration:<seconds since GameEntry::gameStartTime>|" for leavegame and exitgame; startgame restarts
  // GameEntry::gameStartTime.
  void LoginLog(EMLoginState state);

  // The event, team and team-ranking lines. Until the analytics subsystem builds them, each call is kept with
  // its arguments.
  void EventLog(EMEventType type, EMEventState state) { eventLogs_.emplace_back(type, state); }
  void TeamLog(EMTeamType type) { teamLogs_.push_back(type); }
  void TeamRankLog(EMTeamRankType type) { teamRankLogs_.push_back(type); }
  const std::vector<std::pair<EMEventType, EMEventState>>& EventLogs() const { return eventLogs_; }
  const std::vector<EMTeamType>& TeamLogs() const { return teamLogs_; }
  const std::vector<EMTeamRankType>& TeamRankLogs() const { return teamRankLogs_; }

  // The send step. Until the lines go out through the Android layer's cloud-log call they are kept here,
  // the latest kMaxKeptLines of them.
  void AddAliEvent(const std::string& strLog);

  static constexpr size_t kMaxKeptLines = 200;
  // The lines handed to the send step, oldest first.
  const std::deque<std::string>& SentLines() const { return sentLines_; }

 private:
  std::deque<std::string> sentLines_;
  std::vector<std::pair<EMEventType, EMEventState>> eventLogs_;
  std::vector<EMTeamType> teamLogs_;
  std::vector<EMTeamRankType> teamRankLogs_;
};
