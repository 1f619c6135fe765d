/*
 * Layers a registration in three steps: an abstract base through which holders can manage mixed
 * kinds, a typed template that talks to InputManager, and final classes that add a control, an
 * action and a listener id. The usual life is build through InputUIEventProxy, AddListener, then
 * RemoveListener once; after that the object belongs to its pool and holders must drop their
 * pointers. A per-engine switch silences the proxy's Dispatch functions without touching any
 * registration.
 */
#pragma once
// Registrations of UI input handlers and their builders. A registration ties a handler, under its UI event
// key, to a control: AddListener registers the handler with InputManager and attaches the control's action
// (which dispatches the event); RemoveListener undoes both and returns the registration to its pool.

#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/ui/Controls.h"
#include "game/framework/input/InputAcceptors.h"
#include "game/framework/input/InputManager.h"
#include "game/framework/pool/HeapObjectPool.h"

// Recycling hands the pool a shared_ptr to the object itself, hence enable_shared_from_this. A
// registration must therefore be owned by a shared_ptr; RemoveListener on one that is not throws
// std::bad_weak_ptr.
class InputEventRegisterInfo : public std::enable_shared_from_this<InputEventRegisterInfo> {
 public:
  virtual ~InputEventRegisterInfo() = default;
  // Must not change while registered: removal passes the key as it is then, not as it was when the
  // handler was added.
  std::string eventKey;
  virtual void AddListener() = 0;
  virtual void RemoveListener() = 0;
};

// The generic registration: a handler of event class T under eventKey.
template <class T>
class InputEventRegisterInfoOf : public InputEventRegisterInfo {
 public:
  // Passed to both adding and removing, so replacing it in between would ask InputManager to
  // remove a different handler.
  InputEventHandle<T> callBack;
  void AddListener() override { InputManager::AddListener<T>(eventKey, callBack); }
  void RemoveListener() override { InputManager::RemoveListener<T>(eventKey, callBack); }

 protected:
  // Takes the handler off InputManager, runs `detach`, forgets the handler and returns this object to the
  // pool of its class.
  template <class Self, class F>
  void RemoveAndRecycle(F&& detach) {
    // Qualified on purpose: a virtual call would land in the derived RemoveListener, which calls
    // this function again and would recurse without end.
    InputEventRegisterInfoOf::RemoveListener();
    // Runs while the object is still private to its holder, so the derived class can detach from
    // its control and clear its own fields before the pool can hand the object out.
    detach();
    callBack = nullptr;
    eventKey.clear();
    // Has to come last, because the pool may give the object to a new owner from here on. Self
    // must be the object's real class, as the cast is unchecked and also selects the pool.
    HeapObjectPool<Self>::PutObject(std::static_pointer_cast<Self>(shared_from_this()));
  }
};

class InputButtonClickRegisterInfo final : public InputEventRegisterInfoOf<InputUIOnClickEvent> {
 public:
  // Looked up again at each use and tested for null, so the registration may outlive the button.
  engine::Handle<engine::Button> m_button;
  // Has to be set before AddListener, which passes it to the button.
  std::function<void()> m_OnClick;
  void AddListener() override;
  void RemoveListener() override;

 private:
  // The id the button gave on attaching; 0 means not attached.
  int listenerId_ = 0;
};

class InputlongPressRegisterInfo final : public InputEventRegisterInfoOf<InputUILongPressEvent> {
 public:
  engine::Handle<LongPressAcceptor> m_LongPressComp;
  // The argument is the press type reported by the acceptor.
  std::function<void(InputUIEventType)> m_OnLongPress;
  void AddListener() override;
  void RemoveListener() override;

 private:
  // 0 while no long-press listener is attached, as for the button.
  int listenerId_ = 0;
};

// The three drag registrations: which of the acceptor's callbacks carries the action.
enum class DragCallbackKind { BeginDrag, Drag, EndDrag };

// One class for the three kinds: T fixes the event class and its handler, Kind the acceptor
// callback. Nothing ties the two together here, so the aliases below keep them matched, for
// example InputUIOnBeginDragEvent with BeginDrag.
template <class T, DragCallbackKind Kind>
class InputDragRegisterInfoOf final : public InputEventRegisterInfoOf<T> {
 public:
  engine::Handle<DragAcceptor> m_DragComp;
  // Holds the action for whichever kind this is, begin and end included.
  std::function<void(engine::PointerEventData&)> m_OnDrag;
  void AddListener() override {
    InputEventRegisterInfoOf<T>::AddListener();
    // Event is the static helper below, not an event class; it yields the acceptor's callback list
    // for this Kind.
    if (DragAcceptor* comp = m_DragComp.get()) listenerId_ = Event(*comp).AddListener(m_OnDrag);
  }
  void RemoveListener() override {
    // The base depends on T, so `this->template` is needed for the compiler to find the member
    // template.
    this->template RemoveAndRecycle<InputDragRegisterInfoOf>([this] {
      if (DragAcceptor* comp = m_DragComp.get(); comp && listenerId_) Event(*comp).RemoveListener(listenerId_);
      listenerId_ = 0;
      m_DragComp.reset();
      m_OnDrag = nullptr;
    });
  }

