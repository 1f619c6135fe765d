// The two alternative map views on the map page: the chunk map's points, scroll and bird flight, its drag's
// damped overshoot and pull-back, and the slice map's slices, buttons and parallax.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Skeleton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "game/framework/tables/DataManage.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataMapLevelPoint.h"
#include "game/map/MapsManager.h"
#include "game/map/MyMapManager.h"
#include "tests/game/map/MapFixture.h"

namespace {

using engine::Vec2;

// Keys count from 0, sixty to a picture, so key 130 is point 10 of picture 2. std::stof throws on
// a cell that holds no number, so a gap in the table fails the test instead of reading as 0.
float PointCell(int key, MapLevelPointType type) {
  return std::stof(DataMapLevelPoint::Instance().GetContentByKeyAndType(static_cast<MapLevelPointKey>(key), type));
}

class AltMapTest : public testsupport::MapFixture {
 protected:
  // The chunk map on the map page, before its first frame.
  MyMapManager& Chunk(int select) {
    // Needs BootToMap() first, since Find throws when there is no MainObj. The level is set before
    // a frame runs because the first frame lays the map out and uses it up.
    engine::GameObject* view = eng().Instantiate(kMyMapTemplate, &Find("MainObj").transform());
    if (!view) throw std::logic_error("no chunk map");
    MyMapManager& map = *view->GetComponent<MyMapManager>();
    map.SelectLevelID = select;
    return map;
  }
  static Vec2 At(MapItem& item) { return engine::RectOf(item.gameObject()).anchoredPosition(); }
};

// With 130 levels passed the next level is 131. Chunk 130 / 60 = 2 holds levels 121 to 180, so it
// is point 10 there and its table key is 60 * 2 + 10 = 130.
TEST_F(AltMapTest, ChunkMapPlacesTheChunkOfTheLevel) {
  SetPassed(130);
  BootToMap();
  MyMapManager& map = Chunk(-1);
  Frames(1);
  struct Case {
    int select;
    int level;  // a
    int chunk;
  };
  // -1: passed + 1; 0 reads as level 1; a multiple of 60 is the last point of the chunk below; past 1500, 1500.
  for (const Case c : {Case{-1, 131, 2}, Case{0, 1, 0}, Case{60, 60, 0}, Case{61, 61, 1}, Case{420, 420, 6},
                       Case{1500, 1500, 24}, Case{1600, 1500, 24}}) {
    if (c.select != -1) {
      map.SelectLevelID = c.select;
      map.InitMap();
    }
    // A layout uses the selection up, so the next one follows the player's progress again unless a
    // level is set anew.
    EXPECT_EQ(map.SelectLevelID, -1);
    // Six pictures repeat: chunks 0, 6 and 24 all show picture 0 and share its points, while the
    // level numbers go on from 60 * chunk + 1.
    const int picture = c.chunk % 6;
    EXPECT_EQ(map.mapBgImg->sprite(), map.mapSprites[static_cast<size_t>(picture)]) << c.select;
    ASSERT_EQ(map.itemList.size(), 60u);
    // The sample mixes both kinds: points 0, 4, 9 and 59 are big, points 1 and 37 small.
    for (int k : {0, 1, 4, 9, 37, 59}) {
      MapItem& item = *map.itemList[static_cast<size_t>(k)];
      const int key = 60 * picture + k, level = 60 * c.chunk + 1 + k;
      EXPECT_EQ(item.gameObject().name(), "mapBtn" + std::to_string(key + 1)) << c.select << " " << k;
      EXPECT_EQ(At(item), (Vec2{PointCell(key, MapLevelPointType::X), -PointCell(key, MapLevelPointType::Y)}));
      EXPECT_EQ(item.levelID, level);
      EXPECT_EQ(item.big, level % 5 == 0 || k == 0) << level;
      EXPECT_EQ(item.unlocked, level <= c.level) << level;
      EXPECT_EQ(item.image->sprite(), item.big ? (item.unlocked ? item.big_yesSprite : item.big_noSprite)
                                               : (item.unlocked ? item.small_yesSprite : item.small_noSprite));
    }
    const int index = c.level - 60 * c.chunk - 1, key = 60 * picture + index;
    const float height =
        std::abs(PointCell(60 * picture + 59, MapLevelPointType::Y) - PointCell(60 * picture, MapLevelPointType::Y));
    EXPECT_FLOAT_EQ(map.VerticalHeight, height);
    // The level's distance from the first point, less a margin that shrinks along the chunk, as a
    // share of the height. At level 1 the distance is 0 and the margin a full tenth of the screen,
    // so the limit lies below 0; at level 60 the margin is 1/60 of that tenth.
    const float expected =
        (-PointCell(key, MapLevelPointType::Y) + PointCell(60 * picture, MapLevelPointType::Y) -
         static_cast<float>(eng().app().screenHeight) * 0.1f * static_cast<float>(60 - key % 60) / 60) /
        height;
    EXPECT_NEAR(map.maxVertical, expected, 1e-5) << c.select;
    EXPECT_EQ(map.birdRtf->anchoredPosition(), At(*map.itemList[static_cast<size_t>(index)]) + map.birdPosOffset);
  }
}

TEST_F(AltMapTest, AfterAWinTheBirdFliesToTheNewPoint) {
  SetPassed(63);
  BootToMap();
  // Set before the view exists, because the layout in its first frame reads the flag and clears
  // it.
  UserData::Instance().isFromWin = true;
  MyMapManager& map = Chunk(-1);  // level 64: point 3 of chunk 1, small
  Frames(1);
  EXPECT_FALSE(UserData::Instance().isFromWin);
  MapItem& point = *map.itemList[3];
  EXPECT_FALSE(point.unlocked);
  const Vec2 from = At(*map.itemList[2]) + map.birdPosOffset, to = At(point) + map.birdPosOffset;
  EXPECT_EQ(map.birdRtf->anchoredPosition(), from);
  // The bird still waits at the point of level 63 after 0.95 s, is in flight at 2.05 s and has
  // landed by 3.15 s.
  Seconds(0.95);
  EXPECT_EQ(map.birdRtf->anchoredPosition(), from);
  EXPECT_FALSE(Logged("MyMapManager::MoveBird(): f:"));
  Seconds(1.1);
  EXPECT_TRUE(Logged("MyMapManager::MoveBird(): f:"));
  EXPECT_NE(map.birdRtf->anchoredPosition(), from);
  EXPECT_FALSE(point.unlocked);
  EXPECT_EQ(map.skeletonGraphic->current()->clipName(), "Fly");
  Seconds(1.1);
  EXPECT_EQ(map.birdRtf->anchoredPosition(), to);
  EXPECT_TRUE(point.unlocked);
  engine::Transform* effect = point.transform().Find("NewLevelEffect");
  ASSERT_NE(effect, nullptr);
  EXPECT_FLOAT_EQ(effect->Find("kuosan_lizi")->localScale().x, MyMapManager::kSmallEffectScale);
  Seconds(2.1);
  EXPECT_EQ(point.transform().Find("NewLevelEffect"), nullptr);

  // At a chunk's first point there is no flight: the bird stands, then flies on the spot.
  UserData::Instance().isFromWin = true;
  // The first flight's line would otherwise still be found by the check below.
  ClearLogs();
  // Level 61 is point 0 of chunk 1; the point before it, level 60, is on another chunk, so a
  // flight would have no start here.
  map.SelectLevelID = 61;
  map.InitMap();
  EXPECT_FALSE(UserData::Instance().isFromWin);
  EXPECT_TRUE(map.itemList[0]->unlocked);
  EXPECT_EQ(map.skeletonGraphic->current()->clipName(), "stand");
  Seconds(3.5);
  EXPECT_FALSE(Logged("MyMapManager::MoveBird(): f:"));
  EXPECT_EQ(map.skeletonGraphic->current()->clipName(), "Fly");
}

TEST_F(AltMapTest, ChunkMapSectionWithoutHeightLogsAndKeepsTheTop) {
  std::string table = "Index,MapIndex,X,Y,IsLevel\nnote,,,,\n";
  // 360 rows, six sections of sixty, all at the same place: the integer division gives section 0
  // to rows 1-60 and 5 to rows 301-360. First and last Y are both 300, so a section's height is 0.
  for (int k = 1; k <= 360; ++k) table += "A" + std::to_string(k) + "," + std::to_string((k - 1) / 60) + ",500,300,1\n";
  eng().assets().RegisterText("Data/GameData/MapLevelPoint", table);
  BootToMap();
  MyMapManager& map = Chunk(5);
  Frames(1);
  EXPECT_EQ(map.VerticalHeight, 0);
  // The limit is a quotient by that height, so it is left at 0 instead of being divided.
  EXPECT_EQ(map.maxVertical, 0);
  EXPECT_TRUE(Logged("MyMapManager::InitMap(): section 0 has no height"));
}

TEST(MyMapScrollRect, OvershootIsDampedByTheRubberFormula) {
  struct Case {
    float overshoot, view;
    bool elastic, above;
    float expected;
  };
  // The result grows ever more slowly and stays below the view size: for 100 in a view of 1000 it
  // is (1 - 1 / 1.055) * 1000, about 52.1. The elastic cases scale it by the 0.2 passed in, to
  // about 10.4. With above set the overshoot is first divided by 50, so 500 counts as 10 and -2000
  // as -40.
  auto rubber = [](float o, float v) { return (1 - 1 / (std::abs(o) * 0.55f / v + 1)) * v * (o < 0 ? -1.0f : 1.0f); };
  for (const Case c :
       {Case{100, 1000, false, false, rubber(100, 1000)}, Case{-100, 1000, false, false, rubber(-100, 1000)},
        Case{100, 1000, true, false, 0.2f * rubber(100, 1000)}, Case{500, 1000, true, true, 0.2f * rubber(10, 1000)},
        Case{-2000, 800, false, true, rubber(-40, 800)}, Case{0, 1000, true, false, 0}})
    EXPECT_FLOAT_EQ(MyMapScrollRect::OvershootMove(c.overshoot, c.view, c.elastic, 0.2f, c.above), c.expected)
        << c.overshoot << " " << c.view << " " << c.elastic << " " << c.above;
}

TEST_F(AltMapTest, ChunkMapDragsGoFartherAndTheFirstEventStaysPut) {
  SetPassed(10);
  BootToMap();
  MyMapManager& map = Chunk(-1);
  Frames(1);
  MyMapScrollRect& scroll = *map.scrollRect;
  scroll.SetNormalizedPosition({0.5f, 0.5f});
  scroll.StopMovement();
  const Vec2 start = scroll.content->anchoredPosition();
  engine::PointerEventData e;
  e.position = {360, 640};
  scroll.OnBeginDrag(e);
  e.position = {330, 540};
  scroll.OnDrag(e);  // the first drag event reuses the start
  EXPECT_EQ(scroll.content->anchoredPosition(), start);
  scroll.OnDrag(e);
  // The pointer is 30 left of and 100 below its start, and the content moves 1.2 times as far: 36
  // and 120. The offset is taken from the start of the drag, which is why an event at the same
  // position as the one before still moves the content.
  EXPECT_NEAR(scroll.content->anchoredPosition().x, start.x - 36, 0.01f);
  EXPECT_NEAR(scroll.content->anchoredPosition().y, start.y - 120, 0.01f);
  // Another button does not drag.
  e.button = engine::PointerButton::Right;
  e.position = {360, 900};
  scroll.OnDrag(e);
  EXPECT_NEAR(scroll.content->anchoredPosition().y, start.y - 120, 0.01f);
}

TEST_F(AltMapTest, ChunkMapPullsBackToItsTopAndADragStopsIt) {
  SetPassed(10);
  BootToMap();
  MyMapManager& map = Chunk(-1);
  Frames(1);
  MyMapScrollRect& scroll = *map.scrollRect;
  // Moves the limit to the middle, so that 0.8 lies past it but within the scroll range.
  map.maxVertical = 0.5f;
  engine::PointerEventData e;
  e.position = {360, 640};
  scroll.OnBeginDrag(e);
  scroll.SetVerticalNormalizedPosition(0.8f);
  scroll.StopMovement();
  scroll.OnEndDrag(e);
  Frames(1);
  // One frame covers part of the way: the pull-back is eased, not a jump.
  const float first = scroll.verticalNormalizedPosition();
  EXPECT_LT(first, 0.8f);
  EXPECT_GT(first, 0.5f);
  // A drag takes over: the pull-back stops where it is.
  scroll.OnBeginDrag(e);
  Frames(5);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), first, 1e-3);
  scroll.OnEndDrag(e);
  Frames(40);
  EXPECT_EQ(scroll.verticalNormalizedPosition(), 0.5f);

  // Far past either end, a value change puts the map back just past it.
  for (const float far : {1.6f, -0.7f}) {
    scroll.SetVerticalNormalizedPosition(far);
    Frames(1);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), far > 0 ? 1.01f : -0.01f, 0.005f) << far;
  }
}

