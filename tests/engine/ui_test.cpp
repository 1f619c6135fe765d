/*
 * Checks the UI from layout up to finished widgets: canvas scaling, rectangle anchoring, which
 * element lies in front under a pointer, and the events and widget values that follow. An
 * interaction test builds a canvas with a hit tester, adds elements with images, runs a frame, and
 * then queues gestures on the input, which play out over the next frames. An enabled event system
 * routes them to the front element, and recorders write what arrives into one shared journal, so a
 * single list shows the order across elements. Some tests skip the routing and call a widget or a
 * raycast directly.
 */
#include "engine/UI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

using Journal = std::shared_ptr<std::vector<std::string>>;

// Writes every pointer event it receives into a shared journal as "<id>:<event>".
struct Recorder : Component,
                  PointerEnterReceiver,
                  PointerExitReceiver,
                  PointerDownReceiver,
                  PointerUpReceiver,
                  PointerClickReceiver {
  Recorder(Journal j, std::string id) : journal(std::move(j)), id(std::move(id)) {}
  // Shared by the recorders of a test and the fixture, so events from several elements land in one
  // list in the order they came, and the list lives as long as any holder does.
  Journal journal;
  std::string id;
  void Note(const std::string& what) { journal->push_back(id + ":" + what); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
};

// A recorder that also takes drags.
struct DragRecorder : Recorder, BeginDragReceiver, DragReceiver, EndDragReceiver {
  using Recorder::Recorder;
  // Keeps only the movement of the latest drag event; each new one overwrites it.
  Vec2 lastDelta;
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData& e) override {
    lastDelta = e.delta;
    Note("drag");
  }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
};

class UiTest : public testsupport::EngineFixture {
 protected:
  Input& in() { return eng().System<Input>(); }

  // An overlay canvas that takes pointer input.
  Canvas& MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    GameObject& o = eng().CreateObject(name);
    Canvas& c = o.AddComponent<Canvas>();
    c.sortingOrder = order;
    // Without a hit tester the elements on a canvas are not found by the pointer, however far in
    // front they lie.
    o.AddComponent<PointerHitTester>();
    return c;
  }
  EventSystem& MakeEventSystem() { return eng().CreateObject("EventSystem").AddComponent<EventSystem>(); }

  // A centred-anchor element at anchored position `pos` (canvas units) with size `size`.
  GameObject& MakeElement(const std::string& name, Transform& parent, Vec2 pos, Vec2 size) {
    GameObject& o = eng().CreateObject(name, &parent);
    UIRect& r = RectOf(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(pos);
    return o;
  }
  // An element with an image (a raycast target) and a recorder.
  Recorder& MakeTarget(const std::string& id, Transform& parent, Vec2 pos, Vec2 size) {
    GameObject& o = MakeElement(id, parent, pos, size);
    o.AddComponent<Image>();
    return o.AddComponent<Recorder>(journal_, id);
  }
  DragRecorder& MakeDragTarget(const std::string& id, Transform& parent, Vec2 pos, Vec2 size) {
    GameObject& o = MakeElement(id, parent, pos, size);
    o.AddComponent<Image>();
    return o.AddComponent<DragRecorder>(journal_, id);
  }
  // The screen pixel of an element's centre (overlay canvases: world units are pixels).
  static Vec2 ScreenOf(GameObject& o) {
    // Corners 0 and 2 are the bottom left and the top right, so their mean is the centre whatever
    // the pivot is.
    const auto c = RectOf(o).GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  std::vector<std::string>& journal() { return *journal_; }

  Journal journal_ = std::make_shared<std::vector<std::string>>();
};

TEST_F(UiTest, CanvasScalerMath) {
  CanvasScaler s;
  s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = {720, 1280};
  struct Case {
    CanvasScaler::ScreenMatchMode mode;
    float match, w, h, expect;
  };
  using M = CanvasScaler::ScreenMatchMode;
  // For a 1080x2160 screen the ratios to the reference are 1080/720 = 1.5 for width and 2160/1280
  // = 1.6875 for height. Shrink takes the larger and Expand the smaller. A match of 0 takes the
  // width ratio, 1 the height ratio, and 0.5 the geometric mean, sqrt(1.5 x 1.6875) = 1.59099,
  // where a plain average would give 1.59375. For 1536x2048 the width ratio, 2.1333, is the larger
  // one.
  const Case cases[] = {
      {M::Shrink, 0, 1080, 2160, 1.6875f},
      {M::Expand, 0, 1080, 2160, 1.5f},
      {M::Shrink, 0, 720, 1280, 1.0f},
      {M::Shrink, 0, 1536, 2048, 2.1333333f},
      {M::MatchWidthOrHeight, 0, 1080, 2160, 1.5f},
      {M::MatchWidthOrHeight, 1, 1080, 2160, 1.6875f},
      {M::MatchWidthOrHeight, 0.5f, 1080, 2160, 1.5909902f},
  };
  for (const Case& c : cases) {
    s.screenMatchMode = c.mode;
    s.matchWidthOrHeight = c.match;
    EXPECT_NEAR(s.ComputeScaleFactor(c.w, c.h), c.expect, 1e-5) << c.w << "x" << c.h << " mode " << int(c.mode);
  }
  s.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  s.scaleFactor = 2;
  // In this mode the screen size has no effect and the set factor comes back as it is.
  EXPECT_EQ(s.ComputeScaleFactor(1080, 2160), 2);
}

TEST_F(UiTest, RootCanvasCoversTheScreenAndFollowsItsSize) {
  eng().app().screenWidth = 1080;
  eng().app().screenHeight = 2160;
  Canvas& canvas = MakeCanvas();
  auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {720, 1280};
  scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
  GameObject& cover = eng().CreateObject("cover", &canvas.transform());
  // Anchors on opposite corners of the parent with a size delta of zero make the element exactly
  // as large as the parent.
  RectOf(cover).SetAnchors({0, 0}, {1, 1});
  RectOf(cover).SetSizeDelta({0, 0});
  GameObject& logo = MakeElement("logo", cover.transform(), {0, 0}, {720, 850});
  Frames(1);

  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.6875f);
  // The size is in canvas units, which are pixels divided by the scale: 1080 / 1.6875 = 640 and
  // 2160 / 1.6875 = 1280.
  EXPECT_EQ(canvas.size(), (Vec2{640, 1280}));
  auto corners = RectOf(cover).GetWorldCorners();
  EXPECT_NEAR(corners[0].x, 0, 1e-3);
  EXPECT_NEAR(corners[0].y, 0, 1e-3);
  EXPECT_NEAR(corners[2].x, 1080, 1e-3);
  EXPECT_NEAR(corners[2].y, 2160, 1e-3);
  // The logo keeps its 720 units although the canvas is now only 640 wide. It sticks out evenly on
  // both sides, so its centre stays at pixel 540.
  EXPECT_EQ(RectOf(logo).size(), (Vec2{720, 850}));
  EXPECT_NEAR(ScreenOf(logo).x, 540, 1e-3);

  eng().app().screenWidth = 720;
  eng().app().screenHeight = 1280;
  Frames(1);
  // The screen now equals the reference resolution, so the scale is 1 and units are pixels.
  EXPECT_EQ(canvas.size(), (Vec2{720, 1280}));
  corners = RectOf(cover).GetWorldCorners();
  EXPECT_NEAR(corners[2].x, 720, 1e-3);
  EXPECT_NEAR(corners[2].y, 1280, 1e-3);
  EXPECT_EQ(RectOf(cover).anchoredPosition(), (Vec2{0, 0}));
  EXPECT_NEAR(ScreenOf(logo).y, 640, 1e-3);
}

