/*
 * Shared bodies for window animations: three run the base window's enter, pause or exit animation
 * and then wait for the end of the frame, while Immediate plays nothing and reports completion
 * first.
 */
#include "game/meta/WindowAnimForms.h"

namespace windowanim {

engine::Sequence PassEnter(UIWindowBase& window, UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // The qualified call bypasses virtual dispatch, so an override can delegate here without calling
  // itself.
  co_await window.UIWindowBase::EnterAnim(std::move(animComplete), std::move(callBack), std::move(objs));
  co_await engine::EndOfFrame{};
}

engine::Sequence PassPause(UIWindowBase& window, UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  co_await window.UIWindowBase::PauserAnim(std::move(animComplete), std::move(callBack), std::move(objs));
  co_await engine::EndOfFrame{};
}

engine::Sequence PassExit(UIWindowBase& window, UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  co_await window.UIWindowBase::ExitAnim(std::move(animComplete), std::move(callBack), std::move(objs));
  co_await engine::EndOfFrame{};
}

engine::Sequence Immediate(UIWindowBase& window, UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // An empty callback is skipped, and the frame wait still follows.
  if (animComplete) animComplete(window, callBack, objs);
  co_await engine::EndOfFrame{};
}

}  // namespace windowanim
