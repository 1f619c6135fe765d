#pragma once
// An engine with the frame relay running (ApplicationManager::Init) in a development run, so that the
// framework's errors reach the captured log.

#include "engine/Application.h"
#include "engine/Engine.h"
#include "game/app/ApplicationManager.h"
#include "tests/support/EngineFixture.h"

namespace testsupport {

class FrameworkFixture : public EngineFixture {
 protected:
  void StartRelay() {
    eng().app().appMode = engine::AppModeSetting::Developing;
    ApplicationManager::Init();
  }
  // One frame of `seconds` real time.
  void Step(double seconds) { eng().Step(seconds); }
};

}  // namespace testsupport
