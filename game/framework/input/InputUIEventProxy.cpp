/*
 * Turns callbacks of UI controls into keyed input events. A builder takes a registration from its
 * pool and fills in the key, the handler, the control and an action that remembers the three name
 * parts the key was made from. Once the registration's AddListener has run, a firing control calls
 * that action, which goes through one of the Dispatch functions to InputManager. Scroll is the
 * exception: its builder registers the handler at once and attaches no action.
 */
#include "game/framework/input/InputUIEventProxy.h"

namespace {

// Common builder of the three drag registrations. Info decides which acceptor callback is hooked
// and Event supplies the key, but the type of `dispatch` is the same for all three kinds, so the
// compiler won't notice a function of the wrong kind; callers must keep the three in step.
template <class Info, class Event, class Acceptor, class Handler>
std::shared_ptr<Info> MakeDrag(Acceptor& acceptor, const std::string& UIName, const std::string& ComponentName,
                               const std::string& parm, const Handler& callback,
                               void (*dispatch)(const std::string&, const std::string&, const std::string&,
                                                const engine::PointerEventData&)) {
  auto info = HeapObjectPool<Info>::GetObject();
  info->eventKey = Event::GetEventKey(UIName, ComponentName, parm);
  info->callBack = callback;
  info->m_DragComp = &acceptor;
  // The strings are captured by value because the action runs long after the builder's reference
  // parameters have gone.
  info->m_OnDrag = [UIName, ComponentName, parm, dispatch](engine::PointerEventData& data) {
    dispatch(UIName, ComponentName, parm, data);
  };
  return info;
}

// Shared body of the three drag dispatchers. It copies position and delta out of the pointer data,
// so the event itself doesn't refer back to `data`.
template <class Event>
void DispatchDragKind(const std::string& UIName, const std::string& ComponentName, const std::string& parm,
                      const engine::PointerEventData& data) {
  // Tested when the control fires, not when it is registered: listeners stay attached while input
  // is inactive, and switching it on again needs no new registration.
  if (!IInputProxyBase::IsActive()) return;
  Event e;
  e.Reset();
  e.Fill(UIName, ComponentName, parm);
  e.m_dragPosition = data.position;
  e.m_delta = data.delta;
  InputManager::Dispatch(e);
}

}  // namespace

void InputButtonClickRegisterInfo::AddListener() {
  // The qualified name calls the base version directly; an unqualified call would re-enter this
  // override without end.
  InputEventRegisterInfoOf::AddListener();
  // Without a live button the handler is still registered under its key, so code that dispatches
  // the event directly can reach it. In a fresh registration listenerId_ then stays 0, which tells
  // RemoveListener there is nothing to detach.
  if (engine::Button* button = m_button.get()) listenerId_ = button->onClick.AddListener(m_OnClick);
}

void InputButtonClickRegisterInfo::RemoveListener() {
  RemoveAndRecycle<InputButtonClickRegisterInfo>([this] {
    // The button may have gone before the registration. Only the detaching is skipped then; the
    // fields below are cleared either way, so the pooled object carries nothing into its next use.
    if (engine::Button* button = m_button.get(); button && listenerId_) button->onClick.RemoveListener(listenerId_);
    listenerId_ = 0;
    m_button.reset();
    m_OnClick = nullptr;
  });
}

// Same order as for the button: handler first, then the component. The action receives the press
// type from the acceptor each time it fires.
void InputlongPressRegisterInfo::AddListener() {
  InputEventRegisterInfoOf::AddListener();
  if (LongPressAcceptor* comp = m_LongPressComp.get()) listenerId_ = comp->OnLongPress.AddListener(m_OnLongPress);
}

void InputlongPressRegisterInfo::RemoveListener() {
  RemoveAndRecycle<InputlongPressRegisterInfo>([this] {
    // Needs both a live component and a nonzero id, since either half can be missing.
    if (LongPressAcceptor* comp = m_LongPressComp.get(); comp && listenerId_)
      comp->OnLongPress.RemoveListener(listenerId_);
    listenerId_ = 0;
    m_LongPressComp.reset();
    m_OnLongPress = nullptr;
  });
}

// The result does nothing until its AddListener is called; up to then neither the button nor
// InputManager knows about it.
std::shared_ptr<InputButtonClickRegisterInfo> InputUIEventProxy::GetOnClickListener(
    engine::Button& button, const std::string& UIName, const std::string& ComponentName, const std::string& parm,
    const InputEventHandle<InputUIOnClickEvent>& callback) {
  auto info = HeapObjectPool<InputButtonClickRegisterInfo>::GetObject();
  info->eventKey = InputUIOnClickEvent::GetEventKey(UIName, ComponentName, parm);
  info->callBack = callback;
  info->m_button = &button;
  info->m_OnClick = [UIName, ComponentName, parm] { DispatchOnClickEvent(UIName, ComponentName, parm); };
  return info;
}

