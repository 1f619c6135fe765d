/*
 * Asks the cloud app core for its dependency status and carries the answer from the worker thread
 * to the main thread. The worker writes to shared atomics, and OnUpdate polls them until a status
 * appears, then acts on it once.
 */
#include "game/sdk/AdInit.h"

#include "engine/Engine.h"
#include "engine/Sequence.h"
#include "platform/CloudAppCore.h"

void AdInit::OnStart() {
  AndroidManager* mgr = AndroidManager::Instance();
  std::optional<ReadyFlag> flag;
  if (mgr) flag = mgr->bFirebaseCheckDependenciesFinish;
  // The worker holds shares of the flags only, never this component.
  platform::CloudAppCore::Get().CheckAndFixDependenciesAsync(
      [answer = answer_, flag](platform::DependencyStatus status) {
        if (status == platform::DependencyStatus::Available) {
          // The flags are set before the status is stored, so a main thread that sees the status
          // also finds them set.
          answer->ready.store(true);
          if (flag) flag->Set();
        }
        answer->status.store(static_cast<int>(status));
      });
}

void AdInit::OnUpdate() {
  if (handled_) return;
  const int status = answer_->status.load();
  // The initial -1 means no answer yet.
  if (status < 0) return;
  // Set ahead of both outcomes, so a failure is logged once and the replay starts at most once.
  handled_ = true;
  const auto s = static_cast<platform::DependencyStatus>(status);
  if (s != platform::DependencyStatus::Available) {
    engine::LogError("AdInit: the cloud app core's dependencies are not available: " +
                     std::string(platform::ToString(s)));
    return;
  }
  if (AndroidManager* mgr = AndroidManager::Instance()) engine::StartSequence(*this, mgr->SendEventQueue());
}
