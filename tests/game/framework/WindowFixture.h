#pragma once
// Windows for the window-manager tests: a window that writes its hooks into a shared journal, templates
// "UI/<name>/<name>" built in code, and an engine with the UI root of the game.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/UIRect.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIRootTemplate.h"
#include "game/framework/ui/UISystemEvent.h"
#include "game/framework/ui/UIWindowBase.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace testsupport {

using Journal = std::shared_ptr<std::vector<std::string>>;

// Writes "<name>:<hook>" for each hook it gets; can be told to throw from a hook.
class RecordingWindow : public UIWindowBase {
 public:
  Journal journal = std::make_shared<std::vector<std::string>>();
  std::string throwIn;  // the hook that throws "boom"
  int opens = 0, inits = 0, shows = 0, closes = 0, refreshes = 0;

  void Note(const std::string& hook) {
    journal->push_back(gameObject().name() + ":" + hook);
    if (hook == throwIn) throw std::runtime_error("boom");
  }
  void OnInit() override {
    ++inits;
    Note("OnInit");
  }
  void OnOpen() override {
    ++opens;
    Note("OnOpen");
  }
  void OnClose() override {
    ++closes;
    Note("OnClose");
  }
  void OnShow() override {
    ++shows;
    Note("OnShow");
  }
  void OnHide() override { Note("OnHide"); }
  void OnRefresh() override {
    ++refreshes;
    Note("OnRefresh");
  }
  void OnCompleteEnterAnim() override { Note("OnCompleteEnterAnim"); }
  void OnCompletePauserAnim() override { Note("OnCompletePauserAnim"); }
  void OnCompleteExitAnim() override { Note("OnCompleteExitAnim"); }
};

// A window whose exit animation takes `exitSeconds` of game time and hides the window at its start.
class SlowExitWindow : public RecordingWindow {
 public:
  double exitSeconds = 0.2;
  engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) override {
    Hide();
    co_await engine::WaitForSeconds(exitSeconds);
    animComplete(*this, callBack, objs);
  }
};

class WindowFixture : public FrameworkFixture {
 protected:
  WindowFixture() {
    StartRelay();
    RegisterUIRootTemplate(eng().assets());
    AudioPlayManager::Init();
  }

  // Registers "UI/<name>/<name>": a window T with a content root "Content" (listed in its object table).
  template <class T = RecordingWindow>
  void RegisterWindow(const std::string& name, UIType type = UIType::Normal, std::function<void(T&)> configure = {}) {
    eng().assets().RegisterTemplate("UI/" + name + "/" + name,
                                    [name, type, configure, journal = journal_](
                                        engine::Engine& e, engine::Transform* parent) -> engine::GameObject& {
                                      engine::GameObject& obj = e.CreateObject(name, parent);
                                      engine::RectOf(obj);
                                      engine::GameObject& content = e.CreateObject("Content", &obj.transform());
                                      engine::RectOf(content).SetAnchoredPosition({30, 40});
                                      T& w = obj.AddComponent<T>();
                                      w.m_UIType = type;
                                      w.m_uiRoot = &content;
                                      w.m_objectList.emplace_back(&content);
                                      if constexpr (std::is_base_of_v<RecordingWindow, T>) w.journal = journal;
                                      if (configure) configure(w);
                                      return obj;
                                    });
  }

  template <class T = RecordingWindow>
  T& Open(const std::string& name, UICallBack cb = {}) {
    UIWindowBase* w = UIManager::OpenUIWindow(name, std::move(cb));
    if (!w) throw std::logic_error(name + " did not open");
    return dynamic_cast<T&>(*w);
  }

  std::vector<std::string>& journal() { return *journal_; }

  // Every window event, as "<name>:event <event>", in the journal.
  void JournalWindowEvents() {
    for (int e = 0; e <= static_cast<int>(UIEvent::OnCompleteRestoreAnim); ++e) {
      const auto ev = static_cast<UIEvent>(e);
      UISystemEvent::RegisterAllUIEvent(ev, [j = journal_, ev](UIWindowBase& w, const ObjectArray&) {
        j->push_back(w.gameObject().name() + ":event " + std::string(UIEventName(ev)));
      });
    }
  }

  Journal journal_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace testsupport
