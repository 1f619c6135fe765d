#pragma once
// The process-wide event bus. Keys are enumeration values: two keys are equal only when they have the same
// enumeration type and the same value. Handlers run in registration order; a handler may be registered more
// than once. The bus belongs to the current engine.

#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/Object.h"
#include "game/framework/core/CallbackOwner.h"
#include "game/framework/core/ObjectArray.h"

// The game's own events.
enum class GameEventEnum {
  LanguageChange = 0,  // declared; language changes travel under LanguageEventEnum
  GoldChange = 1,      // no arguments: the coin balance changed
  LifeChange = 2,      // no arguments: lives or boxed lives changed
  ButtonScale = 3,     // one int (1 to 3): the button that is to pulse
  RefreshProp = 4,     // one int (1): boosters were bought inside a level
};

// The key that language texts listen to.
enum class LanguageEventEnum { LanguageChange = 0 };

// Sent by the memory-release routines before the framework's caches are dropped.
enum class MemoryEvent { FreeHeapMemory = 0, FreeMemory = 1 };

// An event key: an enumeration type and a value.
struct EventKey {
  template <class E>
  requires std::is_enum_v<E> EventKey(E value) : type(typeid(E)), value(static_cast<int64_t>(value)) {}

  std::type_index type;
  int64_t value;
  bool operator==(const EventKey&) const = default;
};

// A handler: takes the event's arguments. Its identity is (owner, handler id): two handles made for the same
// method of the same object are equal. A handler made from a plain function object gets an identity of its
// own, shared only by its copies, unless an id is given. A handler whose owner (an engine object) has been
// destroyed is never called.
class EventHandle {
 public:
  using Function = std::function<void(const ObjectArray& args)>;

  EventHandle() = default;
  template <class F>
  requires(std::invocable<F&, const ObjectArray&> || std::invocable<F&>) &&
      (!std::same_as<std::decay_t<F>, EventHandle>)EventHandle(F f)
      : fn_(Wrap(std::move(f))),
  id_("#" + std::to_string(NextSerial())) {}

  // A method of an object; engine objects (components, game objects) become the handler's owner.
  template <class T>
  EventHandle(T& obj, void (T::*method)(const ObjectArray&))
      : fn_([&obj, method](const ObjectArray& args) { (obj.*method)(args); }), target_(&obj), id_(MethodId(method)) {
    if constexpr (std::is_base_of_v<engine::Object, T>) owner_ = CallbackOwner(obj, false);
  }
  template <class T>
  EventHandle(T& obj, void (T::*method)())
      : fn_([&obj, method](const ObjectArray&) { (obj.*method)(); }), target_(&obj), id_(MethodId(method)) {
    if constexpr (std::is_base_of_v<engine::Object, T>) owner_ = CallbackOwner(obj, false);
  }

  // A function object owned by `owner` (an engine object or any other object), identified by `id` among the
  // owner's handlers.
  template <class F>
  EventHandle(const void* owner, std::string id, F f) : fn_(Wrap(std::move(f))), target_(owner), id_(std::move(id)) {}
  template <class F>
  EventHandle(const engine::Object& owner, std::string id, F f)
      : fn_(Wrap(std::move(f))), owner_(owner, false), target_(&owner), id_(std::move(id)) {}

  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool ownerLive() const { return owner_.IsLive(); }

  // Same owner and same handler.
  bool operator==(const EventHandle& o) const { return target_ == o.target_ && id_ == o.id_; }

  // Calls the handler unless its owner is gone.
  void operator()(const ObjectArray& args) const {
    if (fn_ && owner_.IsLive()) fn_(args);
  }

 private:
  template <class F>
  static Function Wrap(F f) {
    if constexpr (std::invocable<F&, const ObjectArray&>)
      return Function(std::move(f));
    else
      return [f = std::move(f)](const ObjectArray&) mutable { f(); };
  }
  template <class M>
  static std::string MethodId(M method) {
    std::string id(sizeof(M), '\0');
    std::memcpy(id.data(), &method, sizeof(M));
    return std::string(typeid(M).name()) + ":" + id;
  }
  static uint64_t NextSerial();

  Function fn_;
  CallbackOwner owner_;
  const void* target_ = nullptr;
  std::string id_;
};

// One registration, kept by the component that made it so that it can remove it again.
struct EventHandRegisterInfo {
  EventKey m_EventKey;
  EventHandle m_hande;

  void RemoveListener() const;
};

class GlobalEvent {
 public:
  // Appends the handler to the key's list (no duplicate check). A one-shot handler is removed right after
  // its first call.
  static void AddEvent(EventKey key, EventHandle handle, bool isUseOnce = false);
  // Removes the last occurrence of the handler from the key's list; unknown handlers and keys are ignored.
  static void RemoveEvent(EventKey key, const EventHandle& handle);
  // Calls the key's handlers in order over the list as it stands now. A handler that throws is logged as an
  // error and ends this dispatch; the sender never sees the error.
  static void DispatchEvent(EventKey key, const ObjectArray& args = {});
  // Drops every registration of every key.
  static void RemoveAllEvent();

  // Registrations of a key (tests and diagnostics).
  static int HandlerCount(EventKey key);
};
