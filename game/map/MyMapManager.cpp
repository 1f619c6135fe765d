/*
 * Lays out a stretch of 60 level points from the point table, scrolls the view to a chosen level
 * and marks that level with a bird. InitMap does the layout in one pass and leaves maxVertical and
 * currentItem behind: the scroll area takes maxVertical as its upper limit for drags, and MoveBird
 * uses both to fly the bird one point on after a win. The scroll area handles drags itself and
 * pulls the content back to the limit when a drag ends above it. The function at the end registers
 * the templates that build and link these parts.
 */
#include "game/map/MyMapManager.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/core/EngineLocal.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataMapLevelPoint.h"

namespace {

constexpr const char* kPoint = "LevelScene/MyMap/MapItem";
constexpr const char* kEffect = "LevelScene/MyMap/NewLevelEffect";

using engine::GameObject;
using engine::Vec2;

// Rows count from 0 while the table's names start at A1, so key 0 is reported as A1. Text that
// std::stof can't read is logged and counts as 0, so a bad cell misplaces a point instead of
// stopping the layout.
float Cell(int key, MapLevelPointType type) {
  const std::string& text =
      DataMapLevelPoint::Instance().GetContentByKeyAndType(static_cast<MapLevelPointKey>(key), type);
  try {
    return std::stof(text);
  } catch (const std::exception&) {
    engine::LogError("MyMapManager: point A" + std::to_string(key + 1) + " has no number in a column: \"" + text +
                     "\"");
    return 0;
  }
}

std::string Number(float v) {
  std::ostringstream out;
  // The classic locale keeps the decimal point a dot whatever the global locale is.
  out.imbue(std::locale::classic());
  out << v;
  return out.str();
}

}  // namespace

// Also called on a live point to change its look: InitMap reuses points, and MoveBird turns a
// locked one to unlocked. All three fields are overwritten, so a caller that changes one passes
// the others back in.
void MapItem::Init(int level, bool isBig, bool isUnlocked) {
  levelID = level;
  big = isBig;
  unlocked = isUnlocked;
  if (image) {
    image->SetSprite(big ? (unlocked ? big_yesSprite : big_noSprite) : (unlocked ? small_yesSprite : small_noSprite));
    image->SetNativeSize();
  }
  if (levelNum) {
    levelNum->gameObject().SetActive(big);
    levelNum->SetText(big ? std::to_string(level) : "");
  }
}

// The move grows with the overshoot but stays below viewSize. For an overshoot of 100 in a view of
// 1000, 1 - 1 / 1.055 gives about 52, and an elasticNum of 0.2 leaves about 10.4. With aboveMax
// the same 100 counts as 2 and gives about 0.2.
float MyMapScrollRect::OvershootMove(float overshoot, float viewSize, bool elastic, float elasticNum, bool aboveMax) {
  const float o = aboveMax ? overshoot * kAboveMaxShare : overshoot;
  // A view of no size would otherwise divide by zero.
  if (viewSize <= 0 || o == 0) return 0;
  const float move = (1 - 1 / (std::abs(o) * 0.55f / viewSize + 1)) * viewSize * (o < 0 ? -1.0f : 1.0f);
  return elastic ? move * elasticNum : move;
}

// With no manager the limit is 1, the top of the normal scroll range.
float MyMapScrollRect::MaxVertical() const { return manager ? manager->maxVertical : 1.0f; }

std::optional<Vec2> MyMapScrollRect::LocalCursor(const engine::PointerEventData& e) const {
  auto local = viewRect().ScreenPointToLocalPoint(e.position, e.pressEventCamera());
  // Both the start and the current cursor are scaled, so their difference is too: a finger that
  // moves 100 units moves the map 120 at the default mapSpeed.
  if (local) *local = *local * mapSpeed;
  return local;
}

