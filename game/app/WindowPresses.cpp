#include "game/app/WindowPresses.h"

#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/meta/ADSWindow.h"
#include "game/meta/SigninWindow.h"
#include "game/meta/TreasureChestWindow.h"
#include "game/sdk/AdsSdkMgr.h"

namespace {

// The button a member of window W refers to.
template <class W, engine::Handle<engine::GameObject> W::*member>
engine::GameObject* Member(UIWindowBase& window) {
  auto* w = dynamic_cast<W*>(&window);
  return w ? (w->*member).get() : nullptr;
}

// The button at a path below the window's object.
template <const char* path>
engine::GameObject* Child(UIWindowBase& window) {
  engine::Transform* t = window.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

constexpr char kClose[] = "Content/Btn_Close";
constexpr char kStart[] = "Content/Btn_Start";

// The free-reward window's button of the step on offer.
engine::GameObject* ShownFreeButton(UIWindowBase& window) {
  auto* w = dynamic_cast<ADSWindow*>(&window);
  if (!w) return nullptr;
  for (const auto* b : {&w->freeBtn1, &w->freeBtn2, &w->freeBtn3})
    if (*b && (*b)->activeInHierarchy()) return b->get();
  return nullptr;
}

// The chest window while its cards fly, its end runs or the offer's video plays: the next button is still to
// show.
bool ChestBusy(UIWindowBase& window) {
  auto* w = dynamic_cast<TreasureChestWindow*>(&window);
  if (!w) return false;
  const AdsSdkMgr* ads = AdsSdkMgr::Instance();
  return (w->clickOpen && !w->playEnd) || w->isShowEnd || (w->isADEnd && ads && ads->IsPlayingVideo());
}

}  // namespace

const std::vector<WindowPress>& WindowPresses() {
  static const std::vector<WindowPress> table = {
      {"SigninWindow", "OnClickSignin", &Member<SigninWindow, &SigninWindow::MainBtn>},
      {"SigninWindow", "OnClickAD", &Member<SigninWindow, &SigninWindow::ADBtn>},
      {"SigninWindow", "OnClickClose", &Child<kClose>},
      {"ADSWindow", "OnClickFreeADS", &ShownFreeButton},
      {"ADSWindow", "OnClickClose", &Child<kClose>},
      {"TreasureChestWindow", "OnClickOpen", &Member<TreasureChestWindow, &TreasureChestWindow::clickBtn>, &ChestBusy},
      {"TreasureChestWindow", "OnClickTopClose", &Member<TreasureChestWindow, &TreasureChestWindow::topCloseBtn>,
       &ChestBusy},
      {"TreasureChestWindow", "OnClickADOpen", &Member<TreasureChestWindow, &TreasureChestWindow::clickADBtn>,
       &ChestBusy},
      {"PlayWindow", "OnClickStart", &Child<kStart>},
  };
  return table;
}

const WindowPress* FindWindowPress(std::string_view name) {
  for (const WindowPress& p : WindowPresses())
    if (p.Name() == name) return &p;
  return nullptr;
}

PressResult TapWindowPress(const WindowPress& press) {
  UIWindowBase* window = UIManager::GetUI(press.window);
  if (!window || window->windowStatus != UIWindowBase::WindowStatus::Open) return PressResult::Waiting;
  // GameUI windows have no stack to be on top of.
  if (window->m_UIType != UIType::GameUI && UIManager::UIStackManager().GetLastUI(window->m_UIType) != window)
    return PressResult::Waiting;
  if (press.busy && press.busy(*window)) return PressResult::Waiting;
  engine::GameObject* button = press.button(*window);
  ButtonAnimation* feel = button && button->activeInHierarchy() ? button->GetComponent<ButtonAnimation>() : nullptr;
  if (!feel) return PressResult::NoButton;
  feel->m_OnClick.Invoke();
  return PressResult::Tapped;
}
