/*
 * Queues scripted touches, mouse moves and keys and checks what the input system reports frame by
 * frame, together with the camera and the 2D physics that turn a screen position into a collider.
 * Queued steps take effect only as frames run, so a test scripts first and then calls Frames.
 * Press and release flags last a single frame, which makes the number of frames between checks
 * part of each test. Screen queries go through the main camera, so tests that need one create it
 * first.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class InputTest : public testsupport::EngineFixture {
 protected:
  Input& in() { return eng().System<Input>(); }
  Physics2D& physics() { return eng().System<Physics2D>(); }

  Camera& MakeMainCamera(float orthoSize = 6.4f) {
    GameObject& o = eng().CreateObject("Main Camera");
    // Without this tag Camera::Main finds nothing and screen queries return null.
    o.tag = std::string(Camera::kMainCameraTag);
    o.transform().SetPosition({0, 0, -10});
    Camera& cam = o.AddComponent<Camera>();
    cam.orthographicSize = orthoSize;
    return cam;
  }
};

// Asks, in its own frame, what lies under the board pointer when it goes down (as the swap input does).
struct PressProbe : Component {
  Collider2D* hit = nullptr;
  bool sawPress = false;
  // Asks from inside the frame because pointerDown() is true for one frame only; a check made
  // after Frames(2) would come too late.
  void OnUpdate() override {
    Input& in = engine().System<Input>();
    if (!in.pointerDown()) return;
    sawPress = true;
    hit = engine().System<Physics2D>().OverlapScreenPoint(in.pointerPosition());
  }
};

TEST_F(InputTest, PressAtTheScreenPixelOfAColliderHitsItAndNotWhenTheColliderIsOff) {
  Camera& cam = MakeMainCamera();
  GameObject& piece = eng().CreateObject("piece");
  piece.transform().SetPosition({1.52f, -0.76f, 0});
  auto& box = piece.AddComponent<BoxCollider2D>();
  box.size = {0.76f, 0.76f};
  GameObject& other = eng().CreateObject("other");
  other.transform().SetPosition({-1.52f, -0.76f, 0});
  other.AddComponent<BoxCollider2D>().size = {0.76f, 0.76f};
  auto& probe = eng().CreateObject("probe").AddComponent<PressProbe>();
  Frames(1);

  // Projecting the piece's own centre keeps the test free of fixed pixel numbers.
  const Vec3 px = cam.WorldToScreenPoint(piece.transform().position());
  in().Tap(px.xy());
  Frames(2);
  ASSERT_TRUE(probe.sawPress);
  EXPECT_EQ(probe.hit, &box);

  box.SetEnabled(false);
  // The first tap left this true, so without the reset the next assertion would pass even if no
  // second press arrived. hit still holds &box, so a null there must come from the new query.
  probe.sawPress = false;
  in().Tap(px.xy());
  Frames(2);
  ASSERT_TRUE(probe.sawPress);
  EXPECT_EQ(probe.hit, nullptr);

  box.SetEnabled(true);
  // The collider stays enabled here; switching off its object is enough to hide it from queries.
  piece.SetActive(false);
  EXPECT_EQ(physics().OverlapScreenPoint(px.xy()), nullptr);
  piece.SetActive(true);
  EXPECT_EQ(physics().OverlapScreenPoint(px.xy()), &box);
}

TEST_F(InputTest, ColliderShapesFollowTheirTransform) {
  GameObject& o = eng().CreateObject("o");
  o.transform().SetPosition({2, 1, 0});
  o.transform().SetLocalScale({2, 1, 1});
  o.transform().SetLocalRotationZ(90);
  auto& box = o.AddComponent<BoxCollider2D>();
  box.size = {1, 0.5f};  // world: 0.5 wide (x), 2 tall (y) after the turn and the x scale
  auto& circle = eng().CreateObject("c").AddComponent<CircleCollider2D>();
  circle.transform().SetLocalScale({0.5f, 3, 1});
  circle.radius = 0.5f;  // scaled by the larger axis: 1.5
  circle.offset = {0, 1};

  struct Case {
    const Collider2D* c;
    Vec2 p;
    bool in;
  };
  // The box is centred on (2, 1) and spans x 1.75 to 2.25 and y 0 to 2. The circle's offset is
  // scaled too, (0, 1) to (0, 3), so with radius 1.5 it spans y 1.5 to 4.5. The points lie just
  // inside and outside those edges.
  const Case cases[] = {
      {&box, {2, 1.95f}, true},    {&box, {2, 2.05f}, false},    {&box, {2.2f, 1}, true},
      {&box, {2.3f, 1}, false},    {&circle, {0, 2.49f}, true},  {&circle, {0, 4.4f}, true},
      {&circle, {1.6f, 3}, false}, {&circle, {0, -0.5f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.c->OverlapPoint(c.p), c.in) << c.p.x << "," << c.p.y;
}

TEST_F(InputTest, OverlappingCollidersAnswerTheNearestToTheCamera) {
  auto& back = eng().CreateObject("back").AddComponent<BoxCollider2D>();
  auto& front = eng().CreateObject("front").AddComponent<BoxCollider2D>();
  back.transform().SetPosition({0, 0, 1});
  front.transform().SetPosition({0, 0, -1});
  // Nearness goes by z: the smaller value is nearer, so -1 wins over 1. No camera is needed for a
  // query in world units.
  EXPECT_EQ(physics().OverlapPoint({0.1f, 0.1f}), &front);
  EXPECT_EQ(physics().OverlapPointAll({0.1f, 0.1f}).size(), 2u);
  eng().DestroyImmediate(front.gameObject());
  EXPECT_EQ(physics().OverlapPoint({0.1f, 0.1f}), &back);
}

TEST_F(InputTest, NoMainCameraMeansNoScreenQuery) {
  eng().CreateObject("c").AddComponent<Camera>();  // untagged
  // Large enough to cover the point for an ordinary camera, so the null result comes from having
  // no main camera.
  eng().CreateObject("box").AddComponent<BoxCollider2D>().size = {100, 100};
  EXPECT_EQ(Camera::Main(eng()), nullptr);
  EXPECT_EQ(physics().OverlapScreenPoint({360, 640}), nullptr);
}

TEST_F(InputTest, CameraMapsScreenPixelsToWorldUnits) {
  Camera& cam = MakeMainCamera(6.4f);  // 720 x 1280: 0.01 units a pixel
  cam.transform().SetPosition({1, 2, -10});
  // The orthographic size is half the visible height: 2 * 6.4 / 1280 = 0.01.
  EXPECT_FLOAT_EQ(cam.UnitsPerPixel(), 0.01f);
  // (360, 640) is the middle of the screen, and z is the distance in front of the camera: -10 + 10
  // = 0.
  const Vec3 centre = cam.ScreenToWorldPoint({360, 640, 10});
  EXPECT_NEAR(centre.x, 1, 1e-5);
  EXPECT_NEAR(centre.y, 2, 1e-5);
  EXPECT_NEAR(centre.z, 0, 1e-5);
  const Vec3 corner = cam.ScreenToWorldPoint({0, 0, 0});
  // Half the width is 360 * 0.01 = 3.6 units and half the height 6.4, both taken from the camera's
  // own position.
  EXPECT_NEAR(corner.x, 1 - 3.6f, 1e-4);
  EXPECT_NEAR(corner.y, 2 - 6.4f, 1e-4);
  cam.transform().SetLocalRotationZ(30);
  const Vec3 w{-0.7f, 3.3f, 0};
  // The camera is now turned, so the round trip holds only if both directions apply the rotation
  // consistently.
  const Vec3 back = cam.ScreenToWorldPoint(cam.WorldToScreenPoint(w));
  EXPECT_NEAR(back.x, w.x, 1e-4);
  EXPECT_NEAR(back.y, w.y, 1e-4);
}

TEST_F(InputTest, ScriptedTouchesTakeOneStepAFrame) {
  in().Press({100, 200});
  in().Move({130, 210});
  in().Release();
  EXPECT_EQ(in().pendingSteps(), 3u);

  Frames(1);
  ASSERT_EQ(in().touchCount(), 1);
  EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(in().pointerDown());
  EXPECT_TRUE(in().pointerHeld());
  Frames(1);
  EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Moved);
  // 130 - 100 and 210 - 200.
  EXPECT_EQ(in().GetTouch(0).deltaPosition, (Vec2{30, 10}));
  EXPECT_FALSE(in().pointerDown());
  EXPECT_EQ(in().pointerPosition(), (Vec2{130, 210}));
  Frames(1);
  EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(in().pointerUp());
  EXPECT_FALSE(in().pointerHeld());
  EXPECT_EQ(in().pointerPosition(), (Vec2{130, 210}));  // the release point
  // An ended touch stays listed for the frame that reports it and is gone in the next.
  Frames(1);
  EXPECT_EQ(in().touchCount(), 0);
  EXPECT_FALSE(in().pointerUp());
}

TEST_F(InputTest, SeveralFingersAndTheFirstTouchAsBoardPointer) {
  in().Press({10, 10}, 0);
  in().Press({500, 500}, 1);  // same frame
  // Puts one idle frame between the presses and the release, in which the fingers can be seen as
  // stationary.
  in().Wait(1);
  in().Release(0);
  Frames(1);
  ASSERT_EQ(in().touchCount(), 2);
  EXPECT_EQ(in().pointerPosition(), (Vec2{10, 10}));
  Frames(1);
  EXPECT_EQ(in().GetTouch(1).phase, TouchPhase::Stationary);
  Frames(1);
  EXPECT_TRUE(in().pointerUp());  // finger 0 lifted while finger 1 holds
  Frames(1);
  ASSERT_EQ(in().touchCount(), 1);
  // The index is not the finger id: with finger 0 gone, finger 1 moves to index 0 and becomes the
  // board pointer.
  EXPECT_EQ(in().GetTouch(0).fingerId, 1);
  EXPECT_TRUE(in().pointerHeld());
  EXPECT_EQ(in().pointerPosition(), (Vec2{500, 500}));
}

TEST_F(InputTest, MouseIsTheBoardPointerWithoutTouches) {
  in().MousePress({40, 50});
  in().MouseMove({60, 50});
  in().MouseRelease();
  Frames(1);
  EXPECT_TRUE(in().pointerDown());
  EXPECT_TRUE(in().GetMouseButton(0));
  Frames(1);
  EXPECT_EQ(in().pointerPosition(), (Vec2{60, 50}));
  // 60 - 40 in x, counted from the position of the press.
  EXPECT_EQ(in().mouseDelta(), (Vec2{20, 0}));
  Frames(1);
  EXPECT_TRUE(in().pointerUp());
  EXPECT_FALSE(in().pointerHeld());
}

TEST_F(InputTest, KeysGoDownForOneFrame) {
  in().KeyDown(KeyCode::Q);
  in().TapKey(KeyCode::Escape);  // its down joins Q's step, its up opens the next
  Frames(1);
  EXPECT_TRUE(in().GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in().GetKeyDown(KeyCode::Q));
  EXPECT_FALSE(in().GetKeyDown(KeyCode::T));
  Frames(1);
  EXPECT_FALSE(in().GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in().GetKeyUp(KeyCode::Escape));
  // Q was never released, so it stays held after its down flag has passed.
  EXPECT_TRUE(in().GetKey(KeyCode::Q));
  Frames(1);
  // False although Q is still held: anyKeyDown() reports new presses, not held keys.
  EXPECT_FALSE(in().anyKeyDown());
  EXPECT_FALSE(in().GetKeyUp(KeyCode::Escape));
}

}  // namespace
