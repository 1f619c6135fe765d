// The tutorial overlay: the panel's slide and its continue button, the hands and their loop, HidePanel, and
// the highlight cover with its hole and the canvas stretch.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/level/GameGuide.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"
#include "game/level/GuideHighlightMask.h"
#include "game/level/MaskScale.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LevelScene.h"

namespace {

using testsupport::BoardLayout;
using Point = testsupport::LevelPoint;

// Five rows of five plain candies, no line and no square.
constexpr const char* kBoard =
    "A B C D A\n"
    "C D A B C\n"
    "A B C D A\n"
    "C D A B C\n"
    "A B C D A\n";

// Runs the level scene to the point where it is playable, with no guide in the layout. The overlay
// then stands idle, and each test calls its methods directly.
class GuideOverlayTest : public testsupport::LevelSceneFixture {
 protected:
  void SetUp() override {
    BoardLayout layout;
    layout.obj = kBoard;
    Open(layout);
    ASSERT_TRUE(RunTo(Point::Playable));
  }
  GameGuide& guide() const { return *GameGuide::Instance(); }
  engine::Vec2 PanelAt() const { return guide().guidePanel->GetComponent<engine::UIRect>()->anchoredPosition(); }
  engine::Vec2 ButtonAt() const { return guide().guidePanelBtn->GetComponent<engine::UIRect>()->anchoredPosition(); }
  bool ButtonShown() const { return guide().guidePanelBtn->activeSelf(); }
  int TargetOrder() const { return scene().targetParent->GetComponent<engine::Canvas>()->sortingOrder; }
  engine::Vec3 HandAt() const { return guide().shouzhi->transform().localPosition(); }
  // Positions are built from the board's own cell-to-position mapping plus the hand's offset, so
  // the expected values follow the board's layout.
  static engine::Vec3 Cell(int row, int col, engine::Vec3 offset) {
    return GameManage::GetPositionByRowCol(row, col) + offset;
  }
  std::string Clip() const {
    auto* anim = guide().shouzhi->GetComponentInChildren<engine::SkeletonAnimator>(true);
    return anim ? anim->currentClipName() : "";
  }
};

TEST_F(GuideOverlayTest, ThePanelRisesOvershootsAndSettlesThenTheButtonDropsInOnlyForTargetAndInfoSteps) {
  guide().ShowPanel(2, "Collect them", {0, 380}, true);
  EXPECT_TRUE(guide().guidePanel->activeSelf());
  // The slide starts 1000 below its target: 380 - 1000 = -620.
  EXPECT_EQ(PanelAt().y, 380 - 1000);
  EXPECT_EQ(guide().guidePanelText->text(), "Collect them");
  EXPECT_EQ(TargetOrder(), GameGuideManage::kRaisedOrder);
  EXPECT_TRUE(guide().targetGuid->activeSelf());
  EXPECT_FALSE(ButtonShown()) << "the button waits for the panel";
  // The y expected at the end of each leg: up to 380 in a third of a second, 10 over it after
  // another 0.1 s, then 10 under it. A last 0.1 s brings it back to 380.
  const struct {
    double at;  // seconds after ShowPanel
    float y;
  } path[] = {{1.0 / 3, 380}, {1.0 / 3 + 0.1, 390}, {1.0 / 3 + 0.2, 370}};
  double now = 0;
  for (const auto& p : path) {
    // The times count from ShowPanel, so only the difference to the previous one is stepped.
    StepFor(p.at - now);
    now = p.at;
    // Frames need not fall exactly on the end of a leg, so a deviation of 1.5 is allowed while the
    // panel is moving.
    EXPECT_NEAR(PanelAt().y, p.y, 1.5) << p.at;
  }
  StepFor(0.1);
  // Once the slide is over the position must be the target itself; the button appears only from
  // this point.
  EXPECT_FLOAT_EQ(PanelAt().y, 380);
  EXPECT_TRUE(ButtonShown());
  StepFor(0.6);
  EXPECT_FLOAT_EQ(ButtonAt().y, -180);
  EXPECT_FLOAT_EQ(ButtonAt().x, 0);

  // A step without the button hides it at once and keeps it hidden once the panel has arrived.
  guide().ShowPanel(1, "Swap", {0, -430}, false);
  EXPECT_FALSE(ButtonShown());
  StepFor(1);
  EXPECT_FALSE(ButtonShown());
  EXPECT_FLOAT_EQ(PanelAt().y, -430);

  // One call has to undo all that ShowPanel did, including the raised sorting order, or the target
  // bar would stay in front of later UI.
  guide().HidePanel();
  EXPECT_EQ(TargetOrder(), GameGuideManage::kNormalOrder);
  EXPECT_FALSE(guide().targetGuid->activeSelf());
  EXPECT_FALSE(guide().targetMove->activeSelf());
  EXPECT_FALSE(guide().guidePanel->activeSelf());
  EXPECT_FALSE(board().GuideMask->activeSelf());
}

TEST_F(GuideOverlayTest, TheSwapHandGoesTopToBottomOrLeftToRightAndLoopsUntilHidePanel) {
  const engine::Vec3 o = GameGuide::kSwapHandOffset;
  // The hand's path does not depend on the order in which the cells are given. Rows count upwards,
  // so of (3, 4) and (4, 4) it starts at row 4, the upper one; of (2, 2) and (2, 1) it starts at
  // column 1, the left one.
  const struct {
    std::pair<int, int> a, b;
    engine::Vec3 start, end;
  } cases[] = {
      {{3, 4}, {4, 4}, Cell(4, 4, o), Cell(3, 4, o)},
      {{2, 2}, {2, 1}, Cell(2, 1, o), Cell(2, 2, o)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.first * 10 + c.a.second);
    // The third cell is there to be ignored: a swap has two ends.
    guide().ShowShouZhi({c.a, c.b, {0, 0}});
    ASSERT_EQ(guide().hands().size(), 1u) << "only the first two cells count";
    EXPECT_EQ(HandAt(), c.start);
    EXPECT_EQ(Clip(), GameGuide::kMoveClip);
    StepFor(1.05);
    EXPECT_NEAR(HandAt().x, c.end.x, 1e-4);
    EXPECT_NEAR(HandAt().y, c.end.y, 1e-4);
    EXPECT_EQ(Clip(), GameGuide::kVanishClip) << "the pause after a move";
    // 1.75 s after the start the hand still rests on the end cell; 0.15 s later it is moving
    // again.
    StepFor(0.7);
    EXPECT_EQ(HandAt(), c.end) << "still paused";
    StepFor(0.15);
    // The next cycle has begun from the start cell.
    const auto distance = [](engine::Vec3 a, engine::Vec3 b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); };
    // On a straight path, being four times nearer to the start than to the end means that less
    // than a fifth of the way is done, so this is a new cycle and not the end of the old one.
    EXPECT_LT(distance(HandAt(), c.start), distance(HandAt(), c.end) / 4);
    EXPECT_EQ(Clip(), GameGuide::kMoveClip);
    // Keeps its own handle, because HidePanel clears the overlay's. Only the copy can show that
    // the object itself is gone.
    const engine::Handle<engine::GameObject> hand = guide().shouzhi;
    guide().HidePanel();
    EXPECT_FALSE(guide().shouzhi);
    // Longer than one whole cycle, so a loop that outlived its hand would get to run during this
    // time.
    StepFor(2);
    EXPECT_FALSE(hand) << "the loop ends with the hand";
    EXPECT_TRUE(guide().hands().empty());
  }
  guide().ShowShouZhi({{1, 1}});
  EXPECT_TRUE(guide().hands().empty()) << "one cell shows no hand";
}

