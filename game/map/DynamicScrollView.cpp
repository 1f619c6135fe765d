/*
 * Keeps a short ring of item objects around the scroll position instead of one object per entry.
 * OnCreate resolves the rects, OnStart seeds the containers and sets the opening position, and
 * after that OnUpdate lets UpdateWindow shift and refill them. The window rests on
 * nextInsertItemNo, the item number of the front container, and prevAnchoredPosition, that number
 * times the item size, so the two must change together. The base class works with one scalar
 * position along the scroll axis, which the subclasses translate to and from the content rect.
 */
#include "game/map/DynamicScrollView.h"

#include <algorithm>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/map/MapControl.h"

namespace {

constexpr int kMinLevelIndex = 2;
constexpr int kMaxLevelIndex = 1500;
constexpr float kNarrowAspect = 0.5625f;
constexpr float kWideOffset = 750;
constexpr float kNarrowOffset = 900;

engine::UIRect& AddRect(engine::Engine& eng, engine::Transform& parent, const std::string& name) {
  return engine::RectOf(eng.CreateObject(name, &parent));
}

// Ties the rect to all four edges of its parent, so it follows the parent's size; the upper offset
// is negated because a positive one would reach outside.
void Stretch(engine::UIRect& rect, float inset = 0) {
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetOffsetMin({inset, inset});
  rect.SetOffsetMax({-inset, -inset});
}

engine::Scrollbar& AddScrollbar(engine::Engine& eng, engine::Transform& parent, const std::string& name) {
  engine::UIRect& bar = AddRect(eng, parent, name);
  bar.gameObject().AddComponent<engine::Image>();
  engine::UIRect& area = AddRect(eng, bar.transform(), "Sliding Area");
  Stretch(area);
  engine::UIRect& handle = AddRect(eng, area.transform(), "Handle");
  handle.gameObject().AddComponent<engine::Image>();
  engine::Scrollbar& scrollbar = bar.gameObject().AddComponent<engine::Scrollbar>();
  scrollbar.handleRect = &handle;
  return scrollbar;
}

}  // namespace

// Without a prototype there is no item size, so alive_ stays false, OnStart returns early and the
// view remains inert.
void DynamicScrollView::OnCreate() {
  if (!itemPrototype) {
    engine::LogError("<color=red>" + ToString() + ": itemPrototype is missing</color>");
    return;
  }
  alive_ = true;
  scrollRect = GetComponent<engine::ScrollView>();
  if (scrollRect) {
    // A scroll view without a viewport of its own uses this object's rect as the visible area.
    viewportRect = scrollRect->viewport ? scrollRect->viewport.get() : GetComponent<engine::UIRect>();
    contentRect = scrollRect->content;
  }
}

void DynamicScrollView::OnStart() {
  if (!alive_) return;
  isInit = false;
  prevTotalItemCount = totalItemCount;
  onSeedData();
}

void DynamicScrollView::OnUpdate() {
  if (isInit) UpdateWindow();
}

void DynamicScrollView::PlaceAlongAxis(engine::GameObject& obj, float offset) const {
  engine::UIRect& rect = engine::RectOf(obj);
  engine::Vec2 p = rect.anchoredPosition();
  (axis() == 1 ? p.y : p.x) = offset;
  rect.SetAnchoredPosition(p);
}

// Fills the containers with items 0 to 3 and opens at the player's level. A missing content rect
// or template returns before isInit is set, which keeps UpdateWindow from running on a half-built
// list.
void DynamicScrollView::onSeedData() {
  if (!contentRect) return;
  itemPrototype->gameObject().SetActive(false);
  for (int k = 0; k < kContainerCount; ++k) {
    engine::GameObject* copy = engine().Instantiate(itemPrototypeTemplate, &contentRect->transform());
    if (!copy) {
      engine::LogError(ToString() + ": no template " + itemPrototypeTemplate);
      return;
    }
    copy->SetName(std::to_string(k));
    PlaceAlongAxis(*copy, itemSize() * static_cast<float>(k));
    containers.emplace_back(copy);
    copy->SetActive(true);
    updateItem(k, *copy, true);
  }
  resizeContent();
  int level = UserData::Instance().GetUserLevel();
  // After such a win the view opens one level lower. The result may be 0, which GetPosByLevel
  // clamps.
  if (GameScene::m_bLastGameNewWin()) --level;
  SetPositionByLevel(level);
  // Set last: OnUpdate and InitMap do nothing until the containers and the position are ready.
  isInit = true;
}