TEST_F(UiTest, TheCanvasScaleFollowsTheScalerAndTheHierarchy) {
  eng().app().screenWidth = 1440;
  eng().app().screenHeight = 2560;
  Canvas& outer = MakeCanvas();
  auto& scaler = outer.gameObject().AddComponent<CanvasScaler>();
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {720, 1280};
  Canvas& inner = MakeCanvas();
  Frames(1);
  EXPECT_FLOAT_EQ(outer.scaleFactor(), 2);
  // It has no scaler of its own and is not nested yet, so its scale is 1.
  EXPECT_FLOAT_EQ(inner.scaleFactor(), 1);
  scaler.referenceResolution = {360, 640};  // a field changed in place
  // No frame runs between the change and this check: 1440 / 360 = 4 must be seen at once, although
  // no setter announced the change.
  EXPECT_FLOAT_EQ(outer.scaleFactor(), 4);
  inner.transform().SetParent(&outer.transform());  // nested: the root's scale
  EXPECT_FALSE(inner.isRootCanvas());
  EXPECT_FLOAT_EQ(inner.scaleFactor(), 4);
  outer.SetEnabled(false);  // a disabled canvas is no parent
  EXPECT_TRUE(inner.isRootCanvas());
  EXPECT_FLOAT_EQ(inner.scaleFactor(), 1);
  outer.SetEnabled(true);
  scaler.SetEnabled(false);
  // Without an active scaler the root goes back to 1, and the nested canvas follows it.
  EXPECT_FLOAT_EQ(inner.scaleFactor(), 1);
  scaler.SetEnabled(true);
  eng().app().screenWidth = 720;
  eng().app().screenHeight = 1280;
  // The new screen size also shows without a frame: 720 / 360 = 2.
  EXPECT_FLOAT_EQ(inner.scaleFactor(), 2);
  eng().Destroy(scaler);
  Frames(1);
  EXPECT_FLOAT_EQ(inner.scaleFactor(), 1);
}

