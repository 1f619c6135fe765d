#include "game/meta/StarChestTipWindow.h"

#include <string>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/language/LanguageManager.h"
#include "game/gamedata/UserData.h"
#include "game/meta/WindowAnimForms.h"

namespace {

std::string FillNumber(std::string text, int n) {
  const std::string num = std::to_string(n);
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + num.size()))
    text.replace(at, 1, num);
  return text;
}

}  // namespace

void StarChestTipWindow::OnOpen() {
  UserData& user = UserData::Instance();
  if (StarChestTip_title) StarChestTip_title->SetText(LanguageManager::GetTextByKey(LanguageENKey::StarChestTip_title));
  if (StarChestTip_btn) StarChestTip_btn->SetText(LanguageManager::GetTextByKey(LanguageENKey::StarChestTip_btn));
  if (StarChestTip_tip)
    StarChestTip_tip->SetText(FillNumber(LanguageManager::GetTextByKey(LanguageENKey::StarChestTip_tip),
                                         user.GetUserStarBoxNeedNum() - user.GetUserStarBox()));
}

engine::Sequence StarChestTipWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassEnter(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence StarChestTipWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassPause(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence StarChestTipWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassExit(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

void RegisterStarChestTipWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/StarChestTipWindow/StarChestTipWindow",
      [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("StarChestTipWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        StarChestTipWindow& window = obj.AddComponent<StarChestTipWindow>();
        engine::Handle<StarChestTipWindow> self(window);
        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 560});
        content.AddComponent<engine::Image>();
        auto text = [&](const char* name, engine::Vec2 pos, engine::Vec2 size, int font) {
          return templates::Label(eng, content.transform(), name, "", pos, size, font).GetComponent<engine::Text>();
        };
        window.StarChestTip_title = text("StarChestTip_title", {0, 220}, {560, 80}, 40);
        window.infoText = text("infoText", {0, 110}, {560, 80}, 30);
        window.StarChestTip_tip = text("StarChestTip_tip", {0, 0}, {560, 160}, 30);
        engine::GameObject& close =
            templates::Button(eng, content.transform(), "Btn_Close", "", {0, -200}, {300, 100}, [self] {
              if (StarChestTipWindow* w = self.get()) w->OnClickNull();
            });
        window.StarChestTip_btn = close.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &close};
        return obj;
      });
}
