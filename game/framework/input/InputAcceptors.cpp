/*
 * Times a press in game time and reports it; the press flag starts and stops the count.
 */
#include "game/framework/input/InputAcceptors.h"

#include "engine/Engine.h"

void LongPressAcceptor::OnPointerDown(engine::PointerEventData&) {
  m_Timer = 0;
  isPress = true;
  isDispatch = false;
  OnLongPress.Invoke(InputUIEventType::PressDown);
}

void LongPressAcceptor::OnPointerUp(engine::PointerEventData&) {
  isPress = false;
  OnLongPress.Invoke(InputUIEventType::PressUp);
}

void LongPressAcceptor::OnUpdate() {
  if (!isPress || isDispatch) return;
  m_Timer += static_cast<float>(engine().clock().deltaTime());
  // Strictly more, so a hold of exactly LongPressTime waits for the next frame.
  if (m_Timer > LongPressTime) {
    isDispatch = true;
    OnLongPress.Invoke(InputUIEventType::LongPress);
  }
}
