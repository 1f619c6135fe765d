#pragma once
// Delivery of typed UI input events by event key. One InputDispatcher<T> per event class keeps the handlers
// of every key; InputManager (InputManager.h) finds the dispatcher of a class by the class's name.

#include <array>
#include <concepts>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "game/framework/input/InputEvents.h"

// A callback with an identity: copies of one callback are equal, and two callbacks made for the same method
// of the same object are equal (so a handler can be removed by making it again). A callback made for a
// method of an engine object does nothing once that object is destroyed.
template <class... Args>
class InputCallback {
 public:
  using Function = std::function<void(Args...)>;

  InputCallback() = default;
  InputCallback(std::nullptr_t) {}
  template <class F>
  requires std::invocable<F&, Args...> &&(!std::same_as<std::decay_t<F>, InputCallback>)InputCallback(F f)
      : fn_(std::make_shared<const Function>(std::move(f))) {
    target_ = fn_.get();
  }
  template <class C>
  InputCallback(C& obj, void (C::*method)(Args...))
      : fn_(std::make_shared<const Function>([&obj, method](Args... a) { (obj.*method)(std::forward<Args>(a)...); })),
        target_(&obj),
        methodType_(&typeid(method)) {
    static_assert(sizeof(method) <= sizeof(method_));
    std::memcpy(method_.data(), &method, sizeof(method));
    if constexpr (std::is_base_of_v<engine::Object, C>) {
      token_ = static_cast<const engine::Object&>(obj).LifeToken();
      bound_ = true;
    }
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool operator==(const InputCallback& o) const {
    return target_ == o.target_ && methodType_ == o.methodType_ && method_ == o.method_;
  }
  void operator()(Args... a) const {
    if (fn_ && (!bound_ || !token_.expired())) (*fn_)(std::forward<Args>(a)...);
  }

 private:
  std::shared_ptr<const Function> fn_;
  const void* target_ = nullptr;
  const std::type_info* methodType_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
  std::weak_ptr<void> token_;
  bool bound_ = false;
};

template <class T>
using InputEventHandle = InputCallback<T&>;
// The every-event callback: the event key and the event.
using InputEventCallBack = InputCallback<const std::string&, IInputEventBase&>;

namespace input_detail {

// Removes the last occurrence of h.
template <class H>
void RemoveLast(std::vector<H>& list, const H& h) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it == h) {
      list.erase(std::next(it).base());
      return;
    }
  }
}

// One guarded block: the handlers in order; an error is logged with its text and skips the rest of the block.
template <class H, class... A>
void Guarded(const std::vector<H>& handlers, A&... args) {
  try {
    for (const H& h : handlers) h(args...);
  } catch (const std::exception& ex) {
    engine::LogError(std::string("Input event handler error: ") + ex.what());
  } catch (...) {
    engine::LogError("Input event handler error: unknown exception");
  }
}

}  // namespace input_detail

class IInputDispatcher {
 public:
  using BaseHandle = InputEventHandle<IInputEventBase>;

  virtual ~IInputDispatcher() = default;

  // Base-typed handlers, through a typed wrapper per handler.
  virtual void AddListener(const std::string& eventKey, const BaseHandle& handle) = 0;
  virtual void RemoveListener(const std::string& eventKey, const BaseHandle& handle) = 0;
  // Throws std::invalid_argument when the event is not of the dispatcher's class.
  virtual void Dispatch(IInputEventBase& e) = 0;

  // The every-event callbacks (each gets the key and the event).
  void AddAllEventListener(const InputEventCallBack& cb) {
    if (cb) m_OnAllEventDispatch.push_back(cb);
  }
  void RemoveAllEventListener(const InputEventCallBack& cb) { input_detail::RemoveLast(m_OnAllEventDispatch, cb); }

 protected:
  std::vector<InputEventCallBack> m_OnAllEventDispatch;
};

template <class T>
class InputDispatcher final : public IInputDispatcher {
 public:
  static_assert(std::is_base_of_v<IInputEventBase, T>);
  using Handle = InputEventHandle<T>;

  explicit InputDispatcher(InputEventCallBack onAllEvent = nullptr) { AddAllEventListener(onAllEvent); }

  // Appends to the key's handlers; a handler added twice runs twice.
  void AddListener(const std::string& eventKey, const Handle& handle) { m_Listeners[eventKey].push_back(handle); }
  // Removes the last occurrence; the key's entry stays even when empty.
  void RemoveListener(const std::string& eventKey, const Handle& handle) {
    if (auto it = m_Listeners.find(eventKey); it != m_Listeners.end()) input_detail::RemoveLast(it->second, handle);
  }

  void AddListener(const std::string& eventKey, const BaseHandle& handle) override {
    for (const auto& [base, wrapper] : m_ListenerHash)
      if (base == handle)
        throw std::invalid_argument("AddListener Exception: the Listener is already added ! eventKey: ->" + eventKey +
                                    "<-");
    Handle wrapper = [handle](T& e) { handle(e); };
    m_ListenerHash.emplace_back(handle, wrapper);
    AddListener(eventKey, wrapper);
  }
  void RemoveListener(const std::string& eventKey, const BaseHandle& handle) override {
    for (auto it = m_ListenerHash.begin(); it != m_ListenerHash.end(); ++it) {
      if (it->first == handle) {
        Handle wrapper = it->second;
        m_ListenerHash.erase(it);
        RemoveListener(eventKey, wrapper);
        return;
      }
    }
    throw std::invalid_argument("RemoveListener Exception: dont find Listener Hash ! eventKey: ->" + eventKey + "<-");
  }

  void Dispatch(T& e) {
    const std::string key = e.EventKey();
    if (auto it = m_Listeners.find(key); it != m_Listeners.end() && !it->second.empty()) {
      const std::vector<Handle> snapshot = it->second;
      input_detail::Guarded(snapshot, e);
    }
    if (!OnEventDispatch.empty()) {
      const std::vector<Handle> snapshot = OnEventDispatch;
      input_detail::Guarded(snapshot, e);
    }
    if (!m_OnAllEventDispatch.empty()) {
      const std::vector<InputEventCallBack> snapshot = m_OnAllEventDispatch;
      IInputEventBase& base = e;
      input_detail::Guarded(snapshot, key, base);
    }
  }
  void Dispatch(IInputEventBase& e) override {
    T* typed = dynamic_cast<T*>(&e);
    if (!typed) throw std::invalid_argument("Dispatch Exception: the event is not of the dispatcher's class");
    Dispatch(*typed);
  }

  // Called for every event of this class, after the key's handlers.
  std::vector<Handle> OnEventDispatch;

  size_t ListenerCount(const std::string& eventKey) const {
    auto it = m_Listeners.find(eventKey);
    return it == m_Listeners.end() ? 0 : it->second.size();
  }
  bool HasKey(const std::string& eventKey) const { return m_Listeners.count(eventKey) > 0; }

 private:
  std::map<std::string, std::vector<Handle>, std::less<>> m_Listeners;
  std::vector<std::pair<BaseHandle, Handle>> m_ListenerHash;
};
