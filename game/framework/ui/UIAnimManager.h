#pragma once
// Runs the windows' enter, pause and exit animations and their completions. A component of the UI root,
// which stays active, so an animation goes on while its window's own object is hidden.

#include <functional>

#include "engine/Object.h"
#include "game/framework/core/ObjectArray.h"
#include "game/framework/ui/UIWindowBase.h"

class UIAnimManager : public engine::Component {
 public:
  // Runs after the exit completion, whether or not that completion failed (the close's finishing step).
  using Finish = std::function<void(UIWindowBase& window, const ObjectArray& objs)>;

  void StartEnterAnim(UIWindowBase& UIbase, UICallBack callBack, ObjectArray objs);
  void StartPauseAnim(UIWindowBase& UIbase, UICallBack callBack, ObjectArray objs);
  void StartExitAnim(UIWindowBase& UIbase, UICallBack callBack, ObjectArray objs, Finish finish = {});

  // The completions the animations call. An error in one is logged and ends that completion.
  void EndEnterAnim(UIWindowBase& UIbase, const UICallBack& callBack, const ObjectArray& objs);
  void EndPauserAnim(UIWindowBase& UIbase, const UICallBack& callBack, const ObjectArray& objs);
  void EndExitAnim(UIWindowBase& UIbase, const UICallBack& callBack, const ObjectArray& objs);

  bool WantsUpdate() const override { return false; }
};
