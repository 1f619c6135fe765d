/*
 * Clears what belongs to the scene being left, then asks the cover to load the target scene. Each
 * teardown step is guarded by itself, so a failure in one does not keep the later ones or the load
 * from running.
 */
#include "game/app/LoadingScene.h"

#include <exception>
#include <string>

#include "engine/Log.h"
#include "game/app/ApplicationManager.h"
#include "game/app/TransitionManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/core/Timer.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/CountDownTimerManager.h"

namespace {

// One failing step is logged and the others still run: the target scene must load whatever happens.
template <class F>
void Step(const char* what, F&& f) {
  // A step has to throw a type derived from std::exception to be logged and passed over.
  try {
    f();
  } catch (const std::exception& e) {
    engine::LogError(std::string("LoadingScene: ") + what + " failed: " + e.what());
  }
}

}  // namespace

LoadingScene* LoadingScene::Instance() { return StaticInstance<LoadingScene>::Get(); }

void LoadingScene::OnCreate() { StaticInstance<LoadingScene>::Set(this); }

void LoadingScene::OnStart() {
  Step("closing the windows", [] { UIManager::CloseAllUI(false); });
  Step("dropping the events", [] { GlobalEvent::RemoveAllEvent(); });
  Step("dropping the timers", [] { Timer::DestroyAllTimer(false); });
  Step("emptying the countdown cache", [] {
    if (CountDownTimerManager* countdowns = CountDownTimerManager::Instance()) countdowns->ClearAllCountDown();
  });
  // Asked for last, so the teardown cannot remove windows, events or timers that the target scene
  // sets up.
  if (TransitionManager* cover = TransitionManager::Instance())
    cover->LoadSceneOut(ApplicationManager::SceneName());
  else
    engine::LogError("LoadingScene: no TransitionManager, " + ApplicationManager::SceneName() + " is not loaded");
}
