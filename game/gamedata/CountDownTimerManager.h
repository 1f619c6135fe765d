#pragma once
// The named countdowns' manager, a component of "[GameEntry]". A countdown is two records of the table
// "CountDownTimer": "StartTime_<name>" (Unix seconds UTC, stored as 64-bit decimal text) and
// "CoolDownTime_<name>" (the period in seconds). The manager keeps the countdowns it has loaded in a cache,
// which the loading scene empties on every scene change; countdowns are never deleted, only restarted.
//
// A countdown is handed out shared: restarting it through the manager or through CountDown::RestarCurrentTime
// updates the cached object, and a copy a caller still holds after ClearAllCountDown stays usable.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "game/gamedata/CountDown.h"

class CountDownTimerManager : public engine::Component {
 public:
  static constexpr std::string_view kRecordTable = "CountDownTimer";
  static std::string StartTimeKey(std::string_view name) { return "StartTime_" + std::string(name); }
  static std::string CoolDownTimeKey(std::string_view name) { return "CoolDownTime_" + std::string(name); }

  // The one manager, set when the component is created (null while there is none).
  static CountDownTimerManager* Instance();

  // Same as CountDown::GetTimeStamp.
  static int64_t GetTimeStamp() { return CountDown::GetTimeStamp(); }

  // The cached countdown, else the stored one (then cached); null when none is stored. A stored start or
  // period that cannot be read (not a number, a period of 0 or less) is logged once and counts as none, so the
  // caller starts the countdown afresh.
  std::shared_ptr<CountDown> GetCountDownTimer(std::string_view name);
  // Starts a countdown from now; the cache is not touched (callers use it for a countdown just reported
  // missing, or follow it with ResetCountDownTimer).
  void AddCountDownTimer(std::string_view name, int coolDownTime);
  // Stores a new period unless coolDownTime is 0, restarts the countdown from now and refreshes the cache.
  // The countdown must exist: std::logic_error otherwise.
  void ResetCountDownTimer(std::string_view name, int coolDownTime);
  // Empties the cache; the records stay.
  void ClearAllCountDown();

  // The cache: countdowns found in the store or created through GetCountDownTimer.
  std::map<std::string, std::shared_ptr<CountDown>, std::less<>> countDownList;

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  std::shared_ptr<CountDown> ReadStored(std::string_view name);
  std::set<std::string, std::less<>> reportedBad_;
};