std::shared_ptr<InputlongPressRegisterInfo> InputUIEventProxy::GetLongPressListener(
    LongPressAcceptor& acceptor, const std::string& UIName, const std::string& ComponentName, const std::string& parm,
    const InputEventHandle<InputUILongPressEvent>& callback) {
  auto info = HeapObjectPool<InputlongPressRegisterInfo>::GetObject();
  info->eventKey = InputUILongPressEvent::GetEventKey(UIName, ComponentName, parm);
  info->callBack = callback;
  info->m_LongPressComp = &acceptor;
  // The name parts are fixed here, while `type` arrives with each firing and is passed through to
  // the event.
  info->m_OnLongPress = [UIName, ComponentName, parm](InputUIEventType type) {
    DispatchLongPressEvent(UIName, ComponentName, parm, type);
  };
  return info;
}

// The Info class, the event class and the dispatch function all name the Drag kind; the two
// builders below do the same for BeginDrag and EndDrag.
std::shared_ptr<InputDragRegisterInfo> InputUIEventProxy::GetOnDragListener(
    DragAcceptor& acceptor, const std::string& UIName, const std::string& ComponentName, const std::string& parm,
    const InputEventHandle<InputUIOnDragEvent>& callback) {
  return MakeDrag<InputDragRegisterInfo, InputUIOnDragEvent>(acceptor, UIName, ComponentName, parm, callback,
                                                             &DispatchDragEvent);
}

std::shared_ptr<InputBeginDragRegisterInfo> InputUIEventProxy::GetOnBeginDragListener(
    DragAcceptor& acceptor, const std::string& UIName, const std::string& ComponentName, const std::string& parm,
    const InputEventHandle<InputUIOnBeginDragEvent>& callback) {
  return MakeDrag<InputBeginDragRegisterInfo, InputUIOnBeginDragEvent>(acceptor, UIName, ComponentName, parm, callback,
                                                                       &DispatchBeginDragEvent);
}

std::shared_ptr<InputEndDragRegisterInfo> InputUIEventProxy::GetOnEndDragListener(
    DragAcceptor& acceptor, const std::string& UIName, const std::string& ComponentName, const std::string& parm,
    const InputEventHandle<InputUIOnEndDragEvent>& callback) {
  return MakeDrag<InputEndDragRegisterInfo, InputUIOnEndDragEvent>(acceptor, UIName, ComponentName, parm, callback,
                                                                   &DispatchEndDragEvent);
}

std::shared_ptr<InputScrollRegisterInfo> InputUIEventProxy::GetOnScrollListener(
    const std::string& UIName, const std::string& ComponentName,
    const InputEventHandle<InputUIOnScrollEvent>& callback) {
  auto info = HeapObjectPool<InputScrollRegisterInfo>::GetObject();
  info->eventKey = InputUIOnScrollEvent::GetEventKey(UIName, ComponentName, "");
  info->callBack = callback;
  // Registration happens here, so the caller needs only RemoveListener later. The inherited
  // AddListener would hand the same handler to InputManager again.
  InputManager::AddListener<InputUIOnScrollEvent>(info->eventKey, callback);
  return info;
}

// Also callable directly, to raise a click without a button. The event lives on this stack frame
// and is passed by reference, so a listener must not keep a pointer to it.
void InputUIEventProxy::DispatchOnClickEvent(const std::string& UIName, const std::string& ComponentName,
                                             const std::string& parm) {
  if (!IsActive()) return;
  InputUIOnClickEvent e;
  e.Reset();
  e.Fill(UIName, ComponentName, parm);
  InputManager::Dispatch(e);
}

void InputUIEventProxy::DispatchLongPressEvent(const std::string& UIName, const std::string& ComponentName,
                                               const std::string& parm, InputUIEventType type) {
  if (!IsActive()) return;
  InputUILongPressEvent e;
  e.Reset();
  e.Fill(UIName, ComponentName, parm);
  e.m_type = type;
  InputManager::Dispatch(e);
}

// No scroll registration attaches an action, so the code that notices the scrolling has to call
// this itself.
void InputUIEventProxy::DispatchScrollEvent(const std::string& UIName, const std::string& ComponentName,
                                            const std::string& parm, engine::Vec2 position) {
  if (!IsActive()) return;
  InputUIOnScrollEvent e;
  e.Reset();
  e.Fill(UIName, ComponentName, parm);
  e.m_pos = position;
  InputManager::Dispatch(e);
}

// MakeDrag stores the address of this function and of its two siblings below, so their parameter
// lists must stay identical to its function pointer type.
void InputUIEventProxy::DispatchDragEvent(const std::string& UIName, const std::string& ComponentName,
                                          const std::string& parm, const engine::PointerEventData& data) {
  DispatchDragKind<InputUIOnDragEvent>(UIName, ComponentName, parm, data);
}

void InputUIEventProxy::DispatchBeginDragEvent(const std::string& UIName, const std::string& ComponentName,
                                               const std::string& parm, const engine::PointerEventData& data) {
  DispatchDragKind<InputUIOnBeginDragEvent>(UIName, ComponentName, parm, data);
}

void InputUIEventProxy::DispatchEndDragEvent(const std::string& UIName, const std::string& ComponentName,
                                             const std::string& parm, const engine::PointerEventData& data) {
  DispatchDragKind<InputUIOnEndDragEvent>(UIName, ComponentName, parm, data);
}
