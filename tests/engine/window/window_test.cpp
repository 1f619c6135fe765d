// The window's events into the engine, in a window on the display (the tests of this folder run under
// xvfb-run; see tests/CMakeLists.txt).

#include "engine/window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Tests push SDL events into the queue and run frames; an event reaches the engine's input only
// when a frame reads it.
class SdlWindowTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    WindowOptions o;
    o.softwareRenderer = true;
    // Each frame advances the clock by a fixed step, so results do not depend on how fast the
    // machine runs.
    o.fixedStep = true;
    o.sound = false;
    std::string why;
    window_ = Window::Open(eng(), o, &why);
    // A fatal failure in SetUp keeps the test body from running with a null window.
    ASSERT_TRUE(window_) << why;
    // The display's own first events (the pointer entering the new window) go before the test's.
    for (int i = 0; i < 3; ++i) window_->Frame();
    input().ClearPending();
    window_->Frame();
  }
  // The window was opened on the fixture's engine, so it goes first, while that engine still
  // exists.
  void TearDown() override { window_.reset(); }
  // SDL copies the event into its queue, so passing a temporary is fine.
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  // Positions are in SDL's terms, with y counted down from the top. The which field tells a real
  // mouse, 0 here, from one SDL derives from a touch.
  static SDL_Event Button(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  // Only the keycode is filled in; the scancode stays 0, so the key has to be recognised by its
  // keycode.
  static SDL_Event Key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
  }
  Input& input() { return eng().System<Input>(); }
  std::unique_ptr<Window> window_;
};

TEST_F(SdlWindowTest, TheScreenIsTheDrawableSizeAndAFixedStepIsOneSixtieth) {
  EXPECT_EQ(eng().app().screenWidth, 432);
  EXPECT_EQ(eng().app().screenHeight, 768);
  const double before = eng().clock().unscaledTime();
  const int drawn = window_->framesDrawn();
  ASSERT_TRUE(window_->Frame());
  ASSERT_TRUE(window_->Frame());
  EXPECT_NEAR(eng().clock().unscaledTime() - before, 2.0 / 60.0, 1e-9);
  EXPECT_EQ(window_->framesDrawn(), drawn + 2);  // drawn in each frame's Draw phase
}

TEST_F(SdlWindowTest, TheMouseIsThePointerWithYUpAndAFramesMotionIsOneMove) {
  Push(Button(SDL_MOUSEBUTTONDOWN, 100, 700));
  window_->Frame();
  EXPECT_TRUE(input().pointerDown());
  EXPECT_EQ(input().pointerPosition(), Vec2(100, 68));  // 768 - 700
  // All three motions are queued before a single frame, and only the last position may remain.
  for (int x : {110, 120, 141}) Push(Motion(x, 700));
  window_->Frame();
  EXPECT_EQ(input().pointerPosition(), Vec2(141, 68));
  EXPECT_EQ(input().pendingSteps(), 0u);  // the three motions made one step
  Push(Button(SDL_MOUSEBUTTONUP, 141, 690));
  window_->Frame();
  window_->Frame();
  EXPECT_FALSE(input().pointerHeld());
}