// Which canvas lies above is cached; a canvas added to, or removed from, an object between two canvases
// changes it, and so does moving an object without a canvas that holds one further down.
TEST_F(UiTest, ACanvasAddedBetweenTwoCanvasesOrAMovedAncestorChangesTheParentCanvas) {
  Canvas& outer = MakeCanvas("outer", 3);
  GameObject& mid = eng().CreateObject("mid", &outer.transform());
  Canvas& inner = MakeCanvas("inner");
  inner.transform().SetParent(&mid.transform());
  Frames(1);
  // A nested canvas that does not override sorting is sorted with the canvas above it, here past
  // an object that has none.
  EXPECT_EQ(&inner.sortingCanvas(), &outer);
  Canvas& between = mid.AddComponent<Canvas>();
  // Overriding makes this canvas the one the inner canvas sorts with, but it is still nested
  // itself, so the root stays the outer canvas.
  between.overrideSorting = true;
  between.sortingOrder = 7;
  EXPECT_EQ(&inner.sortingCanvas(), &between);
  EXPECT_EQ(inner.effectiveSortingOrder(), 7);
  EXPECT_EQ(&inner.rootCanvas(), &outer);
  mid.RemoveComponent(between);
  // Removing the canvas must show at once, with no frame in between, and the order goes back from
  // 7 to the outer canvas's 3.
  EXPECT_EQ(&inner.sortingCanvas(), &outer);
  EXPECT_EQ(inner.effectiveSortingOrder(), 3);
  Canvas& other = MakeCanvas("other", 5);
  GameObject& wrapper = eng().CreateObject("wrapper", &outer.transform());
  mid.transform().SetParent(&wrapper.transform());
  wrapper.transform().SetParent(&other.transform());  // inner is two levels below the moved object
  EXPECT_EQ(&inner.rootCanvas(), &other);
  EXPECT_EQ(inner.effectiveSortingOrder(), 5);
}

TEST_F(UiTest, RectLayoutKeepsAnchoredPositionsWhenTheParentResizes) {
  GameObject& parent = eng().CreateObject("parent");
  UIRect& p = RectOf(parent);
  // With the pivot in the bottom left corner, the children's local positions are measured from
  // that corner.
  p.SetPivot({0, 0});
  p.SetSizeDelta({400, 200});
  GameObject& child = eng().CreateObject("child", &parent.transform());
  UIRect& c = RectOf(child);
  c.SetAnchors({1, 1}, {1, 1});
  c.SetPivot({1, 1});
  c.SetSizeDelta({50, 50});
  c.SetAnchoredPosition({-10, -10});
  // The child's anchor and pivot are both top right, so it sits 10 in from the parent's corner:
  // 400 - 10 = 390 and 200 - 10 = 190.
  EXPECT_EQ(child.transform().localPosition(), (Vec3{390, 190, 0}));

  p.SetSizeDelta({600, 300});
  // The anchored position is what stays fixed when the parent grows. The local position is worked
  // out anew from it: 600 - 10 = 590 and 300 - 10 = 290.
  EXPECT_EQ(c.anchoredPosition(), (Vec2{-10, -10}));
  EXPECT_EQ(child.transform().localPosition(), (Vec3{590, 290, 0}));

  // A stretched child: its size follows the parent; offsets are its edges' distances from the anchors.
  GameObject& band = eng().CreateObject("band", &parent.transform());
  UIRect& b = RectOf(band);
  b.SetAnchors({0, 0}, {1, 1});
  b.SetSizeDelta({0, 0});
  b.SetAnchoredPosition({0, 0});
  // Pulls only the top edge 35 down from its anchor. The bottom edge stays put, so the height is
  // 300 - 35 = 265.
  b.SetOffsetMax({0, -35});
  EXPECT_EQ(b.size(), (Vec2{600, 265}));
  EXPECT_EQ(b.offsetMin(), (Vec2{0, 0}));
  EXPECT_EQ(b.offsetMax(), (Vec2{0, -35}));
  b.SetSize({200, 100});
  // The size delta is the size minus the span between the anchors: 200 - 600 = -400 and 100 - 300
  // = -200.
  EXPECT_EQ(b.sizeDelta(), (Vec2{-400, -200}));

  // Moving the transform moves the anchored position: tweens of either see one place.
  child.transform().SetLocalPosition({500, 250, 0});
  // Measured back from the anchor at (600, 300): 500 - 600 = -100 and 250 - 300 = -50.
  EXPECT_EQ(c.anchoredPosition(), (Vec2{-100, -50}));
  // With no camera, screen pixels are taken as world units. Local points count from the child's
  // pivot at (500, 250), so (480, 230) becomes (-20, -20).
  auto local = c.ScreenPointToLocalPoint({480, 230}, nullptr);
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(*local, (Vec2{-20, -20}));
  EXPECT_TRUE(c.ContainsScreenPoint({480, 230}, nullptr));
  // The pivot is the top right corner, so the 50-unit child spans x from 450 to 500, and 520 lies
  // to the right of it.
  EXPECT_FALSE(c.ContainsScreenPoint({520, 230}, nullptr));
}

