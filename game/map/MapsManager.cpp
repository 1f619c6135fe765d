/*
 * Builds a vertical stack of map slices and fakes depth by moving and scaling them as the view
 * scrolls. InitMap creates the slices through AddSlice, numbers their buttons and sets isInit;
 * until then UpMap does nothing. Afterwards each scroll change runs UpMap, which derives the climb
 * from the view root's y and places the slices from it. A button tap passes its number to
 * DataManage. The templates registered at the end supply the objects and connect these parts.
 */
#include "game/map/MapsManager.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/tables/DataManage.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// Reuses the object's canvas or adds one. With overrideSorting on, the sortingOrder set by the
// caller counts by itself instead of following the parent canvas.
engine::Canvas& Layer(GameObject& obj) {
  engine::Canvas* layer = obj.GetComponent<engine::Canvas>();
  if (!layer) layer = &obj.AddComponent<engine::Canvas>();
  layer->overrideSorting = true;
  return *layer;
}

}  // namespace

void MapBtn::OnClick() { DataManage::Instance().iSelectLevel = index; }

// Works on a copy, so the caller's event keeps its real position. Begin, drag and end must all go
// through here to stay in one coordinate space: points 500 and 600 become 600 and 720, which turns
// a drag of 100 into 120.
engine::PointerEventData MapScrollRect::Scaled(const engine::PointerEventData& e) const {
  engine::PointerEventData scaled = e;
  scaled.position = e.position * mapSpeed;
  return scaled;
}

void MapScrollRect::OnBeginDrag(engine::PointerEventData& e) {
  engine::PointerEventData scaled = Scaled(e);
  ScrollView::OnBeginDrag(scaled);
  isDraging = true;
}

void MapScrollRect::OnDrag(engine::PointerEventData& e) {
  engine::PointerEventData scaled = Scaled(e);
  lastPostion = scaled.position;
  ScrollView::OnDrag(scaled);
}

void MapScrollRect::OnEndDrag(engine::PointerEventData& e) {
  engine::PointerEventData scaled = Scaled(e);
  ScrollView::OnEndDrag(scaled);
  isDraging = false;
}

MapsManager* MapsManager::Instance() { return StaticInstance<MapsManager>::Get(); }

void MapsManager::OnCreate() { StaticInstance<MapsManager>::Set(this); }

void MapsManager::OnDestroy() {
  // The check keeps an old manager from clearing the entry of a newer one that has already
  // registered itself.
  if (Instance() == this) StaticInstance<MapsManager>::Set(nullptr);
}

// Returns null, after logging, when the cloud root is gone or the template cannot be built. The
// "bg" and "BtnCanvas" children are optional.
GameObject* MapsManager::AddSlice(const std::string& templ, float y, int order, int buttonOrder, int background) {
  GameObject* slice = cloudsRootTrans ? engine().Instantiate(templ, &cloudsRootTrans->transform()) : nullptr;
  if (!slice) {
    engine::LogError("MapsManager::InitMap(): no slice template " + templ);
    return nullptr;
  }
  slice->transform().SetLocalPosition({0, y, 0});
  Layer(*slice).sortingOrder = order;
  if (engine::Transform* bg = slice->transform().Find("bg"))
    if (auto* image = bg->gameObject().GetComponent<engine::RawImage>())
      image->SetTexture(engine().assets().LoadTexture(kBackground + std::to_string(background)));
  if (engine::Transform* canvas = slice->transform().Find("BtnCanvas"))
    Layer(canvas->gameObject()).sortingOrder = buttonOrder;
  // UpMap uses the index in this list as the slice's height in the stack, so slices must be added
  // from bottom to top.
  panels.emplace_back(slice);
  return slice;
}

