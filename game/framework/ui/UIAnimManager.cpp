/*
 * Takes a window through entering, pausing or exiting in the same three steps. A Start method
 * announces the phase and runs the window's own animation as a sequence on this component. The
 * animation receives a completion from Bind and is expected to call it at its end. The matching
 * End method then announces completion, calls the window's hook, sets windowStatus and runs the
 * caller's callback, in that order.
 */
#include "game/framework/ui/UIAnimManager.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/Log.h"
#include "engine/Sequence.h"
#include "game/framework/ui/UISystemEvent.h"

namespace {

// Runs the steps of one completion and stops at the first exception. If the window's hook throws,
// for example, windowStatus keeps its old value and the caller's callback is not run; the error is
// logged and does not reach the animation.
template <class F>
void Completion(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

// The completion handed to an animation: forwards to the runner while it lives.
UIAnimCallBack Bind(UIAnimManager& mgr,
                    void (UIAnimManager::*end)(UIWindowBase&, const UICallBack&, const ObjectArray&)) {
  engine::Handle<UIAnimManager> self(&mgr);
  return [self, end](UIWindowBase& w, const UICallBack& cb, const ObjectArray& objs) {
    if (UIAnimManager* m = self.get()) (m->*end)(w, cb, objs);
  };
}

}  // namespace

void UIAnimManager::StartEnterAnim(UIWindowBase& UIbase, UICallBack callBack, ObjectArray objs) {
  // Listeners hear of the start before the window is shown. They get an empty argument list; objs
  // goes only to the callback.
  UISystemEvent::Dispatch(&UIbase, UIEvent::OnStartEnterAnim, {});
  UIbase.Show();
  engine::StartSequence(
      *this, UIbase.EnterAnim(Bind(*this, &UIAnimManager::EndEnterAnim), std::move(callBack), std::move(objs)),
      UIbase.AnimSequenceTag());
}

void UIAnimManager::EndEnterAnim(UIWindowBase& UIbase, const UICallBack& callBack, const ObjectArray& objs) {
  Completion([&] {
    UISystemEvent::Dispatch(&UIbase, UIEvent::OnCompleteEnterAnim, {});
    UIbase.OnCompleteEnterAnim();
    // The status is set before the callback, so the callback already sees the window as Open.
    UIbase.windowStatus = UIWindowBase::WindowStatus::Open;
    if (callBack) callBack(UIbase, objs);
  });
}

void UIAnimManager::StartPauseAnim(UIWindowBase& UIbase, UICallBack callBack, ObjectArray objs) {
  UISystemEvent::Dispatch(&UIbase, UIEvent::OnStartPauseAnim, {});
  engine::StartSequence(
      *this, UIbase.PauserAnim(Bind(*this, &UIAnimManager::EndPauserAnim), std::move(callBack), std::move(objs)),
      UIbase.AnimSequenceTag());
}

void UIAnimManager::EndPauserAnim(UIWindowBase& UIbase, const UICallBack& callBack, const ObjectArray& objs) {
  Completion([&] {
    UISystemEvent::Dispatch(&UIbase, UIEvent::OnCompletePauseAnim, {});
    UIbase.OnCompletePauserAnim();
    UIbase.windowStatus = UIWindowBase::WindowStatus::Pause;
    if (callBack) callBack(UIbase, objs);
  });
}

void UIAnimManager::StartExitAnim(UIWindowBase& UIbase, UICallBack callBack, ObjectArray objs, Finish finish) {
  UISystemEvent::Dispatch(&UIbase, UIEvent::OnStartExitAnim, {});
  UIAnimCallBack complete = Bind(*this, &UIAnimManager::EndExitAnim);
  if (finish) {
    // The finishing step runs once, even when the completion before it failed: a window whose close never
    // finished would stay on its stack and out of both window sets.
    auto pending = std::make_shared<Finish>(std::move(finish));
    // The new completion wraps the old one, which is captured by copy. Copies of a std::function
    // copy their captures, so the finishing step sits behind a shared pointer: whichever copy runs
    // first empties it, and later calls find nothing to run.
    complete = [complete, pending](UIWindowBase& w, const UICallBack& cb, const ObjectArray& o) {
      complete(w, cb, o);
      if (Finish f = std::exchange(*pending, {})) f(w, o);
    };
  }
  engine::StartSequence(*this, UIbase.ExitAnim(std::move(complete), std::move(callBack), std::move(objs)),
                        UIbase.AnimSequenceTag());
}

void UIAnimManager::EndExitAnim(UIWindowBase& UIbase, const UICallBack& callBack, const ObjectArray& objs) {
  // A failure here is caught inside Completion, which lets the wrapper made in StartExitAnim go on
  // to its finishing step.
  Completion([&] {
    UISystemEvent::Dispatch(&UIbase, UIEvent::OnCompleteExitAnim, {});
    UIbase.OnCompleteExitAnim();
    UIbase.windowStatus = UIWindowBase::WindowStatus::Close;
    if (callBack) callBack(UIbase, objs);
  });
}