void DynamicScrollView::resizeContent() {
  if (!contentRect) return;
  contentRect->SetSizeWithCurrentAnchors(axis() == 1 ? engine::RectAxis::Vertical : engine::RectAxis::Horizontal,
                                         itemSize() * static_cast<float>(totalItemCount));
}

// The window reaches past both ends of the list, so an index such as -1 is normal here and just
// hides the container until it is moved back into range.
void DynamicScrollView::updateItem(int index, engine::GameObject& itemObj, bool isInitScrollView) {
  if (index < 0 || index >= totalItemCount) {
    itemObj.SetActive(false);
    return;
  }
  itemObj.SetActive(true);
  // The item interface is not a component type, so it is found by casting each component; the
  // first match gets the call and later ones are ignored.
  for (auto& c : itemObj.components())
    if (auto* item = dynamic_cast<IDynamicScrollViewItem*>(c.get())) {
      item->onUpdateItem(index, isInitScrollView);
      break;
    }
}

// Restores s <= p - prevAnchoredPosition <= 2s, which leaves one to two items of slack before the
// scroll position. With s = 1000 and p = 5500, four forward steps bring prevAnchoredPosition to
// 4000 and the containers to items 4 to 7. At p = 0 one backward step gives items -1 to 2, with -1
// hidden. A long jump passes through every item between, refilling a container each time.
void DynamicScrollView::UpdateWindow() {
  const float s = itemSize();
  // A size of zero would leave the differences below unchanged and the loops could run forever.
  if (s <= 0 || containers.empty()) return;
  const float p = contentAnchoredPosition();
  while (p - prevAnchoredPosition < s) {
    prevAnchoredPosition -= s;
    engine::Handle<engine::GameObject> item = containers.back();
    containers.pop_back();
    containers.push_front(item);
    // Counted before the handle check, so a destroyed container still takes its place in the
    // numbering.
    --nextInsertItemNo;
    if (!item) continue;
    PlaceAlongAxis(*item, s * static_cast<float>(nextInsertItemNo));
    updateItem(nextInsertItemNo, *item, initmap);
  }
  while (p - prevAnchoredPosition > 2 * s) {
    prevAnchoredPosition += s;
    engine::Handle<engine::GameObject> item = containers.front();
    containers.pop_front();
    containers.push_back(item);
    // The front number has not moved on yet, so adding the container count gives the item just
    // past the old last one: 0 + 4 = 4 on the first step.
    const int index = nextInsertItemNo + static_cast<int>(containers.size());
    if (item) {
      PlaceAlongAxis(*item, s * static_cast<float>(index));
      updateItem(index, *item, initmap);
    }
    ++nextInsertItemNo;
  }
}

// The flag reaches the items as isInitScrollView. Containers that need no shift at the current
// position are not refilled.
void DynamicScrollView::InitMap() {
  if (!isInit) return;
  initmap = true;
  UpdateWindow();
  initmap = false;
}

float DynamicScrollView::GetPosByLevel(int iLevel) const {
  // Levels 0 and 1 therefore share the position of level 2.
  const int i = std::clamp(iLevel, kMinLevelIndex, kMaxLevelIndex);
  const MapControl* map = m_MapControl ? m_MapControl.get() : MapControl::Instance();
  const float y = map ? map->GetLevelPositionInView(i).y : 0;
  // An aspect of exactly 0.5625 takes the narrow offset.
  const float offset = MapControl::widandheiprop() > kNarrowAspect ? kWideOffset : kNarrowOffset;
  return y - MapControl::g_MapHeight / 2 - offset;
}

void DynamicScrollView::SetPositionByLevel(int iLevel) {
  m_ResetPosition = GetPosByLevel(iLevel);
  setContentAnchoredPosition(m_ResetPosition);
}