TEST_F(GuideOverlayTest, TheTappingHandSitsBelowRightOfItsCellAndTapsInALoop) {
  const engine::Vec3 cell = GameManage::GetPositionByRowCol(2, 3);
  guide().ShowShouZhiDianji(cell);
  EXPECT_EQ(HandAt(), cell + GameGuide::kTapHandOffset);
  EXPECT_EQ(Clip(), GameGuide::kTapClip);
  auto* anim = guide().shouzhi->GetComponentInChildren<engine::SkeletonAnimator>(true);
  // The tapping clip repeats by itself, unlike the swap hand, which changes clips between moving
  // and pausing.
  EXPECT_TRUE(anim->current()->loop());
  guide().HidePanel();
  EXPECT_TRUE(guide().hands().empty());
}

class GuideHighlightMaskTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    engine::GameObject& cam = eng().CreateObject("UICamera");
    camera = &cam.AddComponent<engine::Camera>();
    engine::GameObject& root = eng().CreateObject("Canvas");
    engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = camera;
    engine::RectOf(root);
    // Sets up a 720 x 1280 cover and an 80 x 60 target at (100, -200) under the same canvas, so
    // both can be described in one coordinate space.
    engine::GameObject& cover = templates::Panel(eng(), root.transform(), "cover", {0, 0}, {720, 1280});
    mask = &cover.AddComponent<GuideHighlightMask>();
    mask->uiCamera = camera;
    target = &engine::RectOf(templates::Panel(eng(), root.transform(), "button", {100, -200}, {80, 60}));
    mask->SetMaskBtn(*target);
    // Lets the mask pick up its target in the frame loop before a test looks at it.
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng().Step(1.0 / 60);
  }
  // Goes through the target's parent, the canvas, so the argument is in the same coordinates as
  // the cover's mesh.
  engine::Vec2 ScreenOf(engine::Vec2 local) {
    const engine::Vec3 world = target->transform().parent()->TransformPoint({local.x, local.y, 0});
    const engine::Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  engine::Camera* camera = nullptr;
  GuideHighlightMask* mask = nullptr;
  engine::UIRect* target = nullptr;
};