TEST_F(UiTest, PointerGoesToTheFrontByCanvasSortingThenDrawingOrder) {
  MakeEventSystem();
  Canvas& low = MakeCanvas("low", 5);
  Canvas& high = MakeCanvas("high", 10);
  Recorder& a = MakeTarget("a", low.transform(), {0, 0}, {200, 200});
  Recorder& b = MakeTarget("b", high.transform(), {0, 0}, {200, 200});
  Frames(1);
  const Vec2 at = ScreenOf(a.gameObject());

  // Asks for a fresh raycast each time, so the changes to canvases below must take effect without
  // a frame in between.
  auto firstHit = [&] { return EventSystem::current()->RaycastFirst(at).gameObject.get(); };
  EXPECT_EQ(firstHit(), &b.gameObject());
  low.sortingOrder = 11;
  // The two targets cover the same pixels, so only the canvas order decides: 11 against 10.
  EXPECT_EQ(firstHit(), &a.gameObject());
  low.sortingOrder = 5;

  // Lifting an element with its own overriding canvas on the "Guide" layer puts it in front...
  Canvas& lift = a.gameObject().AddComponent<Canvas>();
  lift.overrideSorting = true;
  lift.sortingOrder = 1;
  // The layer is compared before the order. The canvas's order of 1 is below the other canvas's
  // 10, and the element still ends up in front.
  lift.sortingLayerName = "Guide";
  EXPECT_EQ(firstHit(), &b.gameObject());  // ...only once that canvas takes pointer input itself
  auto& tester = a.gameObject().AddComponent<PointerHitTester>();
  EXPECT_EQ(firstHit(), &a.gameObject());
  in().Tap(at);
  Frames(2);
  // The element underneath at the same pixel gets nothing. The exit comes last, after the click,
  // because a lifted touch no longer rests on anything.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:enter", "a:down", "a:up", "a:click", "a:exit"}));

  a.gameObject().RemoveComponent(tester);
  a.gameObject().RemoveComponent(lift);
  EXPECT_EQ(firstHit(), &b.gameObject());

  // Within one canvas, the later sibling draws on top.
  Recorder& c1 = MakeTarget("c1", high.transform(), {0, 0}, {50, 50});
  EXPECT_EQ(firstHit(), &c1.gameObject());
  // The first sibling is drawn first and so lies beneath the others, which puts the larger target
  // on top again.
  c1.transform().SetAsFirstSibling();
  EXPECT_EQ(firstHit(), &b.gameObject());
  // A full raycast returns what is covered as well: both targets on the high canvas and the one on
  // the low canvas.
  EXPECT_EQ(EventSystem::current()->RaycastAll(at).size(), 3u);
}