TEST_F(AltMapTest, SliceMapStacksSlicesWithNumberedButtons) {
  BootToMap();
  engine::GameObject* view = eng().Instantiate(kMapsTemplate, &Find("MainObj").transform());
  ASSERT_NE(view, nullptr);
  MapsManager& maps = *view->GetComponent<MapsManager>();
  // Read before InitMap, which adds the height of the slices to it.
  const float rootHeight = maps.viewRootTrans->sizeDelta().y;
  maps.InitMap();
  ASSERT_EQ(maps.panels.size(), 11u);
  EXPECT_FLOAT_EQ(maps.viewRootTrans->sizeDelta().y, rootHeight + 1100 * 8 + 100);
  for (int i = 0; i <= 10; ++i) {
    engine::GameObject& slice = *maps.panels[static_cast<size_t>(i)];
    const bool end = i == 10;
    // Lower slices draw over higher ones, from 60 for slice 0 down to 15 for slice 9 and 10 for
    // the end slice. The buttons lie just above their own slice, yet under the slice below: slice
    // 1 has 55 and 56, slice 0 has 60.
    EXPECT_EQ(slice.GetComponent<engine::Canvas>()->sortingOrder, end ? 10 : 60 - 5 * i) << i;
    EXPECT_EQ(slice.transform().Find("BtnCanvas")->gameObject().GetComponent<engine::Canvas>()->sortingOrder,
              end ? 16 : 61 - 5 * i);
    EXPECT_EQ(slice.transform().Find("bg")->gameObject().GetComponent<engine::RawImage>()->texture()->name,
              "Bg_Clip" + std::to_string(end ? 1 : i % 3 + 1));
    // Hidden slices keep their place; shown ones are lifted by the parallax.
    if (!slice.activeSelf()) {
      EXPECT_FLOAT_EQ(slice.transform().localPosition().y, 50 + 1100.0f * static_cast<float>(i));
    }
    if (end) continue;
    // Numbering runs against the names: in slice 4, Button3 is 13, Button2 is 14 and Button1 is
    // 15.
    const char* names[] = {"Button3", "Button2", "Button1"};
    for (int b = 0; b < 3; ++b)
      EXPECT_EQ(
          slice.transform().Find(std::string("BtnCanvas/") + names[b])->gameObject().GetComponent<MapBtn>()->index,
          3 * i + b + 1);
  }
  maps.panels[4]->transform().Find("BtnCanvas/Button1")->gameObject().GetComponent<MapBtn>()->OnClick();
  EXPECT_EQ(DataManage::Instance().iSelectLevel, 15);

  // At the top, t = 1 - 0.25 (i + 1 + 50 / 1100): slices 0-2 shown, the rest hidden.
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(maps.panels[static_cast<size_t>(i)]->activeSelf(), i < 3) << i;
  // About 0.739 for slice 0. Slice 2 still has 0.239, slice 3 about -0.011, below the 0.1 from
  // which a slice is shown.
  const float t0 = 1 - 0.25f * (1 + 50.0f / 1100);
  EXPECT_FLOAT_EQ(maps.panels[0]->transform().localPosition().y, 1000 * maps.positionCurve.Evaluate(t0));
  EXPECT_FLOAT_EQ(maps.panels[0]->transform().localScale().x, maps.scaleCurve.Evaluate(t0));
  // Eight and a half slices up, the first three backgrounds have grown by 0.2 a slice past the eighth.
  maps.viewRootTrans->transform().SetLocalPosition({0, -(50 + 1100 * 8.5f), 0});
  maps.UpMap();
  EXPECT_EQ(maps.currentMap, 8);
  // Half a slice past the eighth is 0.5 * 1100 = 550; the 50 at the foot is not counted. The
  // backgrounds grow to 1 + 0.2 * 0.5 = 1.1.
  EXPECT_FLOAT_EQ(maps.currentValue, 550);
  for (size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(maps.mapBgList[k]->transform().localScale().x, 1.1f);
  for (int i = 0; i <= 10; ++i) {
    // Slice 7 gets 1.125 and is hidden as already passed; slices 8, 9 and 10 get 0.875, 0.625 and
    // 0.375 and are shown.
    const float t = 1 - 0.25f * (static_cast<float>(i) + 1 - 8.5f);
    EXPECT_EQ(maps.panels[static_cast<size_t>(i)]->activeSelf(), t <= 1 && t >= 0.1f) << i;
  }
}

}  // namespace
