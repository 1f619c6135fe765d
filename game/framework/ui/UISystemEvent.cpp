/*
 * Keeps two groups of window event handlers, one for every window and one keyed by window name,
 * and calls them on dispatch. Registering appends a handler and answers an id, and a dispatch runs
 * the general group before the named one, each in order of registration. Both groups and the id
 * counter live in one state object per engine.
 */
#include "game/framework/ui/UISystemEvent.h"

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"

namespace {

// The id exists because std::function objects cannot be compared, so a handler could not be found
// again by its callback.
struct Entry {
  int id;
  UICallBack callback;
};
using Handlers = std::map<UIEvent, std::vector<Entry>>;

struct UISystemEventState {
  Handlers s_allUIEvents;
  std::map<std::string, Handlers, std::less<>> s_singleUIEvents;
  // One counter serves both groups, so an id is never shared between a general and a named
  // handler.
  int nextId = 1;
};

UISystemEventState& State() { return EngineLocal<UISystemEventState>(); }

int Add(Handlers& handlers, UIEvent event, UICallBack callback) {
  const int id = State().nextId++;
  handlers[event].push_back(Entry{id, std::move(callback)});
  return id;
}

// Calls the event's handlers over a copy, so that a handler may register or remove others.
void Call(const Handlers& handlers, UIEvent event, UIWindowBase& window, const ObjectArray& objs) {
  auto it = handlers.find(event);
  if (it == handlers.end()) return;
  // A handler added during this loop is first called at the next dispatch, and one removed during
  // it is still called this time. Iterating over the live vector would break as soon as a handler
  // made it grow.
  const std::vector<Entry> entries = it->second;
  for (const Entry& e : entries)
    if (e.callback) e.callback(window, objs);
}

// An exception ends the rest of its group: if the second of three handlers throws, the third is
// not called.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::LogError(std::string("UISystemEvent Dispatch error:") + e.what());
  }
}

}  // namespace

std::string_view UIEventName(UIEvent e) {
  static constexpr std::array<std::string_view, 15> kNames = {"OnOpen",
                                                              "OnClose",
                                                              "OnHide",
                                                              "OnShow",
                                                              "OnInit",
                                                              "OnDestroy",
                                                              "OnRefresh",
                                                              "OnStartEnterAnim",
                                                              "OnCompleteEnterAnim",
                                                              "OnStartExitAnim",
                                                              "OnCompleteExitAnim",
                                                              "OnStartPauseAnim",
                                                              "OnCompletePauseAnim",
                                                              "OnStartRestoreAnim",
                                                              "OnCompleteRestoreAnim"};
  // The names follow the enum's numeric order, so a new event needs its name at the same position.
  // A value of 15 or more answers "Unknown"; a negative one becomes a huge size_t and does too.
  const auto i = static_cast<size_t>(e);
  return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

int UISystemEvent::RegisterAllUIEvent(UIEvent event, UICallBack callback) {
  return Add(State().s_allUIEvents, event, std::move(callback));
}

void UISystemEvent::RemoveAllUIEvent(UIEvent event, int callbackId) {
  Handlers& all = State().s_allUIEvents;
  auto it = all.find(event);
  if (it == all.end() || it->second.empty()) {
    engine::LogError("RemoveAllUIEvent don't exits: " + std::string(UIEventName(event)));
    return;
  }
  // An id that is not registered for this event removes nothing and logs nothing, as long as the
  // event has other handlers.
  std::erase_if(it->second, [callbackId](const Entry& e) { return e.id == callbackId; });
  // Dropping the empty list makes the next removal for this event take the error branch above.
  if (it->second.empty()) all.erase(it);
}

int UISystemEvent::RegisterEvent(const std::string& UIName, UIEvent event, UICallBack callback) {
  auto& byName = State().s_singleUIEvents;
  auto it = byName.find(UIName);
  // The name needs no existing window, so handlers can be registered before its first opening.
  if (it == byName.end()) it = byName.emplace(UIName, Handlers{}).first;
  return Add(it->second, event, std::move(callback));
}

void UISystemEvent::Dispatch(UIWindowBase* window, UIEvent event, const ObjectArray& objs) {
  if (!window) {
    engine::LogError("Dispatch l_UI is null!");
    return;
  }
  UISystemEventState& s = State();
  Guarded([&] { Call(s.s_allUIEvents, event, *window, objs); });
  Guarded([&] {
    // The key is the name of the window's game object, so renaming that object changes which named
    // handlers it reaches.
    auto it = s.s_singleUIEvents.find(window->gameObject().name());
    if (it != s.s_singleUIEvents.end()) Call(it->second, event, *window, objs);
  });
}
