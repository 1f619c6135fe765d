#pragma once
// The per-layer window stacks (the last element is the top); GameUI windows have no stack. A component of
// the UI root.

#include <vector>

#include "engine/Object.h"
#include "game/framework/ui/UIType.h"

class UIWindowBase;

class UIStackManager : public engine::Component {
 public:
  using Stack = std::vector<engine::Handle<UIWindowBase>>;

  Stack m_normalStack;
  Stack m_fixedStack;
  Stack m_popupStack;
  Stack m_topBarStack;

  // Pushes the window on its layer's stack (nothing for GameUI).
  void OnUIOpen(UIWindowBase& ui);
  // Removes the window's first occurrence from its layer's stack.
  void OnUIClose(UIWindowBase& ui);
  // The top window of the layer, or null. Throws std::runtime_error for GameUI.
  UIWindowBase* GetLastUI(UIType uiType);
  // OnClickClose of the layer's top window, if any. Throws std::runtime_error for GameUI.
  void CloseLastUIWindow(UIType uiType);

  // The layer's stack; null for GameUI.
  Stack* StackOf(UIType uiType);

  bool WantsUpdate() const override { return false; }
};