void MyMapScrollRect::OnBeginDrag(engine::PointerEventData& e) {
  if (e.button != engine::PointerButton::Left) return;
  // A new drag takes the map from the pull-back.
  engine::StopSequence(pull_);
  ScrollView::OnBeginDrag(e);
  // The start cursor and the start content position are recorded together, because OnDrag works
  // from their difference. If the press can't be mapped into the view, m_Dragging isn't set here.
  auto local = LocalCursor(e);
  if (!local || !content) return;
  m_PointerStartLocalCursor = *local;
  contentStartPosition_ = content->anchoredPosition();
  m_Dragging = true;
  isDraging = true;
  firstDrag_ = true;
}

// Places the content from the drag's start values instead of adding up steps, so no rounding error
// builds up. The base class's OnDrag isn't called.
void MyMapScrollRect::OnDrag(engine::PointerEventData& e) {
  if (!m_Dragging || e.button != engine::PointerButton::Left || !content) return;
  Vec2 cursor = m_PointerStartLocalCursor;
  // The first movement uses the start cursor itself, so its displacement is zero and the map
  // doesn't jump.
  if (!firstDrag_) {
    auto local = LocalCursor(e);
    if (!local) return;
    cursor = *local;
  }
  firstDrag_ = false;
  lastPostion = cursor;
  Vec2 position = contentStartPosition_ + (cursor - m_PointerStartLocalCursor);
  if (!horizontal) position.x = content->anchoredPosition().x;
  if (!vertical) position.y = content->anchoredPosition().y;
  const Vec2 offset = CalculateOffset(position - content->anchoredPosition());
  if (std::abs(offset.y) > 0.001f) {
    // The content is put back at the end, then moved past it by the damped overshoot.
    position.y += offset.y;
    // Read before the new position is set, so it tells where the content stood after the previous
    // event.
    const bool above = verticalNormalizedPosition() > MaxVertical();
    position.y -=
        OvershootMove(offset.y, ViewBounds().size().y, movementType == MovementType::Elastic, ElasticNum, above);
  }
  SetContentPosition(position);
}

void MyMapScrollRect::OnEndDrag(engine::PointerEventData& e) {
  ScrollView::OnEndDrag(e);
  m_Dragging = false;
  isDraging = false;
  // An inactive object gets no pull-back. The handle is kept so that the next OnBeginDrag can stop
  // the sequence before it works against the finger.
  if (verticalNormalizedPosition() > MaxVertical() && gameObject().activeInHierarchy())
    pull_ = engine::StartSequence(*this, PullBack());
}

// Closes 30 percent of the remaining distance each frame, so its speed follows the frame rate. An
// excess of 0.1 shrinks to 0.07, then 0.049, and on the 13th step falls under kPullDone and snaps
// to the limit. The limit is read again each frame, as InitMap can change it.
engine::Sequence MyMapScrollRect::PullBack() {
  while (verticalNormalizedPosition() > MaxVertical()) {
    const float target = MaxVertical();
    const float v = verticalNormalizedPosition();
    const float next = v + (target - v) * kPullStep;
    // A 0.3 step can stall one float step above the target; close enough is the target.
    SetVerticalNormalizedPosition(next - target < kPullDone ? target : next);
    co_await engine::NextFrame{};
  }
}

MyMapManager* MyMapManager::Instance() { return StaticInstance<MyMapManager>::Get(); }

void MyMapManager::OnCreate() { StaticInstance<MyMapManager>::Set(this); }

void MyMapManager::OnDestroy() {
  // Another manager may have registered since; clearing the slot then would lose the live one.
  if (Instance() == this) StaticInstance<MyMapManager>::Set(nullptr);
}

void MyMapManager::OnStart() { InitMap(); }

