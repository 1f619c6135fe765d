/*
 * Shows the player's key count against the number needed and, once enough are in, an open button
 * that leads on to the chest. OnOpen fills the widgets that the registered template built and
 * picks one of two panels. OnUpdate then keeps the time text current and closes the window when
 * the chest ends. The route to the chest runs through the exit: OpenBaoxiang sets isOpen and
 * closes the window, and ExitAnim reads the flag after its delay. A close by any other path leaves
 * the flag false and opens nothing.
 */
#include "game/meta/XianshibaoxiangWindow.h"

#include <string>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"

void XianshibaoxiangWindow::OnOpen() {
  // Cleared on each opening, so that a choice made in an earlier showing cannot make this one's
  // exit open the chest.
  isOpen = false;
  if (Xianshibaoxiang_title)
    Xianshibaoxiang_title->SetText(LanguageManager::GetTextByKey(LanguageENKey::Xianshibaoxiang_title));
  if (Xianshibaoxiang_tip)
    Xianshibaoxiang_tip->SetText(LanguageManager::GetTextByKey(LanguageENKey::Xianshibaoxiang_tip2));
  if (Xianshibaoxiang_tip2)
    Xianshibaoxiang_tip2->SetText(LanguageManager::GetTextByKey(LanguageENKey::Xianshibaoxiang_tip));
  if (Xianshibaoxiang_btn)
    Xianshibaoxiang_btn->SetText(LanguageManager::GetTextByKey(LanguageENKey::Xianshibaoxiang_btn));
  UserData& user = UserData::Instance();
  const int keys = user.GetXianshibaoxiangYaoshiNum();
  const int need = user.GetXianshibaoxiangNeedYaoshiNum();
  // The key count is read only here; OnUpdate does not look at it again, so the choice of panel
  // stands until the next OnOpen.
  const bool full = keys >= need;
  if (FullObj) FullObj->SetActive(full);
  if (UnFullObj) UnFullObj->SetActive(!full);
  // Leaving here also protects the division below: past this point need is greater than keys, so
  // with a key count of zero or more the divisor is at least 1.
  if (full) return;
  // The casts keep the fraction, which integer division would cut to 0: 4 keys of 10 fill 0.4 of
  // the bar and the text reads "4/10".
  if (UnFullProgress) UnFullProgress->SetFillAmount(static_cast<float>(keys) / static_cast<float>(need));
  if (UnFullProgressText) UnFullProgressText->SetText(std::to_string(keys) + "/" + std::to_string(need));
  if (UnFullTime) UnFullTime->SetText(user.GetXianshibaoxiangTime());
}

void XianshibaoxiangWindow::OnUpdate() {
  // The check keeps a window that is on its way out from being closed a second time by the call at
  // the end.
  if (!UIManager::GetIsExits(*this)) return;  // closing already
  UserData& user = UserData::Instance();
  const std::string left = user.GetXianshibaoxiangTime();
  if (UnFullTime) UnFullTime->SetText(left);
  if (!user.GetXianshibaoxiangOpen()) UIManager::CloseUIWindow(*this);
}

void XianshibaoxiangWindow::OpenBaoxiang() {
  if (!UIManager::GetIsExits(*this)) return;
  // Set before the close is requested, because the exit routine decides by this flag whether the
  // chest window follows. The check above makes a second press during the exit do nothing.
  isOpen = true;
  UIManager::CloseUIWindow(*this);
}

engine::Sequence XianshibaoxiangWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // Completion is reported before the wait, so whoever waits for the close is not held up by the
  // delay; only the chest window comes later.
  animComplete(*this, callBack, objs);
  co_await engine::WaitForSeconds(kOpenDelay);
  if (isOpen) UIManager::OpenTreasureChest(3);
}

void RegisterXianshibaoxiangWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/XianshibaoxiangWindow/XianshibaoxiangWindow",
      [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        using engine::GameObject;
        // Anchors from corner to corner with a zero size delta stretch the root over its whole
        // parent, while the content panel keeps a fixed size of 640 by 820.
        GameObject& obj = eng.CreateObject("XianshibaoxiangWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        XianshibaoxiangWindow& window = obj.AddComponent<XianshibaoxiangWindow>();
        // The button callbacks outlive this function, so they capture a handle and test it on each
        // press instead of holding a reference to the window.
        engine::Handle<XianshibaoxiangWindow> self(window);
        GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {640, 820});
        content.AddComponent<engine::Image>();
        // Labels start empty because OnOpen supplies their texts.
        auto text = [&](engine::Transform& under, const char* name, engine::Vec2 pos, engine::Vec2 size, int font) {
          return templates::Label(eng, under, name, "", pos, size, font).GetComponent<engine::Text>();
        };
        window.Xianshibaoxiang_title = text(content.transform(), "Xianshibaoxiang_title", {0, 340}, {580, 80}, 40);
        window.Xianshibaoxiang_tip = text(content.transform(), "Xianshibaoxiang_tip", {0, -120}, {580, 80}, 28);
        window.Xianshibaoxiang_tip2 = text(content.transform(), "Xianshibaoxiang_tip2", {0, -190}, {580, 80}, 28);

        GameObject& unfull = templates::Panel(eng, content.transform(), "UnFullObj", {0, -300}, {580, 140});
        GameObject& bar = templates::Panel(eng, unfull.transform(), "UnFullProgress", {0, 30}, {500, 40});
        engine::Image& fill = bar.AddComponent<engine::Image>();
        // A filled image draws only the part given by its fill amount, which is what lets OnOpen
        // show progress with a single number from 0 to 1.
        fill.SetType(engine::Image::Type::Filled);
        fill.SetFillMethod(engine::Image::FillMethod::Horizontal);
        window.UnFullProgress = &fill;
        window.UnFullProgressText = text(bar.transform(), "UnFullProgressText", {0, 0}, {500, 40}, 26);
        window.UnFullTime = text(unfull.transform(), "UnFullTime", {0, -30}, {500, 40}, 26);

        // Takes the same place and size as the UnFullObj panel; the two would overlap if OnOpen
        // did not activate exactly one of them.
        GameObject& full = templates::Panel(eng, content.transform(), "FullObj", {0, -300}, {580, 140});
        GameObject& open = templates::Button(eng, full.transform(), "Btn_Open", "", {0, 0}, {320, 100}, [self] {
          if (XianshibaoxiangWindow* w = self.get()) w->OpenBaoxiang();
        });
        // The button's caption is its child named "Text", created blank here and filled in OnOpen.
        window.Xianshibaoxiang_btn = open.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        GameObject& close = templates::Button(eng, content.transform(), "Btn_Close", "X", {280, 370}, {80, 80}, [self] {
          if (XianshibaoxiangWindow* w = self.get()) w->OnClickNull();
        });
        window.UnFullObj = &unfull;
        window.FullObj = &full;
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &unfull, &full, &open, &close};
        return obj;
      });
}
