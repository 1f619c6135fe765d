#pragma once
// The base of every window: its layer, camera key and status, the life-cycle hooks the window manager calls
// (UIManager), the default enter, pause and exit animations, refresh on global events, and slide helpers.
//
// The manager alone writes windowStatus and calls the hooks, in a fixed order:
//   first opening  OnInit (through Init), then the window waits hidden;
//   every opening  OnOpen, then EnterAnim; on its completion OnCompleteEnterAnim, status Open, the callback;
//   covered        PauserAnim (when another window opens above it on its layer), OnCompletePauserAnim;
//   uncovered      EnterAnim again (no OnOpen) when the window above closes with its animation;
//   closing        RemoveAllListener, ExitAnim, OnCompleteExitAnim, the callback, OnClose, then hidden.
// A window registers its listeners in OnOpen: every close removes them.
//
// The three animations return a timed sequence that the manager's animation runner starts, so it keeps
// running while the window's own object is inactive. An override either starts the base animation (as its
// own sequence or inline) and then does its own work, or does its own work and calls animComplete(window,
// callBack, objs) exactly once when it is done.

#include <functional>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/core/ObjectArray.h"
#include "game/framework/ui/UIBase.h"
#include "game/framework/ui/UIType.h"

class UIWindowBase;

// The callback a caller passes to open and close a window.
using UICallBack = std::function<void(UIWindowBase& window, const ObjectArray& objs)>;
// The completion an animation must call when it is done.
using UIAnimCallBack = std::function<void(UIWindowBase& window, const UICallBack& callBack, const ObjectArray& objs)>;

class UIWindowBase : public UIBase {
 public:
  enum class WindowStatus { Create = 0, Open = 1, Close = 2, OpenAnim = 3, CloseAnim = 4, Pause = 5, Hide = 6 };

  // Template data.
  std::string cameraKey;  // empty: the first UI camera
  UIType m_UIType = UIType::Normal;
  // Written by the window manager and its animation runner only.
  WindowStatus windowStatus = WindowStatus::Create;
  engine::Handle<engine::GameObject> m_bgMask;
  // The content root that the default enter animation scales.
  engine::Handle<engine::GameObject> m_uiRoot;

  // --- virtual operations (after UIBase's OnInit, OnUIDestroy), in slot order ---
  // Removes the element's registrations, then the window's refresh events.
  void RemoveAllListener() override;
  virtual void OnOpen() {}
  virtual void OnClose() {}
  virtual void OnHide() {}
  virtual void OnShow() {}
  virtual void OnRefresh() {}
  // A short scale pulse of m_uiRoot; calls OnShow and the completion at once.
  virtual engine::Sequence EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs);
  // Closes this window with its exit animation.
  virtual void OnClickClose();
  // The button sound, then OnClickClose.
  virtual void OnClickNull();
  virtual void OnCompleteEnterAnim() {}
  // Calls the completion, then hides the window.
  virtual engine::Sequence PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs);
  virtual void OnCompletePauserAnim() {}
  // Calls the completion; the close hides the window afterwards.
  virtual engine::Sequence ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs);
  virtual void OnCompleteExitAnim() {}
  virtual void Show();
  virtual void Hide();

  // Dispatches the window event OnRefresh, then calls OnRefresh; the arguments are not passed on.
  void Refresh(const ObjectArray& args);
  using UIBase::AddEventListener;
  // Makes the global event refresh this window (once per event).
  void AddEventListener(EventKey l_Event);

  // Slides of a named child's anchored position, relative to its home position (the one recorded when the
  // object table was built). They return at once.
  void MoveInByUp(std::string_view name, float time);
  void MoveInByDown(std::string_view name, float time);
  void MoveInByLeft(std::string_view name, float time);
  void MoveInByRigth(std::string_view name, float time);
  void MoveOutByUp(std::string_view name, float time);
  void MoveOutByDown(std::string_view name, float time);
  void MoveOutByLeft(std::string_view name, float time);
  // The only slide that hides the window when it ends.
  void MoveOutByRigth(std::string_view name, float time);

  // The tag of the animation sequences the runner starts for this window.
  std::string AnimSequenceTag() const;

  void OnDestroy() override;

 private:
  EventHandle RefreshHandle();
  void RemoveRefreshEvents();
};
