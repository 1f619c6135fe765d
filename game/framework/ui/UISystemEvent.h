#pragma once
// Listeners to the life-cycle events of every window, or of the windows of one name. The game registers
// none; the points of dispatch are part of the window life cycle all the same.

#include <string>
#include <string_view>

#include "game/framework/core/ObjectArray.h"
#include "game/framework/ui/UIWindowBase.h"

enum class UIEvent {
  OnOpen = 0,
  OnClose = 1,
  OnHide = 2,
  OnShow = 3,
  OnInit = 4,
  OnDestroy = 5,
  OnRefresh = 6,
  OnStartEnterAnim = 7,
  OnCompleteEnterAnim = 8,
  OnStartExitAnim = 9,
  OnCompleteExitAnim = 10,
  OnStartPauseAnim = 11,
  OnCompletePauseAnim = 12,
  OnStartRestoreAnim = 13,     // never dispatched
  OnCompleteRestoreAnim = 14,  // never dispatched
};

std::string_view UIEventName(UIEvent e);

class UISystemEvent {
 public:
  // Adds a handler of the event for every window, after those already there. Answers the id that removes it.
  static int RegisterAllUIEvent(UIEvent event, UICallBack callback);
  // Removes that handler; logs an error when nothing is registered for the event.
  static void RemoveAllUIEvent(UIEvent event, int callbackId);
  // Adds a handler of the event for the windows named UIName. Answers its id.
  static int RegisterEvent(const std::string& UIName, UIEvent event, UICallBack callback);
  // Calls the handlers for every window, then those for the window's name, with (window, objs). Each group is
  // guarded on its own: an error is logged and the other group still runs.
  static void Dispatch(UIWindowBase* window, UIEvent event, const ObjectArray& objs);
};
