#pragma once
// The builder of the analytics log lines.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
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

  // The advert and goods lines, kept the same way.
  struct AdsCall {
    EMADType type;
    EMAdLocaltion localtion;
    EMADState state;
    EMADPlatform platform;
    bool operator==(const AdsCall&) const = default;
  };
  struct PropCall {
    EMPropsGetLocaltion getLocaltion;
    EMUsePropLocaltion useLocation;
    int propid;  // reward id: 1-6 boosters, 7 lives, 8 coins
    int number;
    bool isAdd;  // gained, else spent
    bool operator==(const PropCall&) const = default;
  };
  void AdsLog(EMADType type, EMAdLocaltion localtion, EMADState state, EMADPlatform platform) {
    adsLogs_.push_back({type, localtion, state, platform});
  }
  // Also tells the goods observer: "goods <where> <id> <n> gained" (where: the gain's place) or "... spent"
  // (the spending's place).
  void PropLog(EMPropsGetLocaltion getLocaltion, EMUsePropLocaltion useLocation, int propid, int number, bool isAdd);
  const std::vector<AdsCall>& AdsLogs() const { return adsLogs_; }
  const std::vector<PropCall>& PropLogs() const { return propLogs_; }
  void SetGoodsObserver(std::function<void(const std::string&)> observer) { goodsObserver_ = std::move(observer); }
  // A purchase line is also written to the game's log as "purchase <state> <sku> <amount>" (a headless run
  // prints it).
  struct PurchaseLine {
    std::string skuid;
    EMPurchaseState state;
    std::string strMoney;
    bool operator==(const PurchaseLine&) const = default;
  };
  void PurchaseLog(const std::string& skuid, EMPurchaseState state, const std::string& strMoney);
  const std::vector<PurchaseLine>& PurchaseLogs() const { return purchaseLogs_; }

  // The level line, kept the same way.
  struct LevelLine {
    EMLevelState state;
    float useTime;
    std::map<EMProps, int> usedProps;
    bool operator==(const LevelLine&) const = default;
  };
  void LevelLog(EMLevelState state, float useTime, const std::map<EMProps, int>& usedProps) {
    levelLogs_.push_back({state, useTime, usedProps});
  }
  const std::vector<LevelLine>& LevelLogs() const { return levelLogs_; }

  // The current Unix time in whole seconds (the engine's UTC clock), as text.
  static std::string GetNowTime();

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
  std::vector<AdsCall> adsLogs_;
  std::vector<PropCall> propLogs_;
  std::function<void(const std::string&)> goodsObserver_;
  std::vector<PurchaseLine> purchaseLogs_;
  std::vector<LevelLine> levelLogs_;
};
