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
  // The advert and goods lines, kept with their arguments likewise.
  struct AdsLine {
    EMADType type;
    EMAdLocaltion localtion;
    EMADState state;
    EMADPlatform platform;
    bool operator==(const AdsLine&) const = default;
  };
  struct PropLine {
    EMPropsGetLocaltion getLocaltion;
    EMUsePropLocaltion useLocation;
    int propid, number;
    bool isAdd;
    bool operator==(const PropLine&) const = default;
  };
  void AdsLog(EMADType type, EMAdLocaltion localtion, EMADState state, EMADPlatform platform) {
    adsLogs_.push_back({type, localtion, state, platform});
  }
  void PropLog(EMPropsGetLocaltion getLocaltion, EMUsePropLocaltion useLocation, int propid, int number, bool isAdd) {
    propLogs_.push_back({getLocaltion, useLocation, propid, number, isAdd});
  }
  const std::vector<AdsLine>& AdsLogs() const { return adsLogs_; }
  const std::vector<PropLine>& PropLogs() const { return propLogs_; }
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
  std::vector<AdsLine> adsLogs_;
  std::vector<PropLine> propLogs_;
};
