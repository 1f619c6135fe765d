/*
 * Builds the rating prompt's object tree and handles its two buttons. The template adds the window
 * component, stores the info label in its handle and binds each button to a handler; OnOpen later
 * writes the product name into that label. The rate button logs the event, stores the mark and
 * opens the store page, then ends in the same close path as the X button.
 */
#include "game/meta/RateUsWindow.h"

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/meta/SettingWindow.h"
#include "game/sdk/AliyunLog.h"
#include "platform/UrlOpener.h"

void RateUsWindow::OnOpen() {
  if (txt_info) txt_info->SetText("Please rate us if you enjoy " + engine().app().productName + "!");
}

void RateUsWindow::OnClickRateUs() {
  AliyunLog::Instance().EventLog(EMEventType::rateus, EMEventState::receive);
  // The mark is stored before the store page opens, so the tap itself counts, whatever the player
  // does on that page.
  UserData::Instance().SetRateUs();
  platform::OpenURL(SettingWindow::GetRateUsURL());
  // Closing through OnClickClose writes its event line too, so one rating leaves two lines:
  // receive, then close.
  OnClickClose();
}

void RateUsWindow::OnClickClose() {
  AliyunLog::Instance().EventLog(EMEventType::rateus, EMEventState::close);
  UIManager::CloseUIWindow(*this);
}

void RegisterRateUsWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/RateUsWindow/RateUsWindow", [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        using engine::GameObject;
        GameObject& obj = eng.CreateObject("RateUsWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        RateUsWindow& window = obj.AddComponent<RateUsWindow>();
        // The button callbacks keep this handle instead of a reference, so a tap does nothing once
        // the handle yields null.
        engine::Handle<RateUsWindow> self(window);
        GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {600, 560});
        content.AddComponent<engine::Image>();
        GameObject& info = templates::Label(eng, content.transform(), "txt_info", "", {0, 100}, {540, 200}, 34);
        GameObject& rate =
            templates::Button(eng, content.transform(), "Btn_RateUs", "Rate", {0, -160}, {320, 100}, [self] {
              if (RateUsWindow* w = self.get()) w->OnClickRateUs();
            });
        GameObject& close = templates::Button(eng, content.transform(), "Btn_Close", "X", {260, 240}, {80, 80}, [self] {
          if (RateUsWindow* w = self.get()) w->OnClickClose();
        });
        window.txt_info = info.GetComponent<engine::Text>();
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &info, &rate, &close};
        return obj;
      });
}