// Shows SelectLevelID or, when that is negative, the user's level plus one, and resets
// SelectLevelID at the end so that a choice counts once. Live points in itemList are reused, and
// missing or destroyed ones are made in their slot. If a point can't be made, it returns before
// the scroll and bird steps, which index into the full list.
void MyMapManager::InitMap() {
  UserData& user = UserData::Instance();
  int a = SelectLevelID < 0 ? user.GetUserLevel() + 1 : SelectLevelID;
  // A level below 1 would make chunk -1.
  a = std::clamp(a, 1, kMaxLevel);
  // Levels count from 1, so a multiple of 60 belongs to the chunk before: level 60 is in chunk 0,
  // level 61 in chunk 1. Pictures repeat after six chunks, so level 400 is in chunk 6, shows
  // picture 0 and has first 361.
  int c = a / kPointsPerChunk;
  if (a % kPointsPerChunk == 0) --c;
  const int picture = c % kPictures;
  if (mapBgImg) mapBgImg->SetSprite(mapSprites[static_cast<size_t>(picture)]);
  const int first = kPointsPerChunk * c + 1;

  for (int k = 0; k < kPointsPerChunk; ++k) {
    // Positions are stored per picture, not per level: level 400 (k 39) uses row 39, the same as
    // level 40.
    const int key = kPointsPerChunk * picture + k;
    if (static_cast<size_t>(k) >= itemList.size() || !itemList[static_cast<size_t>(k)]) {
      GameObject* obj = mapBtnParent ? engine().Instantiate(mapBtnPrefab, &mapBtnParent->transform()) : nullptr;
      MapItem* made = obj ? obj->GetComponent<MapItem>() : nullptr;
      if (!made) {
        engine::LogError("MyMapManager::InitMap(): no point template " + mapBtnPrefab);
        return;
      }
      if (static_cast<size_t>(k) < itemList.size())
        itemList[static_cast<size_t>(k)] = made;
      else
        itemList.emplace_back(made);
    }
    MapItem& item = *itemList[static_cast<size_t>(k)];
    item.gameObject().SetName("mapBtn" + std::to_string(key + 1));
    // Points hang from the parent's top left corner, so the table's y, counted downwards, is
    // negated.
    engine::RectOf(item.gameObject())
        .SetAnchoredPosition({Cell(key, MapLevelPointType::X), -Cell(key, MapLevelPointType::Y)});
    const int level = first + k;
    // Multiples of five and the chunk's first point are big. The shown level itself counts as
    // unlocked.
    item.Init(level, level % 5 == 0 || k == 0, level <= a);
  }

  const int index = a - first;  // 0..59; the chunk's last level is its last point
  const int key = kPointsPerChunk * picture + index;
  MapItem& point = *itemList[static_cast<size_t>(index)];
  currentItem = &point;
  const int sectionFirst = kPointsPerChunk * picture, sectionLast = sectionFirst + kPointsPerChunk - 1;
  VerticalHeight = std::abs(Cell(sectionLast, MapLevelPointType::Y) - Cell(sectionFirst, MapLevelPointType::Y));
  const float screenHeight = static_cast<float>(engine().app().screenHeight);
  const Vec2 at = engine::RectOf(point.gameObject()).anchoredPosition();
  const float firstY = engine::RectOf(itemList[0]->gameObject()).anchoredPosition().y;
  if (VerticalHeight == 0) {
    engine::LogError("MyMapManager::InitMap(): section " + std::to_string(picture) + " has no height");
    maxVertical = 0;
  } else {
    // The point's height above the section's first point, less a margin that shrinks along the
    // section, as a share of VerticalHeight. On a screen 2000 high the margin is 200 at index 0,
    // 100 at index 30 and about 3 at index 59.
    maxVertical = (at.y - firstY -
                   screenHeight * 0.1f * static_cast<float>(kPointsPerChunk - key % kPointsPerChunk) /
                       static_cast<float>(kPointsPerChunk)) /
                  VerticalHeight;
  }
  if (scrollRect) {
    scrollRect->SetVerticalNormalizedPosition(maxVertical);
    // HorizontalWidth serves as the left offset and maxHorizontal as the span: x 500 gives (500 -
    // 100) / 800 = 0.5.
    scrollRect->SetHorizontalNormalizedPosition((at.x - HorizontalWidth) / maxHorizontal);
  }
  if (birdRtf) {
    birdRtf->SetAnchoredPosition(at + birdPosOffset);
    const bool fromWin = user.isFromWin;
    // The flag is used up here, so a second layout doesn't repeat the flight.
    user.isFromWin = false;
    if (fromWin && index > 0) {
      // The new point is shown locked and the bird starts on the point before it, until MoveBird
      // has flown over. At index 0 the point before lies in another chunk, so there is no flight.
      point.Init(point.levelID, point.big, false);
      birdRtf->SetAnchoredPosition(
          engine::RectOf(itemList[static_cast<size_t>(index - 1)]->gameObject()).anchoredPosition() + birdPosOffset);
      engine::StartSequence(*this, MoveBird());
    } else if (index == 0 && skeletonGraphic) {
      // The animator may be gone when the callback runs, so a handle is captured and checked.
      engine::Handle<engine::SkeletonAnimator> bird(*skeletonGraphic);
      skeletonGraphic->Play("stand", false)->OnComplete([bird](engine::SkeletonPlay&) {
        if (engine::SkeletonAnimator* b = bird.get()) b->Play("Fly", true);
      });
    }
    // Points made after the bird come later among the siblings and would be drawn over it.
    birdRtf->transform().SetAsLastSibling();
  }
  SelectLevelID = -1;
}

