#pragma once
// The player-state fixture with a social-login component that records what UserData mirrors to the cloud
// save, and helpers for the record tables.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/UserData.h"
#include "game/social/FacebookManager.h"
#include "tests/game/gamedata/PlayerStateFixture.h"

namespace testsupport {

// Records each mirroring call by the name of the cloud-save field it updates.
class RecordingFacebookManager : public FacebookManager {
 public:
  void UpUserLevel() override { calls.push_back("level"); }
  void UpUserGold() override { calls.push_back("gold"); }
  void UpUserDifficultLevel() override { calls.push_back("difficultLevel"); }
  void UpUserProp() override { calls.push_back("prop"); }
  void UpUserNextLevelBox() override { calls.push_back("nextLevelBox"); }
  void UpUserNextStarBox() override { calls.push_back("nextStarBox"); }
  void UpUserNextXinshibaoxiang() override { calls.push_back("nextXianshiBox"); }
  std::vector<std::string> calls;
};

class UserDataFixture : public PlayerStateFixture {
 protected:
  UserData& user() { return UserData::Instance(); }
  // The mirror, created on first use (without it UserData mirrors nothing).
  RecordingFacebookManager& cloud() {
    if (!cloud_) cloud_ = &eng().CreateObject("[FacebookManager]").AddComponent<RecordingFacebookManager>();
    return *cloud_;
  }
  std::vector<std::string> TakeMirrors() { return std::exchange(cloud().calls, {}); }

  int Int(std::string_view table, const std::string& key, int def = -999) {
    return RecordManager::GetIntRecord(table, key, def);
  }
  void Save(std::string_view table, const std::string& key, int value) { RecordManager::SaveRecord(table, key, value); }
  void SetPassed(int levels) { RecordManager::SaveRecord("UserData", "UserLevel", levels); }

  // The wall clock at a local date and time (the local clock runs `tz` seconds ahead of UTC).
  void SetLocal(int year, int month, int day, int hour, int minute, int second, int tz = 0) {
    eng().clock().SetTimeZoneOffsetSeconds(tz);
    SetNow(engine::UnixSecondsFromCivil(year, month, day, hour, minute, second) - tz);
  }

 private:
  engine::Handle<RecordingFacebookManager> cloud_;
};

}  // namespace testsupport
