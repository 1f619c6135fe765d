/*
 * Shows a purchase message with a title, a text and one closing button. The template creates the
 * texts empty and binds them to the window's handles; OnOpen then fills them from LanguageManager.
 */
#include "game/meta/PurchaseWindow.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/language/LanguageManager.h"

void PurchaseWindow::OnOpen() {
  // The texts are fetched at every opening rather than stored in the template, so a reopened
  // window picks up the current language. An empty handle skips its own text only.
  if (engine::Text* t = Purchase_title.get()) t->SetText(LanguageManager::GetTextByKey(LanguageENKey::Purchase_title));
  if (engine::Text* t = Purchase_info.get()) t->SetText(LanguageManager::GetTextByKey(LanguageENKey::Purchase_info));
  if (engine::Text* t = Purchase_btn.get()) t->SetText(LanguageManager::GetTextByKey(LanguageENKey::Purchase_btn));
}

void RegisterPurchaseWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/PurchaseWindow/PurchaseWindow", [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("PurchaseWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        PurchaseWindow& window = obj.AddComponent<PurchaseWindow>();
        window.m_UIType = UIType::Normal;
        // The closing button's callback checks this handle, so a tap after the window is destroyed
        // has no effect.
        engine::Handle<PurchaseWindow> self(window);
        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {600, 500});
        content.AddComponent<engine::Image>();
        engine::GameObject& title =
            templates::Label(eng, content.transform(), "Purchase_title", "", {0, 170}, {540, 80}, 40);
        engine::GameObject& info = templates::Label(eng, content.transform(), "Purchase_info", "", {0, 20}, {540, 180});
        engine::GameObject& close =
            templates::Button(eng, content.transform(), "Btn_Close", "", {0, -170}, {300, 100}, [self] {
              if (PurchaseWindow* w = self.get()) w->OnClickClose();
            });
        window.Purchase_title = title.GetComponent<engine::Text>();
        window.Purchase_info = info.GetComponent<engine::Text>();
        engine::Transform* caption = close.transform().Find("Text");
        // The caption is a child the button makes itself, found by name. If there is none,
        // Purchase_btn stays empty and OnOpen leaves the button without a text.
        if (caption) window.Purchase_btn = caption->gameObject().GetComponent<engine::Text>();
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &title, &info, &close};
        return obj;
      });
}