 private:
  // Returns a reference so that adding and removing work on the acceptor's own list. A new
  // DragCallbackKind needs its own branch, or control would run off the end without a return
  // value.
  static engine::WidgetEvent<engine::PointerEventData&>& Event(DragAcceptor& comp) {
    if constexpr (Kind == DragCallbackKind::BeginDrag) return comp.onBeginDrag;
    if constexpr (Kind == DragCallbackKind::Drag) return comp.onDrag;
    if constexpr (Kind == DragCallbackKind::EndDrag) return comp.onEndDrag;
  }
  int listenerId_ = 0;
};

using InputDragRegisterInfo = InputDragRegisterInfoOf<InputUIOnDragEvent, DragCallbackKind::Drag>;
using InputBeginDragRegisterInfo = InputDragRegisterInfoOf<InputUIOnBeginDragEvent, DragCallbackKind::BeginDrag>;
using InputEndDragRegisterInfo = InputDragRegisterInfoOf<InputUIOnEndDragEvent, DragCallbackKind::EndDrag>;

// A scroll registration has no control; it is registered with InputManager when it is made.
class InputScrollRegisterInfo final : public InputEventRegisterInfoOf<InputUIOnScrollEvent> {
 public:
  // With no control to detach, the step between removing the handler and recycling is empty.
  void RemoveListener() override {
    RemoveAndRecycle<InputScrollRegisterInfo>([] {});
  }
};

class IInputProxyBase {
 public:
  // While false, every UI event is dropped instead of dispatched. True at start.
  static bool IsActive() { return !EngineLocal<State>().inactive; }
  // Stored negated, so a newly created State already means active.
  static void SetIsActive(bool on) { EngineLocal<State>().inactive = !on; }

 private:
  // Kept through EngineLocal, so switching input off in one engine leaves others alone.
  struct State {
    bool inactive = false;
  };
};

// Static builders paired with the dispatch functions their actions call. IsActive comes from the
// base, so one switch covers all of them.
class InputUIEventProxy : public IInputProxyBase {
 public:
  // Builders keep a handle to the control and take no ownership of it.
  static std::shared_ptr<InputButtonClickRegisterInfo> GetOnClickListener(
      engine::Button& button, const std::string& UIName, const std::string& ComponentName, const std::string& parm,
      const InputEventHandle<InputUIOnClickEvent>& callback);
  static std::shared_ptr<InputlongPressRegisterInfo> GetLongPressListener(
      LongPressAcceptor& acceptor, const std::string& UIName, const std::string& ComponentName, const std::string& parm,
      const InputEventHandle<InputUILongPressEvent>& callback);
  static std::shared_ptr<InputDragRegisterInfo> GetOnDragListener(DragAcceptor& acceptor, const std::string& UIName,
                                                                  const std::string& ComponentName,
                                                                  const std::string& parm,
                                                                  const InputEventHandle<InputUIOnDragEvent>& callback);
  static std::shared_ptr<InputBeginDragRegisterInfo> GetOnBeginDragListener(
      DragAcceptor& acceptor, const std::string& UIName, const std::string& ComponentName, const std::string& parm,
      const InputEventHandle<InputUIOnBeginDragEvent>& callback);
  static std::shared_ptr<InputEndDragRegisterInfo> GetOnEndDragListener(
      DragAcceptor& acceptor, const std::string& UIName, const std::string& ComponentName, const std::string& parm,
      const InputEventHandle<InputUIOnEndDragEvent>& callback);
  // Takes no parm and no control; the returned registration is already live.
  static std::shared_ptr<InputScrollRegisterInfo> GetOnScrollListener(
      const std::string& UIName, const std::string& ComponentName,
      const InputEventHandle<InputUIOnScrollEvent>& callback);

  // The Dispatch functions return without any effect while IsActive is false, so a caller can't
  // tell from them whether a handler ran.
  static void DispatchOnClickEvent(const std::string& UIName, const std::string& ComponentName,
                                   const std::string& parm);
  static void DispatchLongPressEvent(const std::string& UIName, const std::string& ComponentName,
                                     const std::string& parm, InputUIEventType type);
  static void DispatchScrollEvent(const std::string& UIName, const std::string& ComponentName, const std::string& parm,
                                  engine::Vec2 position);
  static void DispatchDragEvent(const std::string& UIName, const std::string& ComponentName, const std::string& parm,
                                const engine::PointerEventData& data);
  static void DispatchBeginDragEvent(const std::string& UIName, const std::string& ComponentName,
                                     const std::string& parm, const engine::PointerEventData& data);
  static void DispatchEndDragEvent(const std::string& UIName, const std::string& ComponentName, const std::string& parm,
                                   const engine::PointerEventData& data);
};
