/*
 * Checks particle effects, line renderers, sorting layers and camera shake through the state they
 * report; no drawn picture is compared. Effects and shakes advance with engine time, so the tests
 * step frames or seconds before reading them.
 */
#include "engine/Render.h"

#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class RenderTest : public testsupport::EngineFixture {};

TEST_F(RenderTest, ParticleEffectPlaysWhenShownAndStopsAfterItsDuration) {
  GameObject& fx = eng().CreateObject("candy_remove");
  // Switched off before the effect is added, so that playing starts when the object is shown.
  fx.SetActive(false);
  auto& root = fx.AddComponent<ParticleEffect>();
  GameObject& child = eng().CreateObject("pic_candy", &fx.transform());
  auto& inner = child.AddComponent<ParticleEffect>();
  inner.duration = 0.5f;
  inner.playOnAwake = false;
  auto& renderer = child.AddComponent<ParticleRenderer>();

  fx.SetActive(true);  // fetched from a pool
  EXPECT_TRUE(root.isPlaying());
  EXPECT_FALSE(inner.isPlaying());
  root.Play();  // with children
  EXPECT_TRUE(inner.isPlaying());
  // One play came from showing the object, the other from the call.
  EXPECT_EQ(root.playCount(), 2);
  // Past the inner effect's 0.5 s but not past the root's default duration, which ends within the
  // next 0.5 s.
  Seconds(0.6);
  EXPECT_FALSE(inner.isPlaying());
  EXPECT_TRUE(root.isPlaying());
  Seconds(0.5);
  EXPECT_TRUE(root.isStopped());

  root.Play();
  eng().clock().SetTimeScale(0);  // game time stands still
  Seconds(2);
  EXPECT_TRUE(root.isPlaying());
  eng().clock().SetTimeScale(1);
  fx.SetActive(false);  // returned to the pool
  EXPECT_TRUE(root.isStopped());

  auto mask = std::make_shared<Texture>();
  mask->Resize(4, 4);
  renderer.material().SetTexture("_Mask", mask);
  EXPECT_EQ(renderer.material().GetTexture("_Mask"), mask);
  EXPECT_EQ(renderer.material().mainTexture(), nullptr);
  EXPECT_FALSE(renderer.material().HasTexture("_Other"));
}

TEST_F(RenderTest, LineRendererKeepsItsPointsAndRefusesOthers) {
  auto& line = eng().CreateObject("caiqiu_line").AddComponent<LineRenderer>();
  ASSERT_EQ(line.positionCount(), 2);
  line.SetPosition(0, {1, 2, 0});
  line.SetPosition(1, {3, 4, 0});
  line.SetWidth(1.3f);
  EXPECT_EQ(line.GetPosition(1), (Vec3{3, 4, 0}));
  EXPECT_EQ(line.startWidth, 1.3f);
  EXPECT_EQ(line.endWidth, 1.3f);
  EXPECT_THROW(line.SetPosition(2, {}), std::out_of_range);
  EXPECT_THROW(line.GetPosition(-1), std::out_of_range);
}

TEST_F(RenderTest, SortingLayersPutGuideAboveDefault) {
  auto& layers = eng().System<SortingLayers>();
  EXPECT_EQ(layers.Value("Default"), 0);
  EXPECT_GT(layers.Value("Guide"), layers.Value("Default"));
  // An unknown name gives 0, the same value as Default, and no error.
  EXPECT_EQ(layers.Value("NoSuchLayer"), 0);
  layers.Define("Top");
  EXPECT_GT(layers.Value("Top"), layers.Value("Guide"));
}

TEST_F(RenderTest, CameraShakeMovesTheCameraForItsLengthAndPutsItBack) {
  GameObject& camObj = eng().CreateObject("Main Camera");
  camObj.transform().SetPosition({0, 0, -10});
  camObj.AddComponent<Camera>();
  auto& shake = camObj.AddComponent<CameraShake>();
  EXPECT_EQ(CameraShake::Find("Main Camera"), &shake);
  Frames(1);

  shake.ShakeOnce(2, 10, 0, 0.5f);
  float largest = 0;
  // 20 frames are 1/3 s, so the loop ends before the shake's 0.5 s are over.
  for (int i = 0; i < 20; ++i) {  // 1/3 s: still shaking
    Frames(1);
    largest = std::max(largest, std::abs(camObj.transform().position().x));
  }
  EXPECT_GT(largest, 0.01f);
  // The offset is bounded by the magnitude times the influence on that axis, with a little room
  // for rounding.
  EXPECT_LE(largest, 2 * shake.positionInfluence.x + 1e-4f);
  EXPECT_EQ(shake.activeShakeCount(), 1);
  // 1/3 s + 0.3 s is past 0.5 s, so the shake has ended.
  Seconds(0.3);
  EXPECT_EQ(shake.activeShakeCount(), 0);
  // Compared exactly: the offset is taken back in full and leaves no drift.
  EXPECT_EQ(camObj.transform().position(), (Vec3{0, 0, -10}));
  ASSERT_EQ(shake.history().size(), 1u);
  EXPECT_EQ(shake.history()[0].magnitude, 2);

  // The camera can still be moved by others while a shake runs; the shake only adds to it.
  shake.ShakeOnce(1, 5, 0.1f, 0.1f);
  Frames(3);
  // Adds 5 to a position that already includes the shake's offset. Ending near 5 shows that the
  // shake removes its own part and does not restore an old position.
  camObj.transform().SetPosition(camObj.transform().position() + Vec3{5, 0, 0});
  Seconds(0.5);
  EXPECT_NEAR(camObj.transform().position().x, 5, 1e-5);
}

}  // namespace
