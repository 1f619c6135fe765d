/*
 * Keeps one dispatcher per input event class and builds it on demand from a fixed table of
 * factories keyed by class name. A lookup tries the current engine's table first and falls back to
 * LoadDispatcher, which refuses names without a factory. The header's typed templates look up by
 * class name too, so listeners added by type and by string meet in the same dispatcher.
 */
#include "game/framework/input/InputManager.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

using Factory = std::function<std::unique_ptr<IInputDispatcher>(const InputEventCallBack&)>;

// The header casts a looked-up dispatcher to InputDispatcher<T> unchecked, relying on this pairing
// of T's name with T's maker.
template <class T>
std::pair<std::string, Factory> Entry() {
  return {engine::TypeName<T>(), [](const InputEventCallBack& cb) -> std::unique_ptr<IInputDispatcher> {
            return std::make_unique<InputDispatcher<T>>(cb);
          }};
}

// The event classes a dispatcher can be made for, by class name.
const std::map<std::string, Factory, std::less<>>& Factories() {
  static const std::map<std::string, Factory, std::less<>> table = {
      Entry<InputUIOnClickEvent>(), Entry<InputUILongPressEvent>(),   Entry<InputUIOnScrollEvent>(),
      Entry<InputUIOnDragEvent>(),  Entry<InputUIOnBeginDragEvent>(), Entry<InputUIOnEndDragEvent>(),
  };
  return table;
}

}  // namespace

IInputDispatcher& InputManager::GetDispatcher(const std::string& name) {
  auto& tables = State();
  if (auto it = tables.s_dispatcher.find(name); it != tables.s_dispatcher.end()) return *it->second;
  return LoadDispatcher(name);
}

IInputDispatcher& InputManager::LoadDispatcher(const std::string& name) {
  auto& tables = State();
  if (tables.s_dispatcher.count(name)) throw std::invalid_argument(name + " Dispatcher has exist!");
  auto factory = Factories().find(name);
  if (factory == Factories().end()) throw std::invalid_argument(name + " is not an input event class");
  // Inserted only after the factory is found, so an unknown name leaves no empty slot behind.
  auto& slot = tables.s_dispatcher[name];
  slot = factory->second(tables.onEveryEvent);
  return *slot;
}

bool InputManager::HasDispatcher(const std::string& name) { return State().s_dispatcher.count(name) > 0; }

// Destroys the dispatcher, so references from GetDispatcher dangle; an unknown name is ignored.
void InputManager::RemoveDispatcher(const std::string& name) {
  auto& tables = State();
  if (auto it = tables.s_dispatcher.find(name); it != tables.s_dispatcher.end()) tables.s_dispatcher.erase(it);
}
