/*
 * Fills and places the notice over the booster slots, and builds its template on top of the plain
 * window template. The builder creates the highlight and the text objects and stores handles to
 * them in the window; OnOpen later writes the texts and sets the highlight's height from the start
 * window's advert gate. The three animation methods all pass their callbacks on to the same
 * immediate form.
 */
#include "game/level/PropUnlock2Window.h"

#include <utility>

#include "engine/ui/Graphic.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/language/LanguageManager.h"
#include "game/level/PlayWindow.h"
#include "game/meta/WindowAnimForms.h"

void PropUnlock2Window::OnOpen() {
  const PlayWindow* start = PlayWindow::Instance();
  // Without a start window the offer counts as absent and the highlight goes to y 0; with one
  // whose isShowAD is true it goes to y 118.
  const bool offer = start && start->isShowAD;
  if (engine::GameObject* mask = maskBG.get()) mask->transform().SetLocalPosition({0, offer ? 118.0f : 0.0f, 0});
  if (engine::Text* t = PropUnlock2_info.get())
    t->SetText(LanguageManager::GetTextByKey(LanguageENKey::PropUnlock2_info));
  if (engine::Text* t = PropUnlock2_btn.get())
    t->SetText(LanguageManager::GetTextByKey(LanguageENKey::PropUnlock2_btn));
}

engine::Sequence PropUnlock2Window::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::Immediate(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

engine::Sequence PropUnlock2Window::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::Immediate(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

engine::Sequence PropUnlock2Window::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::Immediate(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

void RegisterPropUnlock2WindowTemplate(engine::Assets& assets) {
  templates::RegisterPlainWindow<PropUnlock2Window>(assets, "PropUnlock2Window");
  // The plain builder is copied out before the same path is registered again, because the new
  // builder calls it first and then adds to its result. RegisterPlainWindow must therefore run
  // before this lookup, whose result is dereferenced unchecked.
  const engine::TemplateBuilder plain = *assets.FindTemplate("UI/PropUnlock2Window/PropUnlock2Window");
  assets.RegisterTemplate(
      "UI/PropUnlock2Window/PropUnlock2Window",
      [plain](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = plain(eng, parent);
        auto& window = *obj.GetComponent<PropUnlock2Window>();
        // The button keeps a handle, not a reference, so a tap that arrives after the window is
        // gone does nothing.
        engine::Handle<PropUnlock2Window> self(window);
        engine::Transform& content = *obj.transform().Find("Content");
        content.Find("Text_Title")->gameObject().SetActive(false);
        engine::GameObject& mask = templates::Panel(eng, content, "maskBG", {0, 0}, {600, 200});
        mask.AddComponent<engine::Image>().SetColor({1, 1, 1, 0.25f});
        window.maskBG = &mask;
        window.PropUnlock2_info = templates::Label(eng, content, "PropUnlock2_info", "", {0, -180}, {560, 90}, 30)
                                      .GetComponent<engine::Text>();
        engine::GameObject& ok = templates::Button(eng, content, "Btn_Close", "", {0, -300}, {240, 90}, [self] {
          if (PropUnlock2Window* w = self.get()) w->OnClickClose();
        });
        window.PropUnlock2_btn = ok.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        return obj;
      });
}
