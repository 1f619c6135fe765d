/*
 * Sets up the application's services once per engine and forwards the engine's callbacks to
 * subscriber lists. Init creates the relay object and then starts the services; from then on the
 * engine's calls on the component invoke the matching list. The lists, scene name, instance handle
 * and start flag share one state object looked up through the current engine, so another engine
 * starts with its own.
 */
#include "game/app/ApplicationManager.h"

#include <exception>

#include "engine/Application.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/Log.h"
#include "game/framework/core/MemoryManager.h"
#include "game/framework/core/Timer.h"

namespace {

struct RelayState {
  std::string sceneName = ApplicationManager::MainScene;
  engine::Handle<ApplicationManager> instance;
  bool initialised = false;
  ApplicationVoidCallback update, lateUpdate, fixedUpdate, onGui, onDrawGizmos, quit;
  ApplicationBoolCallback pause, focus;
};

RelayState& State() { return EngineLocal<RelayState>(); }

// Catches around a whole Invoke, not around each subscriber: the first one that throws is logged,
// and those added after it miss that call.
template <class F>
void Caught(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  } catch (...) {
    engine::LogError("unknown exception");
  }
}

}  // namespace

std::string& ApplicationManager::SceneName() { return State().sceneName; }

ApplicationManager* ApplicationManager::Instance() {
  RelayState& s = State();
  // Searches again whenever the stored handle no longer tests true, so a relay that is gone is not
  // returned from the cache.
  if (!s.instance) s.instance = engine::Current().FindObjectOfType<ApplicationManager>();
  return s.instance.get();
}

void ApplicationManager::SetInstance(ApplicationManager* manager) { State().instance = manager; }

AppMode ApplicationManager::appMode() {
  return engine::Current().app().appMode == engine::AppModeSetting::Developing ? AppMode::Developing : AppMode::Release;
}

void ApplicationManager::Init() {
  RelayState& s = State();
  // A second relay would subscribe the timer and the memory step twice.
  if (s.initialised) return;
  // Set before the object is created, so an Init call made from within the steps below returns at
  // once.
  s.initialised = true;
  engine::GameObject& obj = engine::Current().CreateObject("[ApplicationManager]");
  obj.AddComponent<ApplicationManager>();
  // Without this a scene change would take the relay away, and the flag above would stop Init from
  // making another.
  obj.SetKeptAcrossScenes();
  AppLaunch();
}

// Has no guard of its own; the flag in Init is what keeps these steps to one run.
void ApplicationManager::AppLaunch() {
  MemoryManager::Init();
  Timer::Init();
  Log::Init(appMode() == AppMode::Developing);
  engine::Current().app().screenNeverSleeps = true;
}

ApplicationVoidCallback& ApplicationManager::s_OnApplicationUpdate() { return State().update; }
ApplicationVoidCallback& ApplicationManager::s_OnApplicationLateUpdate() { return State().lateUpdate; }
ApplicationVoidCallback& ApplicationManager::s_OnApplicationFixedUpdate() { return State().fixedUpdate; }
ApplicationVoidCallback& ApplicationManager::s_OnApplicationOnGUI() { return State().onGui; }
ApplicationVoidCallback& ApplicationManager::s_OnApplicationOnDrawGizmos() { return State().onDrawGizmos; }
ApplicationVoidCallback& ApplicationManager::s_OnApplicationQuit() { return State().quit; }
ApplicationBoolCallback& ApplicationManager::s_OnApplicationPause() { return State().pause; }
ApplicationBoolCallback& ApplicationManager::s_OnApplicationFocus() { return State().focus; }

void ApplicationManager::OnUpdate() {
  // Comes before the subscribers, so what they log in this frame follows the refresh.
  Log::RefreshClock();
  State().update.Invoke();
}

void ApplicationManager::OnLateUpdate() { State().lateUpdate.Invoke(); }
void ApplicationManager::OnFixedUpdate() { State().fixedUpdate.Invoke(); }
void ApplicationManager::OnGui() { State().onGui.Invoke(); }
void ApplicationManager::OnEditorDraw() { State().onDrawGizmos.Invoke(); }

void ApplicationManager::OnAppPause(bool paused) {
  // Set on resume before the subscribers run, so a rate chosen by one of them stays in force.
  if (!paused) engine().app().targetFrameRate = 60;
  Caught([&] { State().pause.Invoke(paused); });
}

void ApplicationManager::OnAppFocus(bool focused) {
  Caught([&] { State().focus.Invoke(focused); });
}

void ApplicationManager::OnAppQuit() {
  Caught([] { State().quit.Invoke(); });
}
