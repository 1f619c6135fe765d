/*
 * Builds the quit confirmation and fills in its texts. The registered template function creates
 * the object tree with blank labels and hands the window its handles, OnOpen then writes the texts
 * at each opening, and the two buttons call back into the window to quit or to close.
 */
#include "game/map/LevelSceneExitGameWindow.h"

#include "engine/Engine.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/language/LanguageManager.h"

void LevelSceneExitGameWindow::OnOpen() {
  // Each handle is checked by itself, so a missing label leaves the other two texts still set.
  if (LevelSceneExitGame_title)
    LevelSceneExitGame_title->SetText(LanguageManager::GetTextByKey(LanguageENKey::LevelSceneExitGame_title));
  if (LevelSceneExitGame_info)
    LevelSceneExitGame_info->SetText(LanguageManager::GetTextByKey(LanguageENKey::LevelSceneExitGame_info));
  if (LevelSceneExitGame_btn)
    LevelSceneExitGame_btn->SetText(LanguageManager::GetTextByKey(LanguageENKey::LevelSceneExitGame_btn));
}

void LevelSceneExitGameWindow::ExitGame() { engine().Quit(); }

void RegisterLevelSceneExitGameWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/LevelSceneExitGameWindow/LevelSceneExitGameWindow",
      [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("LevelSceneExitGameWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        // Corner-to-corner anchors with a zero size delta make the window as large as its parent,
        // while the content panel keeps its fixed 620 by 560.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        LevelSceneExitGameWindow& window = obj.AddComponent<LevelSceneExitGameWindow>();
        window.m_UIType = UIType::Normal;
        // The button callbacks hold this handle instead of a raw pointer, so a click that comes
        // after the window is gone finds null and does nothing.
        engine::Handle<LevelSceneExitGameWindow> self(window);
        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 560});
        content.AddComponent<engine::Image>();
        engine::GameObject& title =
            templates::Label(eng, content.transform(), "Text_Title", "", {0, 200}, {560, 80}, 40);
        engine::GameObject& info = templates::Label(eng, content.transform(), "Text_Info", "", {0, 40}, {560, 200});
        engine::GameObject& leave =
            templates::Button(eng, content.transform(), "Btn_Exit", "", {0, -180}, {300, 100}, [self] {
              if (LevelSceneExitGameWindow* w = self.get()) w->ExitGame();
            });
        engine::GameObject& close =
            templates::Button(eng, content.transform(), "Btn_Close", "X", {270, 240}, {80, 80}, [self] {
              if (LevelSceneExitGameWindow* w = self.get()) w->OnClickClose();
            });
        window.LevelSceneExitGame_title = title.GetComponent<engine::Text>();
        window.LevelSceneExitGame_info = info.GetComponent<engine::Text>();
        // The button's caption is looked up by the child name "Text", and the result is used
        // without a check, so templates::Button has to keep making a child of that name.
        window.LevelSceneExitGame_btn = leave.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &title, &info, &leave, &close};
        return obj;
      });
}
