#pragma once
// An engine with the countdown manager on "[GameEntry]", as the start-up creates it, and helpers to move the
// wall clock.

#include <cstdint>

#include "engine/Engine.h"
#include "game/gamedata/CountDownTimerManager.h"
#include "tests/support/EngineFixture.h"

namespace testsupport {

class PlayerStateFixture : public EngineFixture {
 protected:
  PlayerStateFixture() { AddManager(); }

  // A restart of the app: a new engine on the same private folder, with a new manager.
  void RestartApp() {
    const int64_t now = eng().clock().UtcSeconds();
    const int tz = eng().clock().TimeZoneOffsetSeconds();
    Restart();
    eng().clock().SetUtcSeconds(now);
    eng().clock().SetTimeZoneOffsetSeconds(tz);
    AddManager();
  }

  CountDownTimerManager& countDowns() { return *CountDownTimerManager::Instance(); }
  int64_t Now() { return CountDown::GetTimeStamp(); }
  void SetNow(int64_t unixSeconds) { eng().clock().SetUtcSeconds(unixSeconds); }
  void Advance(int64_t seconds) { SetNow(Now() + seconds); }

 private:
  void AddManager() { eng().CreateObject("[GameEntry]").AddComponent<CountDownTimerManager>(); }
};

}  // namespace testsupport