// Meant to run once, since panels and buttons are appended to and never cleared here. Sorting
// orders fall by 5 per slice, from 60 with buttons at 61 down to 15 and 16 for the tenth, so lower
// slices cover higher ones.
void MapsManager::InitMap() {
  int number = 1;
  for (int i = 0; i < mapSliceCount && static_cast<size_t>(i) < mapObjList.size(); ++i) {
    GameObject* slice = AddSlice(mapObjList[static_cast<size_t>(i)], offsetLength + spacing * static_cast<float>(i),
                                 60 - 5 * i, 61 - 5 * i, i % 3 + 1);
    if (!slice) continue;
    // Button3 sits lowest in the slice template, so this order makes numbers grow upwards: slice 0
    // holds 1 to 3 and slice 1 holds 4 to 6. A button that is not found uses up no number.
    for (const char* name : {"Button3", "Button2", "Button1"}) {
      engine::Transform* b = slice->transform().Find(std::string("BtnCanvas/") + name);
      if (!b) b = slice->transform().Find(name);
      if (!b) continue;
      MapBtn* btn = b->gameObject().GetComponent<MapBtn>();
      if (!btn) btn = &b->gameObject().AddComponent<MapBtn>();
      btn->index = number++;
      buttons.emplace_back(btn);
      if (auto* click = b->gameObject().GetComponent<engine::Button>()) {
        engine::Handle<MapBtn> self(*btn);
        click->onClick.AddListener([self] {
          if (MapBtn* m = self.get()) m->OnClick();
        });
      }
    }
  }
  AddSlice(mapEndObj, offsetLength + spacing * static_cast<float>(mapSliceCount), 10, 66 - 5 * mapSliceCount, 1);
  if (viewRootTrans) {
    const Vec2 size = viewRootTrans->sizeDelta();
    // With the defaults the height grows from 2200 by 1100 * 8 + 100 to 11100.
    viewRootTrans->SetSizeDelta({size.x, size.y + spacing * static_cast<float>(mapSliceCount - 2) + 100});
  }
  isInit = true;
  UpMap();
}

void MapsManager::UpMap() {
  if (!isInit || !viewRootTrans) return;
  const float y = viewRootTrans->transform().localPosition().y;
  // Climb in slices: a root y of -50 gives 0, and -1150 gives 1.
  const float climbed = (-y - offsetLength) / spacing;
  for (size_t i = 0; i < panels.size(); ++i) {
    GameObject* slice = panels[i].get();
    if (!slice) continue;
    // t is 1 for a slice about to leave and drops by 0.25 per slice above it. At climb 0, slices
    // 0, 1 and 2 get 0.75, 0.5 and 0.25 and are shown; slice 3 gets 0 and is hidden.
    const float t = 1 - 0.25f * (static_cast<float>(i) + 1 - climbed);
    const bool shown = t <= 1 && t >= 0.1f;
    slice->SetActive(shown);
    if (!shown) continue;
    const engine::Vec3 at = slice->transform().localPosition();
    // For a root y at or below 0, abs(y) cancels the root's own shift, so the place in the view
    // depends on t alone. With the template's curve, t 0.75 gives 250 below that point, at scale
    // 0.9.
    slice->transform().SetLocalPosition({at.x, std::abs(y) + 1000 * positionCurve.Evaluate(t), at.z});
    const float s = scaleCurve.Evaluate(t);
    slice->transform().SetLocalScale({s, s, s});
  }
  // Splits the climb into whole slices and a rest in units: a root y of -1700 gives currentMap 1
  // and currentValue 550.
  currentMap = static_cast<int>(std::floor(climbed));
  currentValue = (-y - offsetLength) - spacing * static_cast<float>(currentMap);
  if (currentMap >= 8)
    for (size_t k = 0; k < 3 && k < mapBgList.size(); ++k)
      if (GameObject* bg = mapBgList[k].get()) {
        // The bracket is the climb beyond 8, so the scale starts at 1 without a jump and reaches
        // 1.2 at climb 9.
        const float s = 1 + 0.2f * (currentValue / spacing + static_cast<float>(currentMap) - 8);
        bg->transform().SetLocalScale({s, s, s});
      }
}