TEST_F(UiTest, ButtonClicksOnlyWhenReleasedOverIt) {
  MakeEventSystem();
  Canvas& canvas = MakeCanvas();
  Recorder& rec = MakeTarget("btn", canvas.transform(), {0, 0}, {100, 60});
  Button& button = rec.gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  Frames(1);
  const Vec2 at = ScreenOf(rec.gameObject());

  in().Tap(at);
  Frames(2);
  EXPECT_EQ(clicks, 1);

  journal().clear();
  in().Press(at);
  in().Move(at + Vec2{300, 0});  // off the button
  in().Release();
  Frames(3);
  EXPECT_EQ(clicks, 1);
  // The release goes to the element that was pressed even though the pointer has left it. A click
  // would need the release to happen over it too.
  EXPECT_EQ(journal(), (std::vector<std::string>{"btn:enter", "btn:down", "btn:exit", "btn:up"}));

  button.SetInteractable(false);
  in().Tap(at);
  Frames(2);
  EXPECT_EQ(clicks, 1);

  button.SetInteractable(true);
  button.SetEnabled(false);  // a disabled button takes no events at all
  in().Tap(at);
  Frames(2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ConcurrentTouchesPressAndClickIndependently) {
  MakeEventSystem();
  Canvas& canvas = MakeCanvas();
  Recorder& a = MakeTarget("A", canvas.transform(), {-200, 0}, {100, 100});
  Recorder& b = MakeTarget("B", canvas.transform(), {200, 0}, {100, 100});
  Frames(1);
  in().Press(ScreenOf(a.gameObject()), 0);
  in().Wait(1);
  // The second argument tells the touches apart; a release names the same number as its press.
  in().Press(ScreenOf(b.gameObject()), 1);
  in().Release(1);
  in().Wait(1);
  in().Release(0);
  Frames(6);
  // The whole press and click of B happens while A is held. Each touch remembers its own pressed
  // element, so lifting the second must not release the first.
  EXPECT_EQ(journal(), (std::vector<std::string>{"A:enter", "A:down", "B:enter", "B:down", "B:up", "B:click", "B:exit",
                                                 "A:up", "A:click", "A:exit"}));
}

TEST_F(UiTest, HandlerErrorsAreLoggedAndRoutingGoesOn) {
  MakeEventSystem();
  Canvas& canvas = MakeCanvas();
  GameObject& o = MakeElement("btn", canvas.transform(), {0, 0}, {100, 100});
  o.AddComponent<Image>();
  int clicks = 0;
  // Two buttons sit on one object and both receive the click. The first one's listener throws, and
  // the second must still be called.
  o.AddComponent<Button>().onClick.AddListener([] { throw std::runtime_error("handler failed"); });
  o.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
  Frames(1);
  in().Tap(ScreenOf(o));
  Frames(2);
  EXPECT_TRUE(Logged("handler failed"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DragStartsPastTheThresholdAndCancelsTheClickOfAButtonBelow) {
  MakeEventSystem();
  Canvas& canvas = MakeCanvas();
  // The button is a child of this area and takes no drags itself, so a drag that begins on the
  // button goes to the area as its nearest ancestor that does.
  DragRecorder& area = MakeDragTarget("area", canvas.transform(), {0, 0}, {400, 400});
  Recorder& btn = MakeTarget("btn", area.transform(), {0, 0}, {100, 100});
  int clicks = 0;
  btn.gameObject().AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
  Frames(1);
  const Vec2 at = ScreenOf(btn.gameObject());

  in().Press(at);
  in().Move(at + Vec2{0, 6});   // below the 10-pixel threshold
  in().Move(at + Vec2{0, 30});  // past it
  in().Move(at + Vec2{0, 40});
  in().Release();
  Frames(5);
  EXPECT_EQ(clicks, 0);
  // Enter goes to the button and to its parent, but the press only to the button. When the drag
  // begins the button is sent its up early, which drops the press, so the later release makes no
  // click. The move that passes the threshold sends both begin and the first drag.
  EXPECT_EQ(journal(), (std::vector<std::string>{"btn:enter", "area:enter", "btn:down", "area:begin", "btn:up",
                                                 "area:drag", "area:drag", "area:end", "btn:exit", "area:exit"}));
  // The delta is the step since the previous move, 40 - 30, not the distance from the press.
  EXPECT_EQ(area.lastDelta, (Vec2{0, 10}));
}

TEST_F(UiTest, DisabledEventSystemRoutesNothingAndCurrentIsTheLastEnabled) {
  EventSystem& first = MakeEventSystem();
  EventSystem& second = MakeEventSystem();
  EXPECT_EQ(EventSystem::current(), &second);
  second.SetEnabled(false);
  // With the newest event system disabled, the earlier one that is still enabled takes over; with
  // none enabled, current() is null.
  EXPECT_EQ(EventSystem::current(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(EventSystem::current(), nullptr);

  Canvas& canvas = MakeCanvas();
  Recorder& r = MakeTarget("r", canvas.transform(), {0, 0}, {100, 100});
  Frames(1);
  // This tap is used up by the two frames that follow and is not kept for later. The count of five
  // at the end therefore comes from the second tap alone: enter, down, up, click and exit.
  in().Tap(ScreenOf(r.gameObject()));
  Frames(2);
  EXPECT_TRUE(journal().empty());
  first.SetEnabled(true);
  in().Tap(ScreenOf(r.gameObject()));
  Frames(2);
  EXPECT_EQ(journal().size(), 5u);
}

// A full-rectangle cover with a see-through hole: taps inside the hole pass to what lies below.
struct HoleCover : Graphic {
  Rect hole;  // local space
  void SetHole(Rect r) {
    hole = r;
    // Only marks the mesh as out of date. It is rebuilt later, so several changes in one frame
    // cost a single rebuild.
    SetVerticesDirty();
  }

 protected:
  void PopulateMesh(UIMesh& mesh) const override {
    const Rect r = rectTransform().rect();
    mesh.AddQuad({r.x, r.y}, {hole.x, r.y + r.height}, color());
    mesh.AddQuad({hole.x + hole.width, r.y}, {r.x + r.width, r.y + r.height}, color());
  }
  bool AcceptsHit(Vec2 screen, const Camera* cam) const override {
    auto local = rectTransform().ScreenPointToLocalPoint(screen, cam);
    // The hole is in local space, so the screen point is converted first. If it cannot be
    // converted it counts as a hit, because only a point known to be inside the hole is let
    // through.
    return !(local && hole.Contains(*local));
  }
};

TEST_F(UiTest, CustomMeshGraphicDecidesItsOwnHitsAndRebuildsWhenDirty) {
  MakeEventSystem();
  Canvas& canvas = MakeCanvas();
  Recorder& below = MakeTarget("below", canvas.transform(), {0, 0}, {300, 300});
  GameObject& coverObj = MakeElement("cover", canvas.transform(), {0, 0}, {720, 1280});
  HoleCover& cover = coverObj.AddComponent<HoleCover>();
  cover.SetHole({-50, -50, 100, 100});
  Frames(1);
  EXPECT_EQ(cover.meshRebuildCount(), 1);
  // Two quads with four corners and two triangles each give 8 vertices and 4 triangles.
  EXPECT_EQ(cover.mesh().vertices.size(), 8u);
  EXPECT_EQ(cover.mesh().triangleCount(), 4);

  const Vec2 centre = ScreenOf(below.gameObject());
  EXPECT_EQ(EventSystem::current()->RaycastFirst(centre).gameObject.get(), &below.gameObject());
  // 100 pixels to the right is outside the hole, which reaches 50, yet still inside the 300-wide
  // target below. The cover must win there because it is the later sibling.
  EXPECT_EQ(EventSystem::current()->RaycastFirst(centre + Vec2{100, 0}).gameObject.get(), &coverObj);

  Frames(3);
  EXPECT_EQ(cover.meshRebuildCount(), 1);  // nothing changed
  cover.SetHole({-20, -20, 40, 40});
  cover.SetColor({1, 0, 0, 0.5f});
  Frames(1);
  // The new hole and the new colour came in the same frame, so the count goes up by one and not by
  // two.
  EXPECT_EQ(cover.meshRebuildCount(), 2);
  EXPECT_EQ(cover.mesh().vertices[0].color, (Color{1, 0, 0, 0.5f}));
}

TEST_F(UiTest, ImageFillAndNativeSize) {
  Canvas& canvas = MakeCanvas();
  auto tex = std::make_shared<Texture>();
  tex->Resize(200, 100);
  GameObject& o = MakeElement("img", canvas.transform(), {0, 0}, {10, 10});
  Image& img = o.AddComponent<Image>();
  img.SetSprite(Sprite::Create(tex, {0, 0, 200, 100}, {0.5f, 0.5f}, 100));
  img.SetNativeSize();
  EXPECT_EQ(RectOf(o).size(), (Vec2{200, 100}));
  img.SetOverrideSprite(Sprite::Create(tex, {0, 0, 200, 100}, {0.5f, 0.5f}, 50));
  img.SetNativeSize();
  // Half the pixels per unit doubles the native size, and the override sprite is the one measured,
  // not the sprite set before it.
  EXPECT_EQ(RectOf(o).size(), (Vec2{400, 200}));

  img.SetType(Image::Type::Filled);
  img.SetFillAmount(0.25f);
  // Finds the left and right edges of the mesh as it stands now, with no frame run after the fill
  // settings change.
  auto xs = [&] {
    float lo = 1e9f, hi = -1e9f;
    for (const UIVertex& v : img.mesh().vertices) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
    }
    return std::pair{lo, hi};
  };
  // The image is 400 wide around its centre, from -200 to 200. A quarter filled from the left
  // covers 100 units, and with origin 1 the same width lies at the right edge.
  EXPECT_EQ(xs(), (std::pair{-200.0f, -100.0f}));
  img.SetFillOrigin(1);
  EXPECT_EQ(xs(), (std::pair{100.0f, 200.0f}));
  img.SetFillAmount(-3);
  // Amounts below the range are clamped to 0, and a fill of 0 leaves no vertices at all rather
  // than a quad without width.
  EXPECT_EQ(img.fillAmount(), 0);
  EXPECT_TRUE(img.mesh().vertices.empty());
  img.SetFillAmount(1);
  EXPECT_EQ(img.mesh().triangleCount(), 2);
}

TEST_F(UiTest, ScrollViewDragsWithinBoundsAndCoasts) {
  MakeEventSystem();
  Canvas& canvas = MakeCanvas();
  GameObject& viewObj = MakeElement("view", canvas.transform(), {0, 0}, {400, 400});
  viewObj.AddComponent<Image>();
  ScrollView& sv = viewObj.AddComponent<ScrollView>();
  sv.horizontal = false;
  GameObject& contentObj = eng().CreateObject("content", &viewObj.transform());
  UIRect& content = RectOf(contentObj);
  // The content hangs from the top edge of the view with its pivot there too, so its y position is
  // the distance scrolled, from 0 to 1200 - 400 = 800.
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 1200});
  content.SetAnchoredPosition({0, 0});
  sv.content = Handle<UIRect>(content);
  std::vector<Vec2> changes;
  sv.onValueChanged.AddListener([&](Vec2 v) { changes.push_back(v); });
  Frames(1);

  EXPECT_FLOAT_EQ(sv.verticalNormalizedPosition(), 1);  // top edge at the top
  sv.SetVerticalNormalizedPosition(0);
  // The normalized position runs the other way from the content's y: 1 is the top, 0 the bottom
  // end at 800.
  EXPECT_FLOAT_EQ(content.anchoredPosition().y, 800);
  sv.SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(content.anchoredPosition().y, 400);
  Frames(1);
  // The position was set twice before this frame, but the listener is told once, with the last
  // value.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(changes.back().y, 0.5f, 1e-5);

  // Drag up by 100 pixels over 5 frames: the content follows the pointer.
  const Vec2 at = ScreenOf(viewObj);
  in().Drag(at, at + Vec2{0, 100}, 5);
  Frames(6);
  // The first 20-pixel step only starts the drag (past the 10-pixel threshold); the other four move it.
  EXPECT_NEAR(content.anchoredPosition().y, 480, 1e-3);
  EXPECT_GT(sv.velocity().y, 100);
  // Released while moving: it coasts on, slowing down, and comes to rest.
  const float released = content.anchoredPosition().y;
  Frames(1);
  EXPECT_GT(content.anchoredPosition().y, released);
  Frames(600);
  // The speed ends at exactly zero and does not fade without end, so the content lies perfectly
  // still afterwards.
  EXPECT_EQ(sv.velocity(), (Vec2{0, 0}));
  const float rest = content.anchoredPosition().y;
  Frames(10);
  EXPECT_EQ(content.anchoredPosition().y, rest);

  // Beyond the end an elastic view springs back inside its bounds.
  sv.SetContentPosition({0, 1000});
  // The content was put 200 past its end at 800. Two seconds are enough for it to spring back.
  Frames(120);
  EXPECT_NEAR(content.anchoredPosition().y, 800, 0.5f);
  EXPECT_NEAR(sv.verticalNormalizedPosition(), 0, 1e-3);

  sv.SetVelocity({0, -3000});
  Frames(1);
  // One frame at 3000 units a second carries the content about 50 units back from its end. That is
  // inside the bounds, so once the speed is cleared neither coasting nor the spring moves it.
  sv.StopMovement();
  const float stopped = content.anchoredPosition().y;
  Frames(5);
  EXPECT_NEAR(content.anchoredPosition().y, stopped, 0.5f);
}

TEST_F(UiTest, ScrollViewDragsCanBeForwardedAndAScrollbarMirrorsIt) {
  Canvas& canvas = MakeCanvas();
  GameObject& viewObj = MakeElement("pages", canvas.transform(), {0, 0}, {720, 400});
  ScrollView& pages = viewObj.AddComponent<ScrollView>();
  pages.vertical = false;
  pages.movementType = ScrollView::MovementType::Clamped;
  GameObject& contentObj = eng().CreateObject("strip", &viewObj.transform());
  UIRect& strip = RectOf(contentObj);
  // The strip is held at the view's left edge by both anchor and pivot, so x = 0 shows its start
  // and x = 720 - 3600 = -2880 its end.
  strip.SetAnchors({0, 0}, {0, 1});
  strip.SetPivot({0, 0.5f});
  strip.SetSizeDelta({3600, 0});
  strip.SetAnchoredPosition({0, 0});
  pages.content = Handle<UIRect>(strip);
  GameObject& barObj = MakeElement("bar", canvas.transform(), {0, -300}, {720, 20});
  Scrollbar& bar = barObj.AddComponent<Scrollbar>();
  GameObject& handle = eng().CreateObject("handle", &barObj.transform());
  RectOf(handle).SetSizeDelta({0, 0});
  bar.handleRect = Handle<UIRect>(RectOf(handle));
  pages.SetHorizontalScrollbar(&bar);
  std::vector<float> barValues;
  bar.onValueChanged.AddListener([&](float v) { barValues.push_back(v); });
  Frames(1);

  // Another component forwards a drag it received (as a gesture router does).
  PointerEventData e;
  e.position = {400, 640};
  // The calls follow the order in which a drag is normally delivered. The positions are absolute,
  // and the view moves its content by the distance from the begin point: 100 - 400 = -300.
  pages.OnInitializePotentialDrag(e);
  pages.OnBeginDrag(e);
  e.position = {100, 640};
  pages.OnDrag(e);
  pages.OnEndDrag(e);
  EXPECT_FLOAT_EQ(strip.anchoredPosition().x, -300);
  // 300 units of the 2880 that can be scrolled.
  EXPECT_NEAR(pages.horizontalNormalizedPosition(), 300.0f / 2880.0f, 1e-5);
  Frames(1);
  ASSERT_FALSE(barValues.empty());
  EXPECT_NEAR(barValues.back(), pages.horizontalNormalizedPosition(), 1e-5);
  // The handle shows how much of the content is in view: 720 / 3600 = 0.2.
  EXPECT_NEAR(bar.size(), 0.2f, 1e-5);

  // Clamped: a drag past the start stops at the edge. A disabled view ignores forwarded drags.
  e.position = {100, 640};
  pages.OnBeginDrag(e);
  e.position = {2000, 640};
  pages.OnDrag(e);
  pages.OnEndDrag(e);
  // The pointer moved 1900 to the right while only 300 were left to the start, so the strip stops
  // at 0.
  EXPECT_FLOAT_EQ(strip.anchoredPosition().x, 0);
  pages.SetEnabled(false);
  pages.OnBeginDrag(e);
  e.position = {0, 640};
  pages.OnDrag(e);
  // The forwarded calls would have dragged the strip 2000 to the left. The view checks its own
  // enabled state, because here no event system stands between caller and view to do so.
  EXPECT_FLOAT_EQ(strip.anchoredPosition().x, 0);

  // Moving the scrollbar moves the view.
  pages.SetEnabled(true);
  bar.SetValue(1);
  // The link works in both directions: the bar's value 1 is the far end of the strip, and it is
  // reached without running a frame.
  EXPECT_NEAR(strip.anchoredPosition().x, -2880, 1e-2);
}

TEST_F(UiTest, SmoothDampReachesItsTargetWithoutOvershoot) {
  float pos = 0, vel = 0;
  float maxSeen = 0;
  for (int i = 0; i < 60; ++i) {
    // The velocity is passed by reference and carries the speed into the next step, so each moving
    // value needs a variable of its own. 60 steps make one second, over eight times the smoothing
    // time of 0.12 s.
    pos = SmoothDamp(pos, 1, vel, 0.12f, -1, 1.0f / 60);
    maxSeen = std::max(maxSeen, pos);
  }
  EXPECT_NEAR(pos, 1, 1e-3);
  EXPECT_LE(maxSeen, 1.0f);
  float v2 = 0;
  EXPECT_EQ(SmoothDamp(0.3f, 1, v2, 0.12f, -1, 0), 0.3f);  // no time, no move
}

TEST_F(UiTest, ToggleSliderAndInputField) {
  MakeEventSystem();
  Canvas& canvas = MakeCanvas();

  GameObject& tObj = MakeElement("toggle", canvas.transform(), {-200, 300}, {60, 60});
  tObj.AddComponent<Image>();
  Toggle& toggle = tObj.AddComponent<Toggle>();
  GameObject& check = MakeElement("check", tObj.transform(), {0, 0}, {40, 40});
  // The toggle shows its state by enabling or disabling this graphic, which is why the checks
  // below look at the image's enabled flag.
  toggle.graphic = Handle<Graphic>(&check.AddComponent<Image>());
  std::vector<bool> flips;
  toggle.onValueChanged.AddListener([&](bool on) { flips.push_back(on); });

  GameObject& sObj = MakeElement("slider", canvas.transform(), {0, 0}, {400, 40});
  sObj.AddComponent<Image>();
  Slider& slider = sObj.AddComponent<Slider>();
  slider.maxValue = 4;
  slider.wholeNumbers = true;

  GameObject& fObj = MakeElement("field", canvas.transform(), {0, -300}, {300, 60});
  fObj.AddComponent<Image>();
  InputField& field = fObj.AddComponent<InputField>();
  GameObject& label = MakeElement("label", fObj.transform(), {0, 0}, {300, 60});
  field.textComponent = Handle<Text>(&label.AddComponent<Text>());
  field.characterLimit = 4;
  field.contentType = InputField::ContentType::IntegerNumber;
  std::vector<std::string> ended;
  field.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  Frames(1);

  in().Tap(ScreenOf(tObj));
  Frames(2);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(check.GetComponent<Image>()->enabled());
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check.GetComponent<Image>()->enabled());
  // Only the tap was reported. The silent setter changed the check mark but left the listener
  // alone.
  EXPECT_EQ(flips, (std::vector<bool>{true}));

  in().Tap(ScreenOf(sObj) + Vec2{110, 0});  // 77.5% along: 3.1, rounded to 3
  Frames(2);
  EXPECT_EQ(slider.value(), 3);
  // The normalized value follows the rounded one, 3 of 4, and not the 0.775 where the tap fell.
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.75f);

  field.TypeText("12");  // not focused yet
  EXPECT_EQ(field.text(), "");
  in().Tap(ScreenOf(fObj));
  Frames(2);
  ASSERT_TRUE(field.isFocused());
  field.TypeText("-1a2.345");
  // The letter and the point are dropped because the field takes whole numbers. What is left,
  // "-12345", is cut at four characters, and the minus sign counts as one of them.
  EXPECT_EQ(field.text(), "-123");
  EXPECT_EQ(label.GetComponent<Text>()->text(), "-123");
  field.Backspace();
  in().Tap(ScreenOf(tObj));  // pressing elsewhere ends the edit
  Frames(2);
  EXPECT_FALSE(field.isFocused());
  // Reported once, when the focus left, with the text as it stood after the backspace and not at
  // every change.
  EXPECT_EQ(ended, (std::vector<std::string>{"-12"}));
  // Text set from code is not held to digits, but the character limit still applies. The accented
  // letter takes two bytes in UTF-8, so a cut at four bytes would leave only three letters.
  field.SetText("héllo!");
  EXPECT_EQ(field.text(), "héll");  // cut by characters, not bytes
}

}  // namespace
