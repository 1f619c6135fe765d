/*
 * Shows the blocking overlay with its turning spinner and keeps callers from stacking it.
 * OpenOrRestart and CloseIfOnTop both rely on IsOnTop, which looks only at the top window of the
 * TopBar layer. The template must therefore put the window on that layer.
 */
#include "game/meta/ShopLoadingWindow.h"

#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIStackManager.h"

void ShopLoadingWindow::OnOpen() {
  engine::GameObject* spinner = loading.get();
  if (!spinner) return;
  engine::Transform& t = spinner->transform();
  // OnOpen also runs on an overlay already open, so the old tween is ended first; otherwise two
  // would drive the same rotation.
  engine::KillTweens(t);
  t.SetLocalRotationZ(0);
  // Incremental loops go on from where the last one ended: 0 to -30, then -30 to -60. Twelve steps
  // of 0.1 s make a full turn in 1.2 s, and linear easing keeps the speed even across steps.
  engine::TweenLocalRotationZ(t, kStepDegrees, kStepSeconds)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental);
}

void ShopLoadingWindow::OpenOrRestart() {
  if (!IsOnTop()) {
    UIManager::OpenUIWindow<ShopLoadingWindow>();
    return;
  }
  UIWindowBase* top = UIManager::UIStackManager().GetLastUI(UIType::TopBar);
  // Calling OnOpen directly restarts the spinner without adding a window to the layer.
  if (auto* overlay = dynamic_cast<ShopLoadingWindow*>(top)) overlay->OnOpen();
}

bool ShopLoadingWindow::IsOnTop() {
  UIWindowBase* top = UIManager::UIStackManager().GetLastUI(UIType::TopBar);
  return top && top->UIName() == "ShopLoadingWindow";
}

void ShopLoadingWindow::CloseIfOnTop() {
  if (IsOnTop()) UIManager::CloseUIWindow(*UIManager::UIStackManager().GetLastUI(UIType::TopBar));
}

void RegisterShopLoadingWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/ShopLoadingWindow/ShopLoadingWindow",
      [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("ShopLoadingWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        // Full screen and hit by the pointer: nothing below takes a tap meanwhile.
        obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.5f});
        ShopLoadingWindow& window = obj.AddComponent<ShopLoadingWindow>();
        window.m_UIType = UIType::TopBar;
        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {160, 160});
        engine::GameObject& spinner = templates::Panel(eng, content.transform(), "loading", {0, 0}, {120, 120});
        spinner.AddComponent<engine::Image>();
        window.loading = &spinner;
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &spinner};
        return obj;
      });
}