// Needs currentItem, maxVertical and the bird's start position from InitMap. The bird can be
// destroyed while the sequence is suspended, so its handle is checked after each wait.
engine::Sequence MyMapManager::MoveBird() {
  co_await engine::WaitForSeconds{kFlyWait};
  if (!birdRtf || !currentItem) co_return;
  MapItem& point = *currentItem;
  if (skeletonGraphic) skeletonGraphic->Play("Fly", true);
  const Vec2 to = engine::RectOf(point.gameObject()).anchoredPosition() + birdPosOffset;
  engine::Tween flight = engine::TweenAnchoredPosition(*birdRtf, to, kFlySeconds);
  while (flight.active()) {
    co_await engine::NextFrame{};
    if (!birdRtf) co_return;
    // The view follows the bird sideways: a bird at x 300 gives 0.25. The vertical position is set
    // again on each frame, which holds it at the level's height.
    const float f = std::clamp((birdRtf->anchoredPosition().x - HorizontalWidth) / maxHorizontal, 0.0f, 1.0f);
    if (scrollRect) {
      scrollRect->SetHorizontalNormalizedPosition(f);
      scrollRect->SetVerticalNormalizedPosition(maxVertical);
    }
    engine::LogMessage("MyMapManager::MoveBird(): f:" + Number(f) + "   vertical:" + Number(maxVertical));
  }
  // Only now does the point get the unlocked picture that InitMap held back.
  point.Init(point.levelID, point.big, true);
  if (GameObject* effect = engine().Instantiate(objNewLevelEffect, &point.transform())) {
    if (engine::Transform* burst = effect->transform().Find("kuosan_lizi")) {
      const float s = point.big ? kBigEffectScale : kSmallEffectScale;
      burst->SetLocalScale({s, s, s});
    }
    engine().Destroy(*effect, kEffectSeconds);
  }
}

// Lets the scroll go 0.01 past either end. A value in range isn't written back, so a change event
// raised by this write would end here.
void MyMapManager::OnValaueChange(Vec2 value) {
  if (!scrollRect) return;
  const float v = std::clamp(value.y, -0.01f, 1.01f);
  if (v != value.y) scrollRect->SetVerticalNormalizedPosition(v);
}

