#pragma once
// The frame relay: a component on the kept object "[ApplicationManager]" that passes the engine's per-frame,
// late, fixed-step, GUI, editor-drawing, pause, focus and quit calls to static callback lists, and holds the
// scene names. Its static data belongs to the current engine.

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "engine/Object.h"
#include "game/app/AppMode.h"

// A list of callbacks called in the order they were added. Subscribers add themselves; nothing removes them.
template <class... Args>
class MulticastCallback {
 public:
  using Callback = std::function<void(Args...)>;

  MulticastCallback& operator+=(Callback cb) {
    if (cb) list_.push_back(std::move(cb));
    return *this;
  }
  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }

  // Calls the subscribers present when the call starts; an exception ends the call and reaches the caller.
  void Invoke(Args... args) const {
    const size_t n = list_.size();  // a deque keeps the running callback in place when one is appended
    for (size_t i = 0; i < n; ++i) list_[i](args...);
  }

 private:
  std::deque<Callback> list_;
};

using ApplicationVoidCallback = MulticastCallback<>;
using ApplicationBoolCallback = MulticastCallback<bool>;

class ApplicationManager : public engine::Component {
 public:
  static inline const std::string MainScene = "MainScene";
  static inline const std::string GameScene = "GameScene";
  static inline const std::string LevelScene = "LevelScene";
  static inline const std::string LoadingScene = "LoadingScene";

  // The scene the next scene change loads; starts as "MainScene".
  static std::string& SceneName();

  // The stored relay component, or the first live one (then stored).
  static ApplicationManager* Instance();
  static void SetInstance(ApplicationManager* manager);

  static AppMode appMode();

  // Creates "[ApplicationManager]" with the relay, keeps it across scene changes and runs AppLaunch. Runs
  // once per engine; a second call does nothing.
  static void Init();
  // Memory manager, timer, log (on exactly in development runs), screen never sleeps.
  static void AppLaunch();

  static ApplicationVoidCallback& s_OnApplicationUpdate();
  static ApplicationVoidCallback& s_OnApplicationLateUpdate();
  static ApplicationVoidCallback& s_OnApplicationFixedUpdate();
  static ApplicationVoidCallback& s_OnApplicationOnGUI();
  static ApplicationVoidCallback& s_OnApplicationOnDrawGizmos();
  static ApplicationVoidCallback& s_OnApplicationQuit();
  static ApplicationBoolCallback& s_OnApplicationPause();
  static ApplicationBoolCallback& s_OnApplicationFocus();

  // The relay. Exceptions of the per-frame lists reach the engine; those of pause, focus and quit are
  // logged as errors.
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnFixedUpdate() override;
  void OnGui() override;
  void OnEditorDraw() override;
  void OnAppPause(bool paused) override;
  void OnAppFocus(bool focused) override;
  void OnAppQuit() override;
};