// Moves only the content; the containers follow through OnUpdate while the tween runs. The logged
// y is for the level as passed, whereas the target uses the clamped one.
void DynamicScrollView::TweenPosition(int iLevel, float time) {
  const MapControl* map = m_MapControl ? m_MapControl.get() : MapControl::Instance();
  std::ostringstream line;
  line << "Dynamic:TweenPosition():m_MapControl.GetLevelPositionInView(iLevel).y : "
       << (map ? map->GetLevelPositionInView(iLevel).y : 0);
  engine::LogMessage(line.str());
  m_ResetPosition = GetPosByLevel(iLevel);
  engine::TweenFloat(
      engine::TweenTarget(static_cast<const engine::Object&>(*this)), [this] { return contentAnchoredPosition(); },
      [this](float v) { setContentAnchoredPosition(v); }, m_ResetPosition, time);
}

void DynamicScrollView::scrollByItemIndex(int itemIndex) {
  if (totalItemCount > 0)
    setContentAnchoredPosition(contentSize() / static_cast<float>(totalItemCount) * static_cast<float>(itemIndex));
}

// The rects are stored before resetPrototypeItem, which needs contentRect to attach its item.
void DynamicScrollView::init() {
  engine::Engine& eng = engine();
  engine::ScrollView& view = gameObject().GetOrAddComponent<engine::ScrollView>();
  engine::UIRect& viewport = AddRect(eng, transform(), "Viewport");
  Stretch(viewport, 10);
  viewport.gameObject().AddComponent<engine::Image>();
  viewport.gameObject().AddComponent<engine::RectMask>();
  engine::UIRect& content = AddRect(eng, viewport.transform(), "Content");
  view.viewport = &viewport;
  view.content = &content;
  view.SetHorizontalScrollbar(&AddScrollbar(eng, transform(), "Scrollbar Horizontal"));
  view.SetVerticalScrollbar(&AddScrollbar(eng, transform(), "Scrollbar Vertical"));
  scrollRect = &view;
  viewportRect = &viewport;
  contentRect = &content;
  resetPrototypeItem();
}

void DynamicScrollView::resetPrototypeItem() {
  if (!contentRect) return;
  engine::UIRect& item = AddRect(engine(), contentRect->transform(), "Prototype Item");
  engine::GameObject& title = engine().CreateObject("Title", &item.transform());
  engine::RectOf(title);
  title.AddComponent<engine::Text>().SetText("Name000");
  itemPrototype = &item;
}

void DynamicScrollView::clear() {
  if (!contentRect) return;
  // A copy of the list, because destroying a child changes the parent's own list during the walk.
  const std::vector<engine::Transform*> children = contentRect->transform().children();
  for (engine::Transform* child : children) engine().DestroyImmediate(child->gameObject());
  containers.clear();
}

void DynamicVScrollView::init() {
  direction = Direction::Vertical;
  DynamicScrollView::init();
}

// Items are laid out towards positive y, so showing later ones means moving the content down. The
// sign is flipped here and back in the setter: y = -1500 reads as position 1500.
float DynamicVScrollView::contentAnchoredPosition() const {
  return contentRect ? -contentRect->anchoredPosition().y : 0;
}

void DynamicVScrollView::setContentAnchoredPosition(float value) {
  if (contentRect) contentRect->SetAnchoredPosition({contentRect->anchoredPosition().x, -value});
}

float DynamicVScrollView::contentSize() const { return contentRect ? contentRect->size().y : 0; }
float DynamicVScrollView::viewportSize() const { return viewportRect ? viewportRect->size().y : 0; }
float DynamicVScrollView::itemSize() const { return itemPrototype ? itemPrototype->size().y : 0; }

void DynamicHScrollView::init() {
  direction = Direction::Horizontal;
  DynamicScrollView::init();
}

float DynamicHScrollView::contentAnchoredPosition() const {
  return contentRect ? contentRect->anchoredPosition().x : 0;
}

void DynamicHScrollView::setContentAnchoredPosition(float value) {
  if (contentRect) contentRect->SetAnchoredPosition({value, contentRect->anchoredPosition().y});
}

float DynamicHScrollView::contentSize() const { return contentRect ? contentRect->size().x : 0; }
float DynamicHScrollView::viewportSize() const { return viewportRect ? viewportRect->size().x : 0; }
float DynamicHScrollView::itemSize() const { return itemPrototype ? itemPrototype->size().x : 0; }
