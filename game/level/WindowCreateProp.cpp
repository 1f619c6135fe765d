/*
 * Lays out a row of booster slots next to a placed original and registers the template they are
 * made from. InitProp1_3 makes the slots on its first call and reuses them later through props,
 * the list UpProp also refreshes. MakeSlot instantiates by template path, so
 * RegisterSelectPropTemplate has to run first.
 */
#include "game/level/WindowCreateProp.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/level/SelectProp.h"

namespace {

constexpr float kSlotStep = 180;

}  // namespace

// Uses the original just for its parent; the slot itself comes from the template. Returns null
// without an original or a template.
SelectProp* WindowCreateProp::MakeSlot() {
  SelectProp* original = selectProp.get();
  if (!original) return nullptr;
  engine::Transform* parent = original->transform().parent();
  engine::GameObject* copy = engine().Instantiate(kSlotTemplate, parent);
  if (!copy) {
    engine::LogError(std::string("WindowCreateProp: no slot template ") + kSlotTemplate);
    return nullptr;
  }
  copy->SetActive(true);
  return copy->GetComponent<SelectProp>();
}

void WindowCreateProp::InitProp1_3() {
  for (int id = 1; id <= 3; ++id) {
    SelectProp* slot = nullptr;
    if (static_cast<int>(props.size()) < id) {
      slot = MakeSlot();
      // Stops instead of moving on, because slot id must sit at props[id - 1]: skipping a failed
      // slot 1 would store slot 2 at index 0.
      if (!slot) break;
      vecProp.emplace_back(&slot->gameObject());
      props.emplace_back(slot);
    } else {
      slot = props[static_cast<size_t>(id - 1)].get();
    }
    // A slot destroyed since the last call is passed over but keeps its place in the list.
    if (!slot) continue;
    if (const SelectProp* original = selectProp.get()) {
      const engine::Vec2 home = engine::RectOf(original->gameObject()).anchoredPosition();
      // Slots sit at home, home + 180 and home + 360; at 150 wide that leaves gaps of 30.
      engine::RectOf(slot->gameObject()).SetAnchoredPosition({home.x + kSlotStep * static_cast<float>(id - 1), home.y});
    }
    slot->InitPropByID(id);
  }
  // Hidden, not destroyed: later calls still read its position and parent.
  if (SelectProp* original = selectProp.get()) original->gameObject().SetActive(false);
}

void WindowCreateProp::UpProp() {
  for (const auto& slot : props)
    if (SelectProp* s = slot.get()) s->Refresh();
}

void WindowCreateProp::InitProp4_6() {
  if (SelectProp* slot = MakeSlot()) slot->InitPropByID(4);
}

void RegisterSelectPropTemplate(engine::Assets& assets) {
  auto sprite = [&assets](const std::string& path) {
    auto tex = std::make_shared<engine::Texture>();
    tex->path = path;
    tex->name = path.substr(path.rfind('/') + 1);
    tex->width = tex->height = 150;
    auto s = engine::Sprite::Create(tex, engine::Rect{0, 0, 150, 150}, {0.5f, 0.5f});
    s->path = path;
    assets.RegisterSprite(path, s);
    return s;
  };
  // Both sprites are created once and captured by the template, so all slots share them.
  auto none = sprite("UI/PlayWindow/prop_none");
  auto selected = sprite("UI/PlayWindow/prop_select");
  assets.RegisterTemplate(
      WindowCreateProp::kSlotTemplate,
      [none, selected](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& obj = eng.CreateObject("SelectProp", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta({150, 150});
        obj.AddComponent<engine::Image>();
        obj.AddComponent<ButtonAnimation>(BtnType::STATIC);
        SelectProp& slot = obj.AddComponent<SelectProp>();
        // The click listener holds a handle, so a click after the slot is destroyed does nothing.
        engine::Handle<SelectProp> self(slot);
        obj.GetComponent<ButtonAnimation>()->m_OnClick.AddListener([self] {
          if (SelectProp* s = self.get()) s->Select_Prop();
        });
        engine::Transform& t = obj.transform();
        slot.btnImage = obj.GetComponent<engine::Image>();
        slot.propNoneSprite = none;
        slot.propSelectSprite = selected;
        slot.btnImage->SetSprite(none);
        slot.propIcon = &templates::Panel(eng, t, "propIcon", {0, 0}, {110, 110}).AddComponent<engine::Image>();
        slot.propNum = templates::Label(eng, t, "propNum", "0", {45, -50}, {60, 40}, 26).GetComponent<engine::Text>();
        slot.propAddIcon = &templates::Label(eng, t, "propAddIcon", "+", {45, -50}, {50, 50}, 34);
        slot.propSelectIcon = &templates::Label(eng, t, "propSelectIcon", "v", {45, -50}, {50, 50}, 34);
        slot.unlockObj = &templates::Panel(eng, t, "unlockObj", {0, 0}, {150, 150});
        slot.lockObj = &templates::Label(eng, t, "lockObj", "Lv 10", {0, 0}, {150, 150}, 30);
        return obj;
      });
}
