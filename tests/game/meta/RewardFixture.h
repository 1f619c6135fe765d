#pragma once
// The map booted with the player's records set, and the look-ups the reward tests share: the goods lines, the
// once-events, the coin fly-ins and the booster icons in the air.

#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Settings.h"
#include "game/app/WindowPresses.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/UserData.h"
#include "game/meta/RewardManager.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"
#include "tests/game/map/MapFixture.h"

namespace testsupport {

class RewardFixture : public MapFixture {
 protected:
  using Prop = AliyunLog::PropCall;

  // Boots onto the map at that local time with that many levels passed.
  void Boot(int passed = 10, int64_t localSeconds = engine::UnixSecondsFromCivil(2026, 3, 10, 12)) {
    eng().clock().SetUtcSeconds(localSeconds);
    SetPassed(passed);
    BootToMap();
    // The run's first arrival on the map may open the sign-in window; each test opens its own windows.
    UIManager::CloseAllUI(false);
    Frames(1);
  }
  UserData& user() { return UserData::Instance(); }
  RewardManager& hub() { return *RewardManager::Instance(); }
  AdsSdkMgr& ads() { return *AdsSdkMgr::Instance(); }
  const std::vector<Prop>& props() { return AliyunLog::Instance().PropLogs(); }

  // The once-event went out, or was counted for a later replay.
  bool SentOnce(const std::string& e) {
    return eng().settings().GetInt(e, 0) > 0 || !RecordManager::GetBoolRecord("UserData", e, true);
  }
  // Coin fly-ins of that sum started.
  int GoldFlights(int gold) { return CountLogged("  gold == " + std::to_string(gold)); }
  // A booster icon is in the air.
  bool PropFlying() { return eng().FindAny("GiveProps") != nullptr; }
  int Boosters() {
    int n = 0;
    for (int id = 1; id <= 6; ++id) n += user().GetUserPropByID(id);
    return n;
  }

  // Opens a window of the Normal layer and runs until its enter animation is over.
  UIWindowBase& Open(const std::string& name) {
    UIManager::OpenUIWindow(name);
    for (int i = 0; i < 60 && !IsOpenOnTop(name); ++i) Frames(1);
    if (!IsOpenOnTop(name)) throw std::runtime_error(name + " did not open");
    return *UIManager::GetUI(name);
  }
  static bool IsOpenOnTop(const std::string& name) {
    UIWindowBase* w = UIManager::GetUI(name);
    return w && w->windowStatus == UIWindowBase::WindowStatus::Open && UIManager::GetIsExits(*w);
  }
  // Taps a window's button as `--press Window.Handler` does.
  PressResult Press(const std::string& name) {
    const WindowPress* press = FindWindowPress(name);
    if (!press) throw std::logic_error("no press " + name);
    return TapWindowPress(*press);
  }
};

}  // namespace testsupport