TEST_F(GuideHighlightMaskTest, FourQuadsFrameTheHoleAndOnlyTapsInsideItPass) {
  ASSERT_TRUE(mask->isValid());
  EXPECT_NEAR(mask->targetCenter().x, 100, 0.01);
  EXPECT_NEAR(mask->targetCenter().y, -200, 0.01);
  const engine::UIMesh& mesh = mask->mesh();
  ASSERT_EQ(mesh.vertices.size(), 16u);
  // The cover is centred, so its edges are half its size, 360 and 640. The hole is the target's
  // rectangle: 100 ± 40 gives 60 to 140, and -200 ± 30 gives -230 to -170.
  const float x0 = -360, y0 = -640, x1 = 360, y1 = 640, hx0 = 60, hx1 = 140, hy0 = -230, hy1 = -170;
  // Four corners each for the left, top, right and bottom pieces. Left and right take the full
  // height, top and bottom only the hole's width, so no two pieces overlap and the cover's colour
  // is not drawn twice anywhere.
  const engine::Vec2 expected[16] = {{x0, y0},  {x0, y1},   {hx0, y1},  {hx0, y0}, {hx0, hy1}, {hx0, y1},
                                     {hx1, y1}, {hx1, hy1}, {hx1, y0},  {hx1, y1}, {x1, y1},   {x1, y0},
                                     {hx0, y0}, {hx0, hy0}, {hx1, hy0}, {hx1, y0}};
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_NEAR(mesh.vertices[i].position.x, expected[i].x, 0.01) << i;
    EXPECT_NEAR(mesh.vertices[i].position.y, expected[i].y, 0.01) << i;
    EXPECT_EQ(mesh.vertices[i].color, mask->color());
  }
  // Each piece is two triangles, (0, 1, 2) and (2, 3, 0), shifted by 4 for the next piece.
  const std::vector<int> triangles = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4, 8, 9, 10, 10, 11, 8, 12, 13, 14, 14, 15, 12};
  EXPECT_EQ(mesh.indices, triangles);

  EXPECT_FALSE(mask->Raycast(ScreenOf({100, -200}), camera)) << "inside the hole the tap passes";
  EXPECT_TRUE(mask->Raycast(ScreenOf({-100, 300}), camera)) << "around it the cover takes it";

  // The mesh is asked for before each later reading of this counter, so a rebuild that is still
  // pending is included.
  const int built = mask->meshRebuildCount();
  Frames(3);
  (void)mask->mesh();
  EXPECT_EQ(mask->meshRebuildCount(), built) << "no redraw while the target stays";
  // A move and a change of size must each cause exactly one rebuild, hence built + 1 and then
  // built + 2.
  target->SetAnchoredPosition({120, -200});
  Frames(1);
  (void)mask->mesh();
  EXPECT_EQ(mask->meshRebuildCount(), built + 1);
  EXPECT_NEAR(mask->targetCenter().x, 120, 0.01);
  target->SetSizeDelta({90, 60});
  Frames(1);
  (void)mask->mesh();
  EXPECT_EQ(mask->meshRebuildCount(), built + 2);

  // With its target hidden the mask must neither draw nor block, otherwise the player would face a
  // full cover with no hole to tap.
  target->gameObject().SetActive(false);
  Frames(1);
  EXPECT_FALSE(mask->isValid());
  EXPECT_TRUE(mask->mesh().vertices.empty()) << "a hidden target draws nothing";
  EXPECT_FALSE(mask->Raycast(ScreenOf({-100, 300}), camera)) << "and lets every tap through";
}

TEST_F(GuideHighlightMaskTest, MaskScaleStretchesFromTheReferenceToTheCanvas) {
  eng().app().screenWidth = 720;
  eng().app().screenHeight = 1440;
  engine::GameObject& root = eng().CreateObject("Main");
  engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
  engine::RectOf(root);
  engine::GameObject& obj = eng().CreateObject("stretched", &root.transform());
  MaskScale& scale = obj.AddComponent<MaskScale>();
  scale.canvasMain = &canvas;
  Frames(2);
  EXPECT_FLOAT_EQ(scale.fXS, 1);
  // The height grows from the reference 1280 to 1440, and 1440 / 1280 = 1.125; the width stays at
  // 720, so the x factor is 1.
  EXPECT_FLOAT_EQ(scale.fYS, 1.125f);
  EXPECT_EQ(obj.transform().localScale(), (engine::Vec3{1, 1.125f, 1}));
  EXPECT_TRUE(Logged("MaskScale::1 (720, 1440)"));
}

}  // namespace
