/*
 * Drives ButtonAnimation through presses, clicks, type changes and beat events in a running
 * engine, and checks its scale, glow, sound, click handlers and the press lock that
 * GameEntry::isButtonDown reports. The fixture builds a canvas and an event system; MakeButton
 * puts a button on that canvas and adds a listener that writes the button's name into clicked_.
 * Some tests send pointer input through engine::Input, while others call the pointer handlers
 * directly. Scaling, fading and delayed handlers advance as Step runs frames, so a test acts,
 * steps a counted number of frames and then reads the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Skeleton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/GameEntry.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/gamedata/tables/DataAudio.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace {

// A 0.1 s effect is still running after 6 frames (0.09375 s) and over after 7 (0.109375 s); the
// step counts below rely on this.
constexpr double kFrame = 1.0 / 64;  // exact in binary: frame counts below are not blurred by rounding

// Options for MakeButton. Tests fill them with designated initializers, which must follow
// declaration order, so reordering these fields can stop those calls from compiling.
struct ButtonSetup {
  BtnType type = BtnType::STATIC;
  BtnState state = BtnState::Nomal;
  bool skeleton = false;
  bool glow = false;
  engine::Vec2 at{0, 0};
};

class ButtonTest : public testsupport::FrameworkFixture {
 protected:
  // The clips "stand" and "daiji_01" have to be in the library because the SetType test expects
  // them as the current animation. The event system and the canvas's hit tester let presses made
  // on engine::Input reach a button.
  ButtonTest() {
    StartRelay();
    AudioPlayManager::Init();
    engine::SkeletonClipLibrary clips;
    clips.Add("*", engine::SkeletonClip{"stand", 1.0, {}});
    clips.Add("*", engine::SkeletonClip{"daiji_01", 1.0, {}});
    eng().System<engine::SkeletonSystem>().SetLibrary(std::move(clips));
    eng().CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    canvas_ = &eng().CreateObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
    canvas_->AddComponent<engine::PointerHitTester>();
  }

  // A button as a template makes it: its fields are set before its creation step.
  ButtonAnimation& MakeButton(const std::string& name, const ButtonSetup& setup = {}) {
    engine::GameObject& o = eng().CreateObject(name, &canvas_->transform());
    // Kept inactive while it is put together, so the creation step waits for SetActive(true)
    // below, when the skeleton and glow are already assigned.
    o.SetActive(false);
    engine::UIRect& rect = engine::RectOf(o);
    rect.SetSizeDelta({100, 100});
    rect.SetAnchoredPosition(setup.at);
    o.AddComponent<engine::Image>();
    auto& b = o.AddComponent<ButtonAnimation>(setup.type, setup.state);
    if (setup.skeleton) {
      engine::GameObject& s = eng().CreateObject("Skeleton", &o.transform());
      b.Animation = &s.AddComponent<engine::UISkeleton>();
    }
    if (setup.glow) {
      engine::GameObject& g = eng().CreateObject("Glow", &o.transform());
      engine::RectOf(g);
      engine::Image& img = g.AddComponent<engine::Image>();
      // The glow is a child of the button, so it must not take pointer hits meant for the button
      // itself.
      img.raycastTarget = false;
      img.SetAlpha(0);
      // Starting hidden and transparent lets a test tell that the button itself switched the glow
      // on.
      g.SetActive(false);
      b.glowImg = &img;
    }
    o.SetActive(true);
    // The name is captured by copy, since the parameter may refer to a temporary that is gone when
    // the click arrives.
    b.m_OnClick.AddListener([this, name] { clicked_.push_back(name); });
    return b;
  }

  // Averages two opposite corners to get the centre. The world position is used directly as the
  // pointer position, without conversion.
  static engine::Vec2 ScreenOf(engine::Component& c) {
    const auto corners = engine::RectOf(c.gameObject()).GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  // Calls the handlers in the order of a real tap but within one instant, bypassing input and hit
  // testing, so overlapping buttons do not matter.
  void Tap(ButtonAnimation& b) {
    engine::PointerEventData e;
    b.OnPointerDown(e);
    b.OnPointerUp(e);
    b.OnPointerClick(e);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng().Step(kFrame);
  }
  // Takes the clip name from the audio table, so the count follows the table's entry rather than a
  // name fixed here.
  int ButtonSounds() {
    const std::string clip = "Audio/" + DataAudio::Instance().GetContentByKeyAndType(AudioKey::button, AudioType::name);
    return eng().System<engine::AudioMixer>().PlayCount(clip);
  }
  static float Scale(ButtonAnimation& b) { return b.transform().localScale().x; }
  // Tells that a button was clicked at some time, not how often. The list is not cleared, so
  // buttons within one test need distinct names.
  bool Clicked(const std::string& name) const {
    return std::find(clicked_.begin(), clicked_.end(), name) != clicked_.end();
  }

  engine::GameObject* canvas_ = nullptr;
  std::vector<std::string> clicked_;
};

TEST_F(ButtonTest, PressShrinksTheButtonToNinetyPercentInATenthOfASecond) {
  auto& b = MakeButton("A");
  Step();
  auto& in = eng().System<engine::Input>();
  in.Press(ScreenOf(b));
  Step();  // the press
  EXPECT_TRUE(GameEntry::isButtonDown());
  // Three frames are about 0.047 s, roughly halfway, so the scale must lie strictly between its
  // two ends.
  Step(3);
  EXPECT_LT(Scale(b), 1.0f);
  EXPECT_GT(Scale(b), 0.9f);
  // Makes seven frames since the press was handled, the first count past 0.1 s.
  Step(4);
  EXPECT_EQ(b.transform().localScale(), engine::Vec3(0.9f, 0.9f, 1));
  in.Release();
  Step(10);
  EXPECT_EQ(b.transform().localScale(), engine::Vec3(1, 1, 1));
  EXPECT_FALSE(GameEntry::isButtonDown());
  EXPECT_TRUE(Clicked("A"));
}

TEST_F(ButtonTest, ASecondFingerCannotClickWhileTheFirstButtonIsHeld) {
  // At 100 units wide the buttons span -250 to -150 and 150 to 250, so a press on one cannot hit
  // the other.
  auto& a = MakeButton("A", {.at = {-200, 0}});
  auto& b = MakeButton("B", {.at = {200, 0}});
  Step();
  auto& in = eng().System<engine::Input>();
  // The whole two-finger sequence is queued before any frame runs; the second argument is the
  // finger's number, and the steps below play it back.
  in.Press(ScreenOf(a), 0);
  in.Wait(1);
  in.Press(ScreenOf(b), 1);
  in.Release(1);
  in.Wait(1);
  in.Release(0);
  Step(3);  // A pressed, then B pressed while A is held
  EXPECT_LT(Scale(a), 1.0f);
  EXPECT_EQ(Scale(b), 1.0f);
  Step();  // B released and clicked
  EXPECT_EQ(ButtonSounds(), 1);
  EXPECT_FALSE(GameEntry::isButtonDown());  // B's click released A's lock
  Step(20);                                 // A released and clicked
  EXPECT_FALSE(Clicked("B"));
  EXPECT_TRUE(Clicked("A"));
}

// The delay equals UpBtnTime, rounded up to whole frames: 0.03 s needs 2 frames (0.03125 s) and
// 0.045 s needs 3 (0.046875 s). Going from ANIM back to STATIC leaves 0.045 s, not the template's
// 0.1 s.
TEST_F(ButtonTest, HandlersRunTheReleaseTimeAfterTheClick) {
  struct Case {
    const char* name;
    std::function<void(ButtonAnimation&)> setup;
    float upTime;
    int frames;  // of 1/64 s until the handlers run
  };
  const Case cases[] = {
      {"template", [](ButtonAnimation&) {}, 0.1f, 7},
      {"made to breathe", [](ButtonAnimation& b) { b.SetType(BtnType::BREATHE, ""); }, 0.03f, 2},
      {"made animated", [](ButtonAnimation& b) { b.SetType(BtnType::ANIM, "daiji_01"); }, 0.045f, 3},
      {"made static",
       [](ButtonAnimation& b) {
         b.SetType(BtnType::ANIM, "");
         b.SetType(BtnType::STATIC, "");
       },
       0.045f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& b = MakeButton(c.name, {.skeleton = true});
    c.setup(b);
    EXPECT_FLOAT_EQ(b.UpBtnTime, c.upTime);
    Step(2);
    Tap(b);
    // Stops one frame short of the delay, so the two checks together fix the exact frame on which
    // the handlers run.
    Step(c.frames - 1);
    EXPECT_FALSE(Clicked(c.name));
    Step();
    EXPECT_TRUE(Clicked(c.name));
  }
}

TEST_F(ButtonTest, DisabledButtonIsSilentAndDoesNotShrink) {
  auto& b = MakeButton("A", {.state = BtnState::Disabled});
  Step();
  engine::PointerEventData e;
  b.OnPointerDown(e);
  EXPECT_FALSE(GameEntry::isButtonDown());
  // Ten frames outlast the 0.1 s shrink, so an unchanged scale means that no shrink was started.
  Step(10);
  EXPECT_EQ(Scale(b), 1.0f);
  b.OnPointerUp(e);
  b.OnPointerClick(e);
  Step(10);
  EXPECT_EQ(ButtonSounds(), 0);
  EXPECT_FALSE(Clicked("A"));
}

// Both buttons lie at the same place, which is harmless because the handlers are called directly.
// B can be clicked only if A's exit has given up the lock.
TEST_F(ButtonTest, PointerLeavingAPressedButtonReleasesTheLock) {
  auto& a = MakeButton("A");
  auto& b = MakeButton("B");
  engine::PointerEventData e;
  a.OnPointerDown(e);
  a.OnPointerExit(e);
  EXPECT_FALSE(GameEntry::isButtonDown());
  Tap(b);
  Step(10);
  EXPECT_TRUE(Clicked("B"));
}

TEST_F(ButtonTest, SetTypeChangesKindAndIdleAnimation) {
  auto& bare = MakeButton("bare");
  // Without a skeleton SetType changes nothing: type, release time and idle animation name keep
  // their old values.
  bare.SetType(BtnType::BREATHE, "daiji_01");
  EXPECT_EQ(bare.btntype, BtnType::STATIC);
  EXPECT_FLOAT_EQ(bare.UpBtnTime, 0.1f);
  EXPECT_EQ(bare.AnimationStaticName, "");

  auto& same = MakeButton("same", {.skeleton = true});
  // Setting the type it already has stores the idle name but starts no clip and keeps the release
  // time.
  same.SetType(BtnType::STATIC, "daiji_01");
  EXPECT_EQ(same.AnimationStaticName, "daiji_01");
  EXPECT_EQ(same.Animation->current(), nullptr);
  EXPECT_FLOAT_EQ(same.UpBtnTime, 0.1f);

  auto& chest = MakeButton("chest", {.type = BtnType::BREATHE, .skeleton = true, .glow = true});
  // A real change of kind starts the named clip as a loop and hides the glow left from breathing.
  chest.SetType(BtnType::ANIM, "daiji_01");
  ASSERT_NE(chest.Animation->current(), nullptr);
  EXPECT_EQ(chest.Animation->current()->clipName(), "daiji_01");
  EXPECT_TRUE(chest.Animation->current()->loop());
  EXPECT_FALSE(chest.glowImg->gameObject().activeSelf());
  // Back to static, the skeleton plays "stand" once instead of looping.
  chest.SetType(BtnType::STATIC, "");
  EXPECT_EQ(chest.Animation->current()->clipName(), "stand");
  EXPECT_FALSE(chest.Animation->current()->loop());
  EXPECT_EQ(chest.animationState, chest.Animation);
}

TEST_F(ButtonTest, MadeToBreatheTheButtonSettlesAndItsGlowShowsClear) {
  auto& b = MakeButton("A", {.skeleton = true, .glow = true});
  // A scale and alpha away from their resting values show that SetType resets them, rather than
  // finding them already right.
  b.transform().SetLocalScale({0.5f, 0.5f, 1});
  b.glowImg->SetAlpha(0.8f);
  b.SetType(BtnType::BREATHE, "");
  EXPECT_TRUE(b.glowImg->gameObject().activeSelf());
  Step(2);
  EXPECT_EQ(b.transform().localScale(), engine::Vec3(1, 1, 1));
  EXPECT_EQ(b.glowImg->alpha(), 0.0f);
}

TEST_F(ButtonTest, BeatPulsesAndGlowsBreathingButtonsOnly) {
  auto& breathing = MakeButton("breathing", {.type = BtnType::BREATHE, .glow = true});
  auto& still = MakeButton("still", {.glow = true});
  Step();
  GlobalEvent::DispatchEvent(GameEventEnum::ButtonScale, {1});
  EXPECT_TRUE(breathing.glowImg->gameObject().activeSelf());
  EXPECT_FALSE(still.glowImg->gameObject().activeSelf());
  float maxScale = 0, maxAlpha = 0;
  // The peaks are collected frame by frame because the pulse rises and falls again within the
  // loop; the end values alone would not show it.
  for (int i = 0; i < 80; ++i) {  // 1.25 s
    Step();
    maxScale = std::max(maxScale, Scale(breathing));
    maxAlpha = std::max(maxAlpha, breathing.glowImg->alpha());
    EXPECT_EQ(Scale(still), 1.0f);
  }
  // The peak may fall between two frames, hence the tolerance. The pulse ends at 0.97, below the
  // normal scale of 1.
  EXPECT_NEAR(maxScale, 1.04f, 0.001f);
  EXPECT_NEAR(Scale(breathing), 0.97f, 0.001f);
  EXPECT_NEAR(maxAlpha, 1.0f, 0.01f);
  EXPECT_EQ(breathing.glowImg->alpha(), 0.0f);
}

TEST_F(ButtonTest, HeldBreathingButtonKeepsItsScaleWhileItsGlowFades) {
  auto& b = MakeButton("A", {.type = BtnType::BREATHE, .glow = true});
  engine::PointerEventData e;
  b.OnPointerDown(e);
  Step(10);
  // The press must have finished shrinking first, or the unchanged scale checked in the loop would
  // not hold.
  ASSERT_EQ(Scale(b), 0.9f);
  GlobalEvent::DispatchEvent(GameEventEnum::ButtonScale, {2});
  float maxAlpha = 0;
  for (int i = 0; i < 80; ++i) {
    Step();
    EXPECT_EQ(Scale(b), 0.9f);
    maxAlpha = std::max(maxAlpha, b.glowImg->alpha());
  }
  EXPECT_NEAR(maxAlpha, 1.0f, 0.01f);
  EXPECT_EQ(b.glowImg->alpha(), 0.0f);
}

TEST_F(ButtonTest, DisabledBreathingButtonOnlyShowsItsGlowOnTheBeat) {
  auto& b = MakeButton("A", {.type = BtnType::BREATHE, .state = BtnState::Disabled, .glow = true});
  // An alpha that is neither 0 nor 1 shows that the beat activates the glow object without
  // starting a fade.
  b.glowImg->SetAlpha(0.3f);
  GlobalEvent::DispatchEvent(GameEventEnum::ButtonScale, {3});
  EXPECT_TRUE(b.glowImg->gameObject().activeSelf());
  Step(80);
  EXPECT_EQ(Scale(b), 1.0f);
  EXPECT_EQ(b.glowImg->alpha(), 0.3f);
}

}  // namespace

namespace {

// Made by a template, as the game's windows make their buttons: the builder sets the skeleton after adding
// the feel, and the feel's creation step sees it.
TEST_F(ButtonTest, AButtonFromATemplateTakesItsSkeletonWhenCreated) {
  eng().assets().RegisterTemplate(
      "UI/Test/ChestButton", [](engine::Engine& e, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& o = e.CreateObject("ChestButton", parent);
        engine::RectOf(o).SetSizeDelta({100, 100});
        o.AddComponent<engine::Image>();
        auto& b = o.AddComponent<ButtonAnimation>(BtnType::STATIC, BtnState::Nomal);
        b.Animation = &e.CreateObject("Skeleton", &o.transform()).AddComponent<engine::UISkeleton>();
        return o;
      });
  // The builder never deactivates the object, so the delay of the creation step has to come from
  // Instantiate.
  engine::GameObject* o = eng().Instantiate("UI/Test/ChestButton", &canvas_->transform());
  ASSERT_NE(o, nullptr);
  auto* b = o->GetComponent<ButtonAnimation>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->animationState, b->Animation);
  // Needed beside the equality above, which two empty pointers would also satisfy.
  EXPECT_TRUE(b->animationState);
}

}  // namespace