// The pictures are registered under the paths that the map template loads later. The template
// functions run when a template is instantiated, not here.
void RegisterMyMapTemplates(engine::Assets& assets) {
  for (int k = 0; k < MyMapManager::kPictures; ++k) {
    const std::string path = "LevelScene/MyMap/map_" + std::to_string(k);
    auto tex = std::make_shared<engine::Texture>();
    tex->path = path;
    tex->name = "map_" + std::to_string(k);
    tex->width = 1000;
    tex->height = 6200;
    assets.RegisterSprite(path, engine::Sprite::Create(std::move(tex), {0, 0, 1000, 6200}, {0.5f, 0.5f}));
  }
  assets.RegisterTemplate(kPoint, [](engine::Engine& eng, engine::Transform* parent) -> GameObject& {
    GameObject& obj = eng.CreateObject("MapItem", parent);
    engine::UIRect& rect = engine::RectOf(obj);
    rect.SetAnchors({0, 1}, {0, 1});
    rect.SetSizeDelta({80, 80});
    MapItem& item = obj.AddComponent<MapItem>();
    item.image = &obj.AddComponent<engine::Image>();
    item.rtf = &rect;
    item.levelNum =
        templates::Label(eng, obj.transform(), "Num", "", {0, 0}, {100, 50}, 30).GetComponent<engine::Text>();
    item.big_yesSprite = eng.assets().LoadSprite("LevelScene/Map/point_big_yes");
    item.big_noSprite = eng.assets().LoadSprite("LevelScene/Map/point_big_no");
    item.small_yesSprite = eng.assets().LoadSprite("LevelScene/Map/point_small_yes");
    item.small_noSprite = eng.assets().LoadSprite("LevelScene/Map/point_small_no");
    engine::Handle<MapItem> self(item);
    item.gameObject().AddComponent<engine::Button>().onClick.AddListener([self] {
      if (MapItem* i = self.get()) i->OnClickBtn();
    });
    return obj;
  });
  assets.RegisterTemplate(kEffect, [](engine::Engine& eng, engine::Transform* parent) -> GameObject& {
    GameObject& obj = eng.CreateObject("NewLevelEffect", parent);
    // MoveBird finds this child by its name to scale it, so both names must stay the same.
    eng.CreateObject("kuosan_lizi", &obj.transform());
    return obj;
  });
  assets.RegisterTemplate(kMyMapTemplate, [](engine::Engine& eng, engine::Transform* parent) -> GameObject& {
    GameObject& root = eng.CreateObject("MyMap", parent);
    // The root is inactive while its components are added and linked, and is switched on only when
    // the manager has its handles.
    root.SetActive(false);
    engine::UIRect& view = engine::RectOf(root);
    view.SetAnchors({0, 0}, {1, 1});
    view.SetOffsetMin({0, 0});
    view.SetOffsetMax({0, 0});
    root.AddComponent<engine::Image>().SetAlpha(0);  // catches the drags
    root.AddComponent<engine::RectMask>();
    MyMapScrollRect& scroll = root.AddComponent<MyMapScrollRect>();
    GameObject& content = eng.CreateObject("Content", &root.transform());
    engine::UIRect& contentRect = engine::RectOf(content);
    contentRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    contentRect.SetPivot({0.5f, 0.5f});
    // The same size as the map pictures.
    contentRect.SetSizeDelta({1000, 6200});
    scroll.content = &contentRect;
    engine::Image& bg = content.AddComponent<engine::Image>();
    bg.raycastTarget = false;
    GameObject& points = eng.CreateObject("Points", &content.transform());
    engine::UIRect& pointsRect = engine::RectOf(points);
    // A parent of no size at the content's top left corner, so point and bird positions are
    // measured from there.
    pointsRect.SetAnchors({0, 1}, {0, 1});
    pointsRect.SetPivot({0, 1});
    pointsRect.SetSizeDelta({0, 0});
    GameObject& bird = eng.CreateObject("Bird", &points.transform());
    engine::UIRect& birdRect = engine::RectOf(bird);
    birdRect.SetAnchors({0, 1}, {0, 1});
    birdRect.SetSizeDelta({90, 90});
    bird.AddComponent<engine::Image>().SetSprite(eng.assets().LoadSprite("LevelScene/Map/player_avatar"));

    MyMapManager& map = root.AddComponent<MyMapManager>();
    scroll.manager = &map;
    map.mapBtnParent = &points;
    map.mapBtnPrefab = kPoint;
    map.objNewLevelEffect = kEffect;
    for (size_t k = 0; k < map.mapSprites.size(); ++k)
      map.mapSprites[k] = eng.assets().LoadSprite("LevelScene/MyMap/map_" + std::to_string(k));
    map.mapBgImg = &bg;
    map.birdRtf = &birdRect;
    map.skeletonGraphic = &bird.AddComponent<engine::SkeletonAnimator>("bird", "stand", false);
    map.scrollRect = &scroll;
    map.rectContent = &contentRect;
    engine::Handle<MyMapManager> self(map);
    scroll.onValueChanged.AddListener([self](Vec2 v) {
      if (MyMapManager* m = self.get()) m->OnValaueChange(v);
    });
    root.SetActive(true);
    return root;
  });
}
