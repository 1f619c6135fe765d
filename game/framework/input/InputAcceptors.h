#pragma once
// Control components that turn pointer input on a UI element into the long-press and drag reports of the UI
// input layer.

#include "engine/ui/EventSystem.h"
#include "engine/ui/WidgetEvent.h"
#include "game/framework/input/InputEvents.h"

// Reports PressDown on a press, PressUp on the release, and LongPress once per press after the pointer has
// been held for more than LongPressTime seconds of game time.
class LongPressAcceptor : public engine::Component,
                          public engine::PointerDownReceiver,
                          public engine::PointerUpReceiver {
 public:
  float LongPressTime = 1;
  float m_Timer = 0;
  bool isPress = false;
  bool isDispatch = false;
  engine::WidgetEvent<InputUIEventType> OnLongPress;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnUpdate() override;
};

// Passes the begin-drag, drag and end-drag pointer calls on to its callbacks.
class DragAcceptor : public engine::Component,
                     public engine::BeginDragReceiver,
                     public engine::DragReceiver,
                     public engine::EndDragReceiver {
 public:
  engine::WidgetEvent<engine::PointerEventData&> onBeginDrag;
  engine::WidgetEvent<engine::PointerEventData&> onDrag;
  engine::WidgetEvent<engine::PointerEventData&> onEndDrag;

  void OnBeginDrag(engine::PointerEventData& e) override { onBeginDrag.Invoke(e); }
  void OnDrag(engine::PointerEventData& e) override { onDrag.Invoke(e); }
  void OnEndDrag(engine::PointerEventData& e) override { onEndDrag.Invoke(e); }
  bool WantsUpdate() const override { return false; }
};
