/*
 * Fills the unlock notice from the user record each time it opens, and registers the window's
 * template and large icons. OnOpen picks one booster id from the count of levels passed, and that
 * id selects the sprite, the name, the description and the booster granted, so they agree. The
 * icons have to be registered before the window opens, because OnOpen loads them by the path from
 * IconPath; the template registration sees to that first. The animation methods start the base
 * window's sequences and end on their own a frame later.
 */
#include "game/level/PropUnlockWindow.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/Render.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/language/LanguageManager.h"
#include "game/gamedata/UserData.h"

namespace {

// An empty handle is skipped, so a label absent from the layout does not stop the rest of OnOpen,
// the grant included.
void Write(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->SetText(value);
}

}  // namespace

std::string PropUnlockWindow::IconPath(int id) { return "Prop/target_icon_" + std::to_string(id) + "c"; }

void PropUnlockWindow::OnOpen() {
  UserData& user = UserData::Instance();
  std::string title = LanguageManager::GetTextByKey(LanguageENKey::PropUnlock_title);
  const std::string level = std::to_string(user.GetUserSelectLevel());
  // Puts the selected level in place of each '@'. The search resumes behind the inserted digits:
  // for "Level @" and level 13 the mark is at 6, the text becomes "Level 13", and the next search
  // starts at 8, the end, and finds nothing.
  for (size_t at = title.find('@'); at != std::string::npos; at = title.find('@', at + level.size()))
    title.replace(at, 1, level);
  Write(PropUnlock_title, title);

  const int passed = user.GetUserLevel();
  const int id = passed == 7 ? 4 : passed == 12 ? 5 : 6;
  if (engine::Image* icon = propIcon.get()) icon->SetSprite(engine().assets().LoadSprite(IconPath(id)));
  Write(PropUnlock_info_text, LanguageManager::GetTextByKey(id == 4   ? LanguageENKey::PropUnlock_info_text_4
                                                            : id == 5 ? LanguageENKey::PropUnlock_info_text_5
                                                                      : LanguageENKey::PropUnlock_info_text_6));
  Write(PropUnlock_info_name_text,
        LanguageManager::GetTextByKey(id == 4   ? LanguageENKey::PropUnlock_info_name_text_4
                                      : id == 5 ? LanguageENKey::PropUnlock_info_name_text_5
                                                : LanguageENKey::PropUnlock_info_name_text_6));
  // The counts are tested again because id is 6 for every count other than 7 and 12: with 9 levels
  // passed id is 6, yet nothing may be granted.
  if (passed == 7 || passed == 12 || passed == 17) user.AddUserPropByID(id, kGrant);
}

// The callbacks move into the base sequence, which runs separately, so it is the base that uses
// them. Waiting for this method covers one frame and not the length of the base animation; the
// other two animation methods work the same way.
engine::Sequence PropUnlockWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  engine::StartSequence(*this, UIWindowBase::EnterAnim(std::move(animComplete), std::move(callBack), std::move(objs)));
  co_await engine::EndOfFrame();
}

engine::Sequence PropUnlockWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  engine::StartSequence(*this, UIWindowBase::PauserAnim(std::move(animComplete), std::move(callBack), std::move(objs)));
  co_await engine::EndOfFrame();
}

engine::Sequence PropUnlockWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  engine::StartSequence(*this, UIWindowBase::ExitAnim(std::move(animComplete), std::move(callBack), std::move(objs)));
  co_await engine::EndOfFrame();
}

void RegisterPropUnlockIcons(engine::Assets& assets) {
  for (int id = 4; id <= 6; ++id) {
    const std::string path = PropUnlockWindow::IconPath(id);
    // Until the large icons are drawn they show the reward icon's picture.
    std::shared_ptr<engine::Sprite> picture;
    // A failed load is swallowed on purpose: picture stays null and the block below makes a
    // substitute.
    try {
      picture = assets.LoadSprite("Prop/target_icon_" + std::to_string(id) + "a");
    } catch (const std::exception&) {
    }
    if (!picture) {
      // The substitute texture carries only a path, a name and a size of 200 by 200, matching the
      // propIcon panel. The name is the part behind the last slash, so "Prop/target_icon_4c" gives
      // "target_icon_4c".
      auto tex = std::make_shared<engine::Texture>();
      tex->path = path;
      tex->name = path.substr(path.rfind('/') + 1);
      tex->width = tex->height = 200;
      picture = engine::Sprite::Create(tex, engine::Rect{0, 0, 200, 200}, {0.5f, 0.5f});
    }
    // Whichever picture was found goes under the IconPath name, the one OnOpen asks for.
    assets.RegisterSprite(path, picture);
  }
}

void RegisterPropUnlockWindowTemplate(engine::Assets& assets) {
  RegisterPropUnlockIcons(assets);
  assets.RegisterTemplate(
      "UI/PropUnlockWindow/PropUnlockWindow",
      [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("PropUnlockWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        // Anchors at opposite corners with a zero size delta make the root as large as its parent,
        // so the dark image covers the whole of it.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
        PropUnlockWindow& window = obj.AddComponent<PropUnlockWindow>();
        window.m_UIType = UIType::Normal;
        engine::Handle<PropUnlockWindow> self(window);
        auto text = [](engine::GameObject& o) { return o.GetComponent<engine::Text>(); };
        engine::GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {600, 720});
        content.AddComponent<engine::Image>().SetColor({0.2f, 0.25f, 0.5f, 1});
        engine::Transform& c = content.transform();
        window.PropUnlock_title = text(templates::Label(eng, c, "PropUnlock_title", "", {0, 300}, {540, 80}, 44));
        engine::GameObject& icon = templates::Panel(eng, c, "propIcon", {0, 110}, {200, 200});
        window.propIcon = &icon.AddComponent<engine::Image>();
        window.PropUnlock_info_name_text =
            text(templates::Label(eng, c, "PropUnlock_info_name_text", "", {0, -40}, {540, 60}, 38));
        window.PropUnlock_info_text =
            text(templates::Label(eng, c, "PropUnlock_info_text", "", {0, -120}, {540, 100}, 28));
        // The text "x3" is fixed here and OnOpen does not write it, so a change of kGrant needs a
        // change here too.
        window.propNumText =
            text(templates::Label(eng, icon.transform(), "propNumText", "x3", {70, -70}, {80, 50}, 32));
        engine::GameObject& ok = templates::Button(eng, c, "Btn_OK", "Got It", {0, -270}, {280, 100}, [self] {
          if (PropUnlockWindow* w = self.get()) w->OnClickClose();
        });
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &ok};
        return obj;
      });
}