void RegisterMapsTemplates(engine::Assets& assets) {
  constexpr int kSlices = 10;
  auto slice = [&assets](std::string templ, std::string name, bool withButtons) {
    // The builder runs later, after the helper's arguments are gone, so it captures name and
    // withButtons by value.
    assets.RegisterTemplate(templ, [name, withButtons](engine::Engine& eng, engine::Transform* parent) -> GameObject& {
      GameObject& obj = eng.CreateObject(name, parent);
      engine::RectOf(obj).SetSizeDelta({720, 1100});
      GameObject& bg = eng.CreateObject("bg", &obj.transform());
      engine::RectOf(bg).SetSizeDelta({720, 1100});
      bg.AddComponent<engine::RawImage>().raycastTarget = false;
      GameObject& canvas = eng.CreateObject("BtnCanvas", &obj.transform());
      engine::RectOf(canvas).SetSizeDelta({720, 1100});
      if (withButtons)
        for (int k = 1; k <= 3; ++k) {
          GameObject& b = templates::Panel(
              eng, canvas.transform(), "Button" + std::to_string(k),
              {-200.0f + 200.0f * static_cast<float>(k - 1), 300.0f * static_cast<float>(2 - k)}, {110, 110});
          b.AddComponent<engine::Image>();
          b.AddComponent<engine::Button>();
        }
      return obj;
    });
  };
  for (int i = 0; i < kSlices; ++i)
    slice("LevelScene/Maps/Slice" + std::to_string(i), "Slice" + std::to_string(i), true);
  slice("LevelScene/Maps/SliceEnd", "SliceEnd", true);

  assets.RegisterTemplate(kMapsTemplate, [](engine::Engine& eng, engine::Transform* parent) -> GameObject& {
    GameObject& root = eng.CreateObject("Maps", parent);
    root.SetActive(false);
    engine::UIRect& view = engine::RectOf(root);
    view.SetAnchors({0, 0}, {1, 1});
    view.SetOffsetMin({0, 0});
    view.SetOffsetMax({0, 0});
    root.AddComponent<engine::Image>().SetAlpha(0);
    root.AddComponent<engine::RectMask>();
    MapScrollRect& scroll = root.AddComponent<MapScrollRect>();
    scroll.horizontal = false;
    GameObject& content = eng.CreateObject("ViewRoot", &root.transform());
    engine::UIRect& contentRect = engine::RectOf(content);
    // The root starts at y 0 and goes down as the player climbs.
    contentRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    contentRect.SetPivot({0.5f, 0.5f});
    contentRect.SetSizeDelta({720, 2200});
    scroll.content = &contentRect;
    MapsManager& maps = root.AddComponent<MapsManager>();
    maps.viewRootTrans = &contentRect;
    GameObject& clouds = eng.CreateObject("Clouds", &content.transform());
    maps.cloudsRootTrans = &clouds;
    // These names must match the slice templates registered above. InitMap stops at the shorter of
    // this list and mapSliceCount.
    for (int i = 0; i < kSlices; ++i) maps.mapObjList.push_back("LevelScene/Maps/Slice" + std::to_string(i));
    maps.mapEndObj = "LevelScene/Maps/SliceEnd";
    for (int k = 0; k < 3; ++k) {
      GameObject& bg = eng.CreateObject("Bg" + std::to_string(k), &root.transform());
      // Puts each background before the scrolling content, so it is drawn behind it.
      bg.transform().SetAsFirstSibling();
      maps.mapBgList.emplace_back(&bg);
    }
    // Slices rise from below and grow as they come up.
    maps.positionCurve = engine::AnimationCurve::Linear(0, -1, 1, 0);
    maps.scaleCurve = engine::AnimationCurve::Linear(0, 0.6f, 1, 1);
    engine::Handle<MapsManager> self(maps);
    // The handle turns the listener into a no-op once the manager is destroyed.
    scroll.onValueChanged.AddListener([self](Vec2) {
      if (MapsManager* m = self.get()) m->UpMap();
    });
    root.SetActive(true);
    return root;
  });
}
