#pragma once
// The dispatchers of the UI input events, by the name of their event class ("InputUIOnClickEvent", ...).
// The table belongs to the current engine.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/TypeName.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/input/InputDispatcher.h"

class InputManager {
 public:
  // The dispatcher of that name, created on first use. Throws std::invalid_argument for a name that is not an
  // input event class.
  static IInputDispatcher& GetDispatcher(const std::string& name);
  template <class T>
  static InputDispatcher<T>& GetDispatcher() {
    return static_cast<InputDispatcher<T>&>(GetDispatcher(engine::TypeName<T>()));
  }
  // Creates the dispatcher of that name; a name that exists fails with "<name> Dispatcher has exist!".
  static IInputDispatcher& LoadDispatcher(const std::string& name);
  static bool HasDispatcher(const std::string& name);
  static void RemoveDispatcher(const std::string& name);

  template <class T>
  static void AddListener(const std::string& eventKey, const InputEventHandle<T>& handle) {
    GetDispatcher<T>().AddListener(eventKey, handle);
  }
  template <class T>
  static void RemoveListener(const std::string& eventKey, const InputEventHandle<T>& handle) {
    GetDispatcher<T>().RemoveListener(eventKey, handle);
  }
  static void AddListener(const std::string& dispatcherName, const std::string& eventKey,
                          const InputEventHandle<IInputEventBase>& handle) {
    GetDispatcher(dispatcherName).AddListener(eventKey, handle);
  }
  static void RemoveListener(const std::string& dispatcherName, const std::string& eventKey,
                             const InputEventHandle<IInputEventBase>& handle) {
    GetDispatcher(dispatcherName).RemoveListener(eventKey, handle);
  }

  static void Dispatch(const std::string& dispatcherName, IInputEventBase& e) {
    GetDispatcher(dispatcherName).Dispatch(e);
  }
  template <class T>
  static void Dispatch(T& e) {
    GetDispatcher<T>().Dispatch(e);
  }

  static void AddAllEventListener(const std::string& dispatcherName, const InputEventCallBack& cb) {
    GetDispatcher(dispatcherName).AddAllEventListener(cb);
  }
  static void RemoveAllEventListener(const std::string& dispatcherName, const InputEventCallBack& cb) {
    GetDispatcher(dispatcherName).RemoveAllEventListener(cb);
  }

  // The every-event callback handed to each dispatcher when it is created.
  static InputEventCallBack& OnEveryEventDispatch() { return State().onEveryEvent; }

 private:
  struct Tables {
    std::map<std::string, std::unique_ptr<IInputDispatcher>, std::less<>> s_dispatcher;
    InputEventCallBack onEveryEvent;
  };
  static Tables& State() { return EngineLocal<Tables>(); }
};
