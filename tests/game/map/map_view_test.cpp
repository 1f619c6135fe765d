/*
 * Tests the scrolling map: where the 1500 levels stand, how four recycled containers cover 102
 * pieces, how a point looks, and how a drag is shared between map and pages. A piece has 15 points
 * laid out by one of four templates; pieces 1 to 100 carry levels, and the first and last are only
 * background. As the content scrolls, containers move on to other pieces, so a point can change
 * level during a visit. Progress and win flags are set before the boot, which places the view and
 * marker from them. The last tests run the recycling view alone on a bare engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/level/GameScene.h"
#include "game/map/DynamicScrollView.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelScenePages.h"
#include "game/map/MapControl.h"
#include "game/map/MapScrollViewItem.h"
#include "game/map/NestedScrollRect.h"
#include "tests/game/map/MapFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using testsupport::MapFixture;

class MapViewTest : public MapFixture {
 protected:
  MapControl& map() { return *MapControl::Instance(); }
  DynamicScrollView& view() { return *map().m_ScrollView; }
  NestedScrollRect& router() { return *Find("MapScroll").GetComponent<NestedScrollRect>(); }
  engine::ScrollView& mapScroll() { return *map().m_ScrollRect; }
  engine::ScrollView& pageScroll() { return *router().anotherScrollRect; }
  std::vector<LevelItem*> Points() { return eng().FindObjectsOfType<LevelItem>(true); }
  std::vector<MapScrollViewItem*> Pieces() {
    std::vector<MapScrollViewItem*> out;
    for (auto* p : eng().FindObjectsOfType<MapScrollViewItem>(true))
      if (p->gameObject().activeSelf() || p->gameObject().name() != "MapPiece") out.push_back(p);
    return out;
  }
  // The piece containers (the prototype stays hidden).
  std::vector<MapScrollViewItem*> Containers() {
    std::vector<MapScrollViewItem*> out;
    for (auto& h : view().containers)
      if (h) out.push_back(h->GetComponent<MapScrollViewItem>());
    return out;
  }
  void ScrollTo(float position) {
    // Left-over movement is stopped first so that it cannot shift the new position. The frames let
    // the view move its containers and hold the position within the player's reach.
    mapScroll().StopMovement();
    view().SetContentAnchoredPosition(position);
    Frames(2);
  }
};

TEST_F(MapViewTest, LevelPositionsFollowThePieceTemplates) {
  BootToMap();
  for (int i : {0, 1, 14, 15, 29, 700, 1484, 1499}) {
    // Piece 0 holds no levels, so index 0 falls in piece 1 and index 1499 in piece 100: 1499 / 15
    // = 99, plus 1. Index 29 is child 14 of piece 2.
    const int piece = i / 15 + 1;
    const LevelList& list = *map().m_MapResList[static_cast<size_t>(piece % 4)];
    const engine::Vec3 child = list.transform().GetChild(i % 15)->localPosition();
    const engine::Vec3 inView = map().GetLevelPositionInView(i);
    EXPECT_FLOAT_EQ(inView.x, child.x) << i;
    // A child's y counts from the middle of its piece, hence the 640 on top of 1280 for each piece
    // below.
    EXPECT_FLOAT_EQ(inView.y, 1280.0f * static_cast<float>(piece) + child.y + 640) << i;
    EXPECT_FLOAT_EQ(map().GetLevelPositionInMap(i).y, child.y + 640) << i;
  }
  // The four templates differ, so a piece's template matters.
  EXPECT_NE(map().GetLevelPositionInView(15).x, map().GetLevelPositionInView(30).x);
}

TEST_F(MapViewTest, FourContainersAndSixtyPointsAtAnyScroll) {
  SetPassed(300);
  BootToMap();
  // 130560 is the full height of 102 pieces. Far positions are held back near the player's level,
  // so the checks below use the position read back.
  for (float position : {0.0f, 5000.0f, 64000.0f, 128000.0f, 20000.0f, 130560.0f}) {
    ScrollTo(position);
    EXPECT_EQ(Containers().size(), 4u);
    EXPECT_EQ(Points().size(), 60u) << position;
    // The containers hold consecutive pieces around the visible area.
    const float p = view().GetContentAnchoredPosition();
    // After recycling, the position leads prevAnchoredPosition by one to two pieces.
    EXPECT_GE(p - view().prevAnchoredPosition, view().itemSize() - 0.5f);
    EXPECT_LE(p - view().prevAnchoredPosition, 2 * view().itemSize() + 0.5f);
    int k = 0;
    for (auto& h : view().containers) {
      // The k-th container in the list stands for piece nextInsertItemNo + k; numbers below 0 or
      // above 101 have no piece, and their containers are switched off.
      const int index = view().nextInsertItemNo + k++;
      EXPECT_FLOAT_EQ(h->GetComponent<engine::UIRect>()->anchoredPosition().y, 1280.0f * static_cast<float>(index));
      EXPECT_EQ(h->activeSelf(), index >= 0 && index < 102) << index;
    }
  }
}

TEST_F(MapViewTest, EndPiecesShowOnlyTheirBackground) {
  SetPassed(0);
  BootToMap();
  for (float position : {0.0f, 1280.0f * 99}) {
    ScrollTo(position);
    for (auto& h : view().containers) {
      if (!h || !h->activeSelf()) continue;
      // The piece number is worked out from the container's place in the list, counted from
      // nextInsertItemNo.
      const int index =
          view().nextInsertItemNo +
          static_cast<int>(std::distance(view().containers.begin(),
                                         std::find(view().containers.begin(), view().containers.end(), h)));
      auto* piece = h->GetComponent<MapScrollViewItem>();
      EXPECT_EQ(piece->background->sprite(),
                LevelSceneManager::Instance()->mapBGSprite[static_cast<size_t>(index % 4)]);
      for (auto& point : piece->m_LevelItemList)
        EXPECT_EQ(point->gameObject().activeSelf(), index != 0 && index != 101) << index;
    }
  }
}

TEST_F(MapViewTest, PointsShowPassedCurrentAndLockedLooksAndBigPointsTheirNumber) {
  SetPassed(20);
  BootToMap();
  ScrollTo(view().GetPosByLevel(20));
  int seen = 0;
  for (LevelItem* point : Points()) {
    if (!point->gameObject().activeInHierarchy()) continue;
    ++seen;
    const int level = point->thisLevelNum;
    // Levels 1, 6, 11 and so on are big; 21 % 5 = 1, so the current level here is big too.
    const bool big = level % 5 == 1;
    EXPECT_EQ(point->gameObject().name(), "Level " + std::to_string(level));
    EXPECT_EQ(point->m_LevelNum->gameObject().activeSelf(), big) << level;
    if (big) {
      EXPECT_EQ(point->m_LevelNum->text(), std::to_string(level));
    }
    const bool unlocked = level <= 21;  // passed ones and the current one (no win just now)
    EXPECT_EQ(point->unlockedLook(), unlocked) << level;
    const auto& sprite = point->m_Image->sprite();
    EXPECT_EQ(sprite, big ? (unlocked ? point->big_yesSprite : point->big_noSprite)
                          : (unlocked ? point->small_yesSprite : point->small_noSprite))
        << level;
  }
  EXPECT_GT(seen, 15);
  ASSERT_TRUE(scene().currentLevelItem);
  EXPECT_EQ(scene().currentLevelItem->thisLevelNum, 21);
  // The names are easy to mix up: m_NextLevel is the level to play, as currentLevelItem is, and
  // m_CurrentLevel the last one passed.
  EXPECT_EQ(map().m_NextLevel->thisLevelNum, 21);
  EXPECT_EQ(map().m_CurrentLevel->thisLevelNum, 20);
}

TEST_F(MapViewTest, MapArtIsShippedAndEveryLookHasAPictureOfItsOwn) {
  BootToMap();
  // The set holds pointers, so two looks sharing one picture would bring the size below 18, and a
  // missing picture would show up as nullptr.
  std::set<const engine::Sprite*> pictures;
  for (const auto& bg : LevelSceneManager::Instance()->mapBGSprite) pictures.insert(bg.get());
  for (const auto& tab : scene().downBtnSprite) pictures.insert(tab.get());
  const LevelItem& point = *Points().front();
  for (const auto* s : {&point.big_yesSprite, &point.big_noSprite, &point.small_yesSprite, &point.small_noSprite})
    pictures.insert(s->get());
  EXPECT_EQ(pictures.count(nullptr), 0u);
  EXPECT_EQ(pictures.size(), 4u + 10u + 4u);
}

TEST_F(MapViewTest, APieceLoadsAPictureAsItsBackgroundAndANonPictureClearsIt) {
  BootToMap();
  MapScrollViewItem& piece = *Containers().back();
  ASSERT_TRUE(piece.gameObject().activeInHierarchy());
  engine::StartSequence(piece, piece.LoadSprite("LevelScene/Map/map_bg_3"));
  Frames(5);
  EXPECT_EQ(piece.background->sprite(), LevelSceneManager::Instance()->mapBGSprite[3]);
  engine::StartSequence(piece, piece.LoadSprite("LevelScene/Map/no_such_picture"));
  Frames(5);
  EXPECT_EQ(piece.background->sprite(), nullptr);
}

TEST_F(MapViewTest, InitMapRefillsShiftedPiecesWithNewPointsAndItemIndexesMapToPieces) {
  SetPassed(100);
  BootToMap();
  view().scrollByItemIndex(40);
  EXPECT_FLOAT_EQ(view().GetContentAnchoredPosition(), 1280.0f * 40);
  std::set<LevelItem*> before;
  // The old pointers are kept for comparison only, as InitMap may destroy the objects behind them.
  for (LevelItem* p : Points()) before.insert(p);
  view().InitMap();
  Frames(1);
  std::vector<LevelItem*> after = Points();
  EXPECT_EQ(after.size(), 60u);
  int renewed = 0;
  for (LevelItem* p : after) renewed += before.count(p) == 0;
  EXPECT_GT(renewed, 0);
  EXPECT_FALSE(view().initmap);
}

TEST_F(MapViewTest, BigPointsAreEveryFifthFromLevelOne) {
  // IsBigSprite needs only the number, so a LevelItem without a game object will do.
  LevelItem item;
  for (int n : {1, 6, 11, 1496}) {
    item.thisLevelNum = n;
    EXPECT_TRUE(item.IsBigSprite()) << n;
  }
  for (int n : {2, 5, 10, 1500}) {
    item.thisLevelNum = n;
    EXPECT_FALSE(item.IsBigSprite()) << n;
  }
}

TEST_F(MapViewTest, MarkerStandsOnTheLevelToPlayAfterATenthOfASecond) {
  struct Case {
    int passed;
    bool newWin;
    int index;
  };
  // The index is the number of levels passed, one less right after a new win, so 40 gives 39, and
  // no higher than the last index, 1499.
  for (const Case& c : {Case{0, false, 0}, Case{40, false, 40}, Case{40, true, 39}, Case{1500, false, 1499}}) {
    RestartApp();
    SetPassed(c.passed);
    GameScene::m_bLastGameNewWin() = c.newWin;
    BootToMap();
    EXPECT_EQ(eng().FindAny("PlayerAvatar"), nullptr) << c.passed;
    Seconds(0.1);
    engine::GameObject* marker = map().GetPlayerAvatar();
    ASSERT_NE(marker, nullptr) << c.passed;
    EXPECT_EQ(marker->name(), "PlayerAvatar");
    EXPECT_EQ(marker->transform().parent(), &map().transform());
    EXPECT_EQ(marker->transform().localPosition(), map().GetLevelPositionInView(c.index)) << c.passed;
    // The view opened on the same level.
    EXPECT_FLOAT_EQ(view().m_ResetPosition, view().GetPosByLevel(c.newWin ? c.passed - 1 : c.passed)) << c.passed;
  }
}

TEST_F(MapViewTest, FollowingThePlayerScrollsToTheLevelToPlay) {
  for (int passed : {12, 1500}) {
    RestartApp();
    SetPassed(passed);
    BootToMap();
    ScrollTo(3000);
    map().OnClickReturnButton();
    Seconds(0.2);
    // With all 1500 passed there is no next level, and the last index, 1499, is used.
    EXPECT_FLOAT_EQ(view().GetContentAnchoredPosition(), view().GetPosByLevel(std::min(passed, 1499))) << passed;
    EXPECT_TRUE(Logged("Dynamic:TweenPosition():m_MapControl.GetLevelPositionInView(iLevel).y : "));
  }
}

TEST_F(MapViewTest, ViewPositionOffsetsByAspectAndTheFirstLevelsShareOnePosition) {
  struct Case {
    int width, height;
    float offset;
  };
  // The line runs at 9:16: 720 / 1280 = 0.5625 and narrower use 900, while 730 / 1280 = 0.57
  // already uses 750.
  for (const Case& c : {Case{720, 1280, 900}, Case{600, 1280, 900}, Case{730, 1280, 750}, Case{960, 1280, 750}}) {
    RestartApp();
    SetScreen(c.width, c.height);
    BootToMap();
    const float y = map().GetLevelPositionInView(300).y;
    EXPECT_FLOAT_EQ(view().GetPosByLevel(300), y - 640 - c.offset) << c.width;
    EXPECT_FLOAT_EQ(view().GetPosByLevel(0), view().GetPosByLevel(2));
    EXPECT_FLOAT_EQ(view().GetPosByLevel(1), view().GetPosByLevel(2));
    EXPECT_NE(view().GetPosByLevel(3), view().GetPosByLevel(2));
    EXPECT_FLOAT_EQ(view().GetPosByLevel(1600), view().GetPosByLevel(1500));
  }
}

// Set at creation: a view whose first frame comes before the controller's still sees the screen's aspect.
TEST_F(MapViewTest, AspectIsKnownFromTheControllersCreation) {
  SetScreen(768, 1280);
  // The value is static and may be left over from an earlier test, so it is cleared. No frame runs
  // before the check, which expects 768 / 1280 = 0.6.
  MapControl::widandheiprop() = 0;
  eng().CreateObject("Map").AddComponent<MapControl>();
  EXPECT_FLOAT_EQ(MapControl::widandheiprop(), 0.6f);
}

TEST_F(MapViewTest, TheCurrentPointUnlocksTwoSecondsAfterAWinWithItsEffect) {
  SetPassed(5);  // level 6, a big point, is current
  // The win is what delays the look: without one the current level shows as unlocked at once.
  UserData::Instance().gameWin = true;
  BootToMap();
  ScrollTo(view().GetPosByLevel(5));
  LevelItem* current = scene().currentLevelItem.get();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->thisLevelNum, 6);
  EXPECT_FALSE(current->unlockedLook());
  // 1.9 s and 2.1 s stand on either side of the two-second unlock.
  Seconds(1.9);
  EXPECT_FALSE(current->unlockedLook());
  Seconds(0.2);
  EXPECT_TRUE(current->unlockedLook());
  // A big point plays fx_dituzuobiao1 and a small one, as in the next test, fx_dituzuobiao2. The
  // effect hangs on the point and is gone 2.1 s after this check.
  engine::Transform* fx = current->transform().Find("fx_dituzuobiao1");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->localPosition(), (engine::Vec3{0, 0, 0}));
  Seconds(2.1);
  EXPECT_EQ(current->transform().Find("fx_dituzuobiao1"), nullptr);
}

TEST_F(MapViewTest, ARecycledPointDoesNotUnlockTheLevelItNoLongerShows) {
  SetPassed(7);  // level 8, a small point
  UserData::Instance().gameWin = true;
  BootToMap();
  Frames(1);
  LevelItem* point = Points().front();
  // SetData takes an index from 0, so 7 is level 8, the current one, and the unlock is now
  // pending.
  point->SetData(7);
  EXPECT_FALSE(point->unlockedLook());
  point->SetData(40);  // moved to a locked level before the unlock
  // The delay of the first SetData runs out here; the pending unlock must notice that the point
  // has moved on to level 41.
  Seconds(2.2);
  EXPECT_FALSE(point->unlockedLook());
  EXPECT_EQ(point->transform().Find("fx_dituzuobiao2"), nullptr);

  point->SetData(7);
  Seconds(2.2);
  EXPECT_TRUE(point->unlockedLook());
  EXPECT_NE(point->transform().Find("fx_dituzuobiao2"), nullptr);
  // Outside the levels: locked, number kept.
  point->SetData(1500);
  EXPECT_FALSE(point->unlockedLook());
  EXPECT_EQ(point->thisLevelNum, 8);
}

TEST_F(MapViewTest, ScrollingStaysWithinReachOfThePlayersLevel) {
  struct Case {
    int passed, low, high;
  };
  // The reach is 50 levels, from 18 below the levels passed to 32 above: 300 gives 282 and 332.
  // Near the start it is shifted to begin at 0, so 10 gives 0 to 50.
  for (const Case& c : {Case{300, 282, 332}, Case{10, 0, 50}, Case{1490, 1472, 1522}}) {
    RestartApp();
    SetPassed(c.passed);
    BootToMap();
    const float top = view().GetPosByLevel(c.high);
    const float bottom = view().GetPosByLevel(c.low);
    ScrollTo(top + 3000);
    EXPECT_LE(view().GetContentAnchoredPosition(), top + 0.5f) << c.passed;
    ScrollTo(bottom - 3000);
    EXPECT_GE(view().GetContentAnchoredPosition(), bottom - 0.5f) << c.passed;
    // Where the lower end is under 3000, the target is negative and the exact stop is left
    // unchecked.
    if (bottom > 3000) {
      EXPECT_NEAR(view().GetContentAnchoredPosition(), bottom, 0.5f) << c.passed;
    }
    EXPECT_EQ(Points().size(), 60u);
  }
}

TEST_F(MapViewTest, TheFirstMovementDecidesBetweenMapAndPagesWithTheDiagonalsVertical) {
  SetPassed(30);
  BootToMap();
  struct Case {
    engine::Vec2 move;
    bool vertical;
  };
  // The split lies at 45 degrees and the diagonal itself goes to the map: (10, 10) is vertical,
  // while (10, 9.5) is about 46.5 degrees from up and turns pages.
  const Case cases[] = {{{10, 10}, true},    {{-10, 10}, true},     {{10, -10}, true}, {{0, -8}, true},
                        {{10, 9.5f}, false}, {{-10, -9.5f}, false}, {{-8, 0}, false}};
  for (const Case& c : cases) {
    engine::PointerEventData e;
    router().OnBeginDrag(e);
    e.delta = c.move;
    router().OnDrag(e);
    EXPECT_EQ(mapScroll().enabled(), c.vertical) << c.move.x << "," << c.move.y;
    EXPECT_EQ(pageScroll().enabled(), !c.vertical) << c.move.x << "," << c.move.y;
    // Except on the diagonals, the swapped axes would reverse the decision if it were taken again.
    e.delta = {c.move.y * 3, c.move.x * 3};  // later movements do not change the decision
    router().OnDrag(e);
    EXPECT_EQ(mapScroll().enabled(), c.vertical);
    router().OnEndDrag(e);
    EXPECT_TRUE(mapScroll().enabled());
    EXPECT_TRUE(pageScroll().enabled());
  }
  EXPECT_FLOAT_EQ(NestedScrollRect::AngleFromUp({1, 1}), 45);
  EXPECT_FLOAT_EQ(NestedScrollRect::AngleFromUp({1, -1}), 135);
}

TEST_F(MapViewTest, UpToFiveLevelsPassedTheMapStaysStillForTheWholeVisit) {
  for (int passed : {5, 6}) {
    RestartApp();
    SetPassed(passed);
    BootToMap();
    EXPECT_EQ(mapScroll().enabled(), passed > 5);
    engine::PointerEventData e;
    router().OnBeginDrag(e);
    e.delta = {0, 20};
    router().OnDrag(e);
    router().OnEndDrag(e);
    // The end of a drag normally switches both scrolls on again, so it has to leave the map off
    // while 5 or fewer levels are passed.
    EXPECT_EQ(mapScroll().enabled(), passed > 5) << passed;
    EXPECT_TRUE(pageScroll().enabled());
  }
}

}  // namespace

namespace {

// Builds its scene by hand and boots no map, so the view is tested apart from the levels.
class RecyclingViewTest : public testsupport::EngineFixture {};

// An item that notes every placement it is told of.
class NotedItem : public engine::Component, public IDynamicScrollViewItem {
 public:
  std::vector<std::pair<int, bool>> updates;
  void onUpdateItem(int index, bool isInitScrollView) override { updates.emplace_back(index, isInitScrollView); }
  void SetMaxNum(int) override {}
  bool WantsUpdate() const override { return false; }
};

// The horizontal variant over plain items 200 wide, 10 of them.
TEST_F(RecyclingViewTest, HorizontalViewRecyclesFourContainersAlongX) {
  // The view makes its containers from this template by name, so it is registered before the view
  // runs.
  eng().assets().RegisterTemplate("Test/Item", [](engine::Engine& e, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& item = e.CreateObject("Item", parent);
    engine::UIRect& rect = engine::RectOf(item);
    // Anchor and pivot on the left edge make the anchored x equal to 200 times the index.
    rect.SetAnchors({0, 0.5f}, {0, 0.5f});
    rect.SetPivot({0, 0.5f});
    rect.SetSizeDelta({200, 50});
    item.AddComponent<NotedItem>();
    return item;
  });
  engine::GameObject& root = eng().CreateObject("List");
  // The root stays inactive while its parts are put together, so the view starts only once its
  // prototype and count are set.
  root.SetActive(false);
  engine::RectOf(root).SetSizeDelta({400, 50});
  engine::GameObject& content = eng().CreateObject("Content", &root.transform());
  engine::UIRect& contentRect = engine::RectOf(content);
  contentRect.SetAnchors({0, 0.5f}, {0, 0.5f});
  contentRect.SetPivot({0, 0.5f});
  engine::ScrollView& scroll = root.AddComponent<engine::ScrollView>();
  scroll.content = &contentRect;
  // Unrestricted, so that the scroll view does not pull the positions set below back.
  scroll.movementType = engine::ScrollView::MovementType::Unrestricted;
  engine::GameObject* prototype = eng().Instantiate("Test/Item", &content.transform());
  DynamicHScrollView& view = root.AddComponent<DynamicHScrollView>();
  view.totalItemCount = 10;
  view.itemPrototype = prototype->GetComponent<engine::UIRect>();
  view.itemPrototypeTemplate = "Test/Item";
  root.SetActive(true);
  Frames(1);
  ASSERT_TRUE(view.isInit);
  EXPECT_EQ(view.direction, DynamicScrollView::Direction::Horizontal);
  EXPECT_FLOAT_EQ(contentRect.size().x, 2000);
  EXPECT_FALSE(prototype->activeSelf());
  // The positions run forward and then back, so containers are recycled in both directions.
  for (float x : {0.0f, 450.0f, 1300.0f, 250.0f}) {
    view.SetContentAnchoredPosition(x);
    EXPECT_FLOAT_EQ(contentRect.anchoredPosition().x, x);
    Frames(1);
    ASSERT_EQ(view.containers.size(), 4u);
    int k = 0;
    for (auto& h : view.containers) {
      const int index = view.nextInsertItemNo + k++;
      EXPECT_FLOAT_EQ(h->GetComponent<engine::UIRect>()->anchoredPosition().x, 200.0f * static_cast<float>(index));
      EXPECT_EQ(h->activeSelf(), index >= 0 && index < 10) << index;
      if (index >= 0 && index < 10) {
        // The last placement is the one that counts, and it must be marked as a move, not as the
        // first fill.
        EXPECT_EQ(h->GetComponent<NotedItem>()->updates.back(), std::make_pair(index, false));
      }
    }
  }
  // The first fills were the seeding ones.
  EXPECT_EQ(view.containers.size(), 4u);
  EXPECT_EQ(eng().CountObjectsOfType<NotedItem>(true), 5);  // four containers and the prototype
}

TEST_F(RecyclingViewTest, AViewWithoutItsPrototypeLogsAndStaysIdle) {
  engine::GameObject& root = eng().CreateObject("List");
  // The root is active from the start here, so the view begins without a prototype and must
  // neither make containers nor set isInit.
  root.AddComponent<engine::ScrollView>();
  DynamicVScrollView& view = root.AddComponent<DynamicVScrollView>();
  Frames(2);
  EXPECT_FALSE(view.isInit);
  EXPECT_TRUE(view.containers.empty());
  EXPECT_TRUE(Logged("itemPrototype is missing"));
}

}  // namespace