TEST_F(SdlWindowTest, ATouchIsReadOnceAsAFingerNotAgainAsTheMouse) {
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 77;
  // Finger positions are fractions of the window: 0.25 x 432 = 108 across, and 0.25 x 768 = 192
  // from the top, which is 576 from the bottom.
  down.tfinger.x = 0.25f;
  down.tfinger.y = 0.25f;
  Push(down);
  Push(Button(SDL_MOUSEBUTTONDOWN, 108, 192, SDL_TOUCH_MOUSEID));  // what SDL makes of the same touch
  window_->Frame();
  ASSERT_EQ(input().touchCount(), 1);
  // The engine numbers fingers itself: SDL's id 77 becomes 0.
  EXPECT_EQ(input().GetTouch(0).fingerId, 0);
  EXPECT_EQ(input().GetTouch(0).position, Vec2(108, 576));
  EXPECT_FALSE(input().GetMouseButton(0));
  // The copy keeps finger id 77, so the release belongs to the same touch.
  SDL_Event up = down;
  up.type = SDL_FINGERUP;
  Push(up);
  window_->Frame();
  window_->Frame();
  EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(SdlWindowTest, EscapeIsTheBackKeyAndTypedTextReachesTheFocusedField) {
  Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  window_->Frame();
  EXPECT_TRUE(input().GetKeyDown(KeyCode::Escape));
  Push(Key(SDL_KEYUP, SDLK_ESCAPE));
  window_->Frame();
  EXPECT_TRUE(input().GetKeyUp(KeyCode::Escape));

  GameObject& es = eng().CreateObject("EventSystem");
  EventSystem& events = es.AddComponent<EventSystem>();
  GameObject& fieldObj = eng().CreateObject("Name");
  InputField& field = fieldObj.AddComponent<InputField>();
  window_->Frame();
  events.SetSelected(&fieldObj);
  ASSERT_TRUE(field.isFocused());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "Ab", sizeof(text.text.text));
  Push(text);
  // Text and key arrive in one frame and must be applied in order: "Ab" loses its b. Taken the
  // other way round, the field would end as "Ab".
  Push(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
  window_->Frame();
  EXPECT_EQ(field.text(), "A");
}

TEST_F(SdlWindowTest, TheWheelScrollsTheScrollViewUnderThePointer) {
  GameObject& root = eng().CreateObject("Canvas");
  root.AddComponent<Canvas>();
  GameObject& viewObj = eng().CreateObject("view", &root.transform());
  RectOf(viewObj).SetSizeDelta({200, 200});  // centred on the screen: 116..316 x 284..484
  ScrollView& view = viewObj.AddComponent<ScrollView>();
  view.horizontal = false;
  view.movementType = ScrollView::MovementType::Clamped;
  GameObject& contentObj = eng().CreateObject("content", &viewObj.transform());
  UIRect& content = RectOf(contentObj);
  // The content hangs from the view's top edge and stretches over its width. At 600 high in a 200
  // high view it can scroll from 0 to 400.
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 600});
  view.content = Handle<UIRect>(content);
  window_->Frame();
  // Starting halfway leaves room both ways, so clamping does not affect the results.
  view.SetContentPosition({0, 200});
  auto wheel = [&](int x, int y, float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    Push(e);
    window_->Frame();
  };
  // One notch moves the content by 40: 200 - 40 = 160, and two notches back give 160 + 80 = 240.
  wheel(216, 384, 1);  // up: what lies above comes into view
  EXPECT_FLOAT_EQ(content.anchoredPosition().y, 160);
  wheel(216, 384, -2);
  EXPECT_FLOAT_EQ(content.anchoredPosition().y, 240);
  wheel(20, 20, 1);  // not over the view
  EXPECT_FLOAT_EQ(content.anchoredPosition().y, 240);
}

TEST_F(SdlWindowTest, ClosingTheWindowQuitsAndAStallIsOneFrameOfATenthOfASecond) {
  WindowOptions o;
  o.softwareRenderer = true;
  // The fixed step is not set this time, so frames take their length from real time, as the stall
  // needs.
  o.sound = false;
  // The old window is closed before the new one opens; the assignment alone would keep both open
  // for a while.
  window_.reset();
  window_ = Window::Open(eng(), o);
  ASSERT_TRUE(window_);
  window_->Frame();  // the clock starts
  // Longer than the tenth of a second a frame may last, so the next frame must report 0.1 and not
  // 0.15.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const double before = eng().clock().unscaledTime();
  window_->Frame();
  EXPECT_NEAR(eng().clock().unscaledTime() - before, 0.1, 1e-9);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(window_->Frame());
  EXPECT_TRUE(eng().app().quitRequested);
}

}  // namespace
