/*
 * Plays the window's default animations through the base class, but as separately started
 * sequences. Each override hands all its arguments to the base animation and then waits for one
 * end of frame itself.
 */
#include "game/framework/ui/UIMaskWindow.h"

#include <utility>

// The base animation alone calls animComplete. Calling it here as well would complete the opening
// twice.
engine::Sequence UIMaskWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  engine::StartSequence(*this, UIWindowBase::EnterAnim(std::move(animComplete), std::move(callBack), std::move(objs)));
  co_await engine::EndOfFrame();
}

engine::Sequence UIMaskWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  engine::StartSequence(*this, UIWindowBase::PauserAnim(std::move(animComplete), std::move(callBack), std::move(objs)));
  co_await engine::EndOfFrame();
}

engine::Sequence UIMaskWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  engine::StartSequence(*this, UIWindowBase::ExitAnim(std::move(animComplete), std::move(callBack), std::move(objs)));
  co_await engine::EndOfFrame();
}
