/*
 * Remembers, per layer, the order in which windows were opened, so that the top one can be found
 * and closed. The window's own m_UIType picks the stack both when opening and when closing, so it
 * must not change in between. Entries are handles, which lets a destroyed window be recognised and
 * dropped when the top is asked for.
 */
#include "game/framework/ui/UIStackManager.h"

#include <algorithm>
#include <stdexcept>

#include "game/framework/ui/UIWindowBase.h"

UIStackManager::Stack* UIStackManager::StackOf(UIType uiType) {
  switch (uiType) {
    case UIType::Normal:
      return &m_normalStack;
    case UIType::Fixed:
      return &m_fixedStack;
    case UIType::PopUp:
      return &m_popupStack;
    case UIType::TopBar:
      return &m_topBarStack;
    case UIType::GameUI:
      break;
  }
  return nullptr;
}

void UIStackManager::OnUIOpen(UIWindowBase& ui) {
  if (Stack* stack = StackOf(ui.m_UIType)) stack->emplace_back(&ui);
}

void UIStackManager::OnUIClose(UIWindowBase& ui) {
  Stack* stack = StackOf(ui.m_UIType);
  if (!stack) return;
  // The closing window need not be the top, so the whole stack is searched, from the bottom up. A
  // window that is not stacked leaves it unchanged.
  auto it = std::find(stack->begin(), stack->end(), engine::Handle<UIWindowBase>(&ui));
  if (it != stack->end()) stack->erase(it);
}

UIWindowBase* UIStackManager::GetLastUI(UIType uiType) {
  Stack* stack = StackOf(uiType);
  if (!stack) throw std::runtime_error("CloseLastUIWindow does not support GameUI");
  // A window destroyed while stacked is no top.
  while (!stack->empty() && !stack->back()) stack->pop_back();
  return stack->empty() ? nullptr : stack->back().get();
}

void UIStackManager::CloseLastUIWindow(UIType uiType) {
  // Nothing is popped here: the entry stays until OnUIClose is called for the window.
  if (UIWindowBase* top = GetLastUI(uiType)) top->OnClickClose();
}
