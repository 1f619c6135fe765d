#include "game/meta/LevelChestTipWindow.h"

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

std::string LevelChestTipWindow::InfoText(int level) {
  return "Reach <color=#BA07B6>Level " + std::to_string(level) + "</color> to open the chest!";
}

void LevelChestTipWindow::OnOpen() {
  const int level = UserData::Instance().GetNexMagicBoxLevel();
  if (infoText) infoText->SetText(InfoText(level));
  if (LevelChest_title) LevelChest_title->SetText(LanguageManager::GetTextByKey(LanguageENKey::LevelChest_title));
  if (LevelChest_btn) LevelChest_btn->SetText(LanguageManager::GetTextByKey(LanguageENKey::LevelChest_btn));
  if (LevelChest_tip)
    LevelChest_tip->SetText(FillNumber(LanguageManager::GetTextByKey(LanguageENKey::LevelChest_tip), level));
}

engine::Sequence LevelChestTipWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassEnter(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence LevelChestTipWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassPause(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence LevelChestTipWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassExit(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

void RegisterLevelChestTipWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/LevelChestTipWindow/LevelChestTipWindow",
      [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("LevelChestTipWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        LevelChestTipWindow& window = obj.AddComponent<LevelChestTipWindow>();
        engine::Handle<LevelChestTipWindow> self(window);
        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 560});
        content.AddComponent<engine::Image>();
        auto text = [&](const char* name, engine::Vec2 pos, engine::Vec2 size, int font) {
          return templates::Label(eng, content.transform(), name, "", pos, size, font).GetComponent<engine::Text>();
        };
        window.LevelChest_title = text("LevelChest_title", {0, 220}, {560, 80}, 40);
        window.infoText = text("infoText", {0, 110}, {560, 80}, 30);
        window.LevelChest_tip = text("LevelChest_tip", {0, 0}, {560, 160}, 30);
        engine::GameObject& close =
            templates::Button(eng, content.transform(), "Btn_Close", "", {0, -200}, {300, 100}, [self] {
              if (LevelChestTipWindow* w = self.get()) w->OnClickNull();
            });
        window.LevelChest_btn = close.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &close};
        return obj;
      });
}
