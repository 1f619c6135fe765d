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
  // The advert lines, kept with their arguments likewise.
  struct AdsLine {
    EMADType type;
    EMAdLocaltion localtion;
    EMADState state;
    EMADPlatform platform;
    bool operator==(const AdsLine&) const = default;
  };
  void AdsLog(EMADType type, EMAdLocaltion localtion, EMADState state, EMADPlatform platform) {
    adsLogs_.push_back({type, localtion, state, platform});
  }
  const std::vector<AdsLine>& AdsLogs() const { return adsLogs_; }
  const std::vector<std::pair<EMEventType, EMEventState>>& EventLogs() const { return eventLogs_; }
  const std::vector<EMTeamType>& TeamLogs() const { return teamLogs_; }
  const std::vector<EMTeamRankType>& TeamRankLogs() const { return teamRankLogs_; }

  // The goods and purchase lines: kept with their arguments, like the lines above. A purchase line is also
  // written to the game's log as "purchase <state> <sku> <amount>" (a headless run prints it).
  struct PropLine {
    EMPropsGetLocaltion getLocaltion;
    EMUsePropLocaltion useLocation;
    int propid;
    int number;
    bool isAdd;
    bool operator==(const PropLine&) const = default;
  };
  struct PurchaseLine {
    std::string skuid;
    EMPurchaseState state;
    std::string strMoney;
    bool operator==(const PurchaseLine&) const = default;
  };
  void PropLog(EMPropsGetLocaltion getLocaltion, EMUsePropLocaltion useLocation, int propid, int number, bool isAdd) {
    propLogs_.push_back({getLocaltion, useLocation, propid, number, isAdd});
  }
  void PurchaseLog(const std::string& skuid, EMPurchaseState state, const std::string& strMoney);
  const std::vector<PropLine>& PropLogs() const { return propLogs_; }
  const std::vector<PurchaseLine>& PurchaseLogs() const { return purchaseLogs_; }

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
  std::vector<PurchaseLine> purchaseLogs_;
};
