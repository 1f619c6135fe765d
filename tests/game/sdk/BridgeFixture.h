#pragma once
// The whole game booted headless on a chosen platform, with the cloud app core's answer under the test's
// control and the game's log captured (a development run).

#include <chrono>
#include <thread>

#include "engine/Messages.h"
#include "game/app/GameSetup.h"
#include "game/meta/CorvelGameSDKMgr.h"
#include "game/meta/GoogleIAP.h"
#include "game/sdk/AndroidManager.h"
#include "platform/CloudAppCore.h"
#include "platform/SimulatedStore.h"
#include "tests/support/EngineFixture.h"

class BridgeFixture : public testsupport::EngineFixture {
 protected:
  // The core answers `status` at once; Unavailable keeps the ready flag down unless a test sets it.
  void Boot(engine::PlatformKind platform = engine::PlatformKind::Android,
            platform::DependencyStatus status = platform::DependencyStatus::UnavailableOther) {
    eng().app().platform = platform;
    eng().app().appMode = engine::AppModeSetting::Developing;
    core().SetCheckDelay(std::chrono::milliseconds(0));
    core().SetDependencyStatus(status);
    InstallGame(eng());
    eng().Boot(FirstSceneName());
    Frames(2);  // first frame: the start-ups; second: the store's first answers
  }
  platform::CloudAppCore& core() { return platform::CloudAppCore::Get(); }
  platform::SimulatedStore& store() { return *platform::SimulatedStore::Get(); }
  AndroidManager& android() { return *AndroidManager::Instance(); }
  GoogleIAP& iap() { return *GoogleIAP::Instance(); }
  void Post(const std::string& object, const std::string& method, const std::string& argument) {
    eng().System<engine::Messages>().Post(object, method, argument);
    Frames(1);
  }
  // Frames until the worker's answer has set the ready flag (bounded).
  void WaitUntilReady() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!android().bFirebaseCheckDependenciesFinish && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
    }
    ASSERT_TRUE(android().bFirebaseCheckDependenciesFinish);
  }
  int Count(const std::vector<std::string>& v, const std::string& x) {
    return static_cast<int>(std::count(v.begin(), v.end(), x));
  }
};
