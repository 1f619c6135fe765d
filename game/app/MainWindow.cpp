/*
 * Registers the builder of a full-screen window whose one button leads to the map scene. The
 * builder stretches the root over its parent, hangs a 720 x 1280 content panel below it and places
 * the button on that panel.
 */
#include "game/app/MainWindow.h"

#include "engine/Engine.h"
#include "engine/ui/UIRect.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"

void MainWindow::OnClickPlay() { GameEntry::ChangeScene(ApplicationManager::LevelScene); }

void RegisterMainWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/MainWindow/MainWindow", [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("MainWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        MainWindow& window = obj.AddComponent<MainWindow>();
        // The click callback keeps a handle instead of a reference, so a click that comes after
        // the window is destroyed finds null and does nothing.
        engine::Handle<MainWindow> self(window);
        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {720, 1280});
        engine::GameObject& play =
            templates::Button(eng, content.transform(), "Btn_Play", "Play", {0, -400}, {320, 120}, [self] {
              if (MainWindow* w = self.get()) w->OnClickPlay();
            });
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &play};
        return obj;
      });
}
