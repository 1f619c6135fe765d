/*
 * Builds a notice with fixed text and one button that dismisses it; the class adds no state of its
 * own. The three animation methods hand their work to the shared windowanim functions, while the
 * registered template creates the objects and fills in the root and object list of the window
 * base.
 */
#include "game/meta/ChampionLevelTipWindow.h"

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/meta/WindowAnimForms.h"

// Not a coroutine: it returns the helper's sequence as it is, so the helper decides when the
// callbacks run. The arguments are moved from and must not be used here after the call. The two
// methods below work the same way.
engine::Sequence ChampionLevelTipWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassEnter(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence ChampionLevelTipWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack,
                                                    ObjectArray objs) {
  return windowanim::PassPause(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence ChampionLevelTipWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassExit(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

void RegisterChampionLevelTipWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/ChampionLevelTipWindow/ChampionLevelTipWindow",
      [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("ChampionLevelTipWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        // Anchors at both corners with no size delta stretch the window over its whole parent;
        // Content keeps its own fixed size.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        ChampionLevelTipWindow& window = obj.AddComponent<ChampionLevelTipWindow>();
        // The button holds a handle, so a click after the window is gone finds null and does
        // nothing.
        engine::Handle<ChampionLevelTipWindow> self(window);
        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {620, 620});
        content.AddComponent<engine::Image>();
        engine::GameObject& title =
            templates::Label(eng, content.transform(), "Text_Title", "Champion!", {0, 230}, {560, 80}, 44);
        engine::GameObject& info = templates::Label(
            eng, content.transform(), "Text_Info",
            "You have passed every level. New levels are on their way: keep playing the champion levels!", {0, 40},
            {560, 240});
        engine::GameObject& close =
            templates::Button(eng, content.transform(), "Btn_Close", "OK", {0, -220}, {300, 100}, [self] {
              if (ChampionLevelTipWindow* w = self.get()) w->OnClickNull();
            });
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &title, &info, &close};
        return obj;
      });
}
