/*
 * Ties an SDL window to the engine and runs its frames. Frame turns queued SDL events into Input
 * calls and steps the engine; the engine's Draw phase comes back through WindowDrawPhase to
 * DrawNow, and sound follows once the step is done. Pointer motion is held back and merged, then
 * flushed before a press or release and at the end of the queue. Positions are passed on in
 * drawable pixels with a bottom-left origin, scaled by the screen size that UpdateScreenSize keeps
 * in the engine's app state.
 */
#include "engine/window/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"
#include "engine/window/SceneDraw.h"
#include "engine/window/SoundOut.h"

namespace engine {

namespace {

constexpr double kMaxDelta = 0.1;  // a long stall (a breakpoint, a dragged window) is one slow frame, not a jump

// Draws the window's picture in the Draw phase.
class WindowDrawPhase : public EngineSystem {
 public:
  explicit WindowDrawPhase(Engine&) {}
  void OnPhase(FramePhase phase) override {
    if (phase == FramePhase::Draw && window) window->DrawNow();
  }
  // Not owned. Open sets it last and the destructor clears it first, so a Draw phase outside that
  // span draws nothing.
  Window* window = nullptr;
};

// Letters and digits are mapped by offset, so KeyCode must keep A to Z and Alpha0 to Alpha9
// contiguous: SDLK_c gives A + 2. Keys without a mapping give nullopt, and Handle ignores them.
std::optional<KeyCode> KeyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    default:
      return std::nullopt;
  }
}

constexpr float kWheelStep = 40;  // canvas units a wheel notch scrolls

// Scrolls the innermost scroll view under the pointer: a notch up shows what lies above (or to the left of a
// horizontal one).
void ScrollUnder(Engine& eng, Vec2 screen, float notchesX, float notchesY) {
  ScrollView* target = nullptr;
  for (ScrollView* v : eng.FindObjectsOfType<ScrollView>()) {
    // A view without a viewport is hit-tested by its own rectangle.
    UIRect* view = v->viewport ? v->viewport.get() : v->gameObject().GetComponent<UIRect>();
    Canvas* canvas = nullptr;
    // Climbs to the nearest canvas above the view, because the hit test needs that canvas's event
    // camera.
    for (Transform* t = &v->transform(); t && !canvas; t = t->parent()) canvas = t->gameObject().GetComponent<Canvas>();
    if (!view || !v->content || !view->ContainsScreenPoint(screen, canvas ? canvas->eventCamera() : nullptr)) continue;
    target = v;  // later in creation order: drawn over the earlier ones
  }
  if (!target) return;
  // The content moves against the wheel: one notch up gives y = -40, which lowers the content and
  // uncovers what is above.
  Vec2 delta{-notchesX * kWheelStep, -notchesY * kWheelStep};
  // In a view that scrolls only sideways, a plain vertical wheel is turned into x movement: one
  // notch up gives x = +40. A real sideways notch takes precedence.
  if (!target->vertical && target->horizontal && notchesX == 0) delta = {notchesY * kWheelStep, 0};
  if (!target->horizontal) delta.x = 0;
  if (!target->vertical) delta.y = 0;
  target->StopMovement();
  target->SetContentPosition(target->contentPosition() + delta);
}

// Gives null unless the event system's selected object has an input field that is also focused, so
// callers must test the result.
InputField* FocusedField(Engine& eng) {
  EventSystem* es = EventSystem::current(eng);
  GameObject* sel = es ? es->selected() : nullptr;
  InputField* field = sel ? sel->GetComponent<InputField>() : nullptr;
  return field && field->isFocused() ? field : nullptr;
}

}  // namespace

// Returns null on failure and puts the reason in why if the caller passed one. Once the Window
// object exists, an early return destroys it, and its destructor releases whatever had been
// created by then.
std::unique_ptr<Window> Window::Open(Engine& engine, WindowOptions options, std::string* why) {
  auto fail = [&](std::string reason) -> std::unique_ptr<Window> {
    if (why) *why = std::move(reason);
    return nullptr;
  };
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // These SDL drivers need no display server, so the environment check below is skipped for them.
  const bool offscreen = driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy");
  if (!offscreen && !(x11 && *x11) && !(wayland && *wayland))
    return fail("no display (DISPLAY and WAYLAND_DISPLAY are unset)");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("SDL video: ") + SDL_GetError());
  std::unique_ptr<Window> w(new Window(engine, std::move(options)));
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (w->options_.hidden) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(w->options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                w->options_.width, w->options_.height, flags);
  if (!w->window_) return fail(std::string("SDL window: ") + SDL_GetError());
  const Uint32 rflags = w->options_.softwareRenderer ? SDL_RENDERER_SOFTWARE : 0;
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, rflags);
  // Falls back to software rendering when the default choice fails; if software was asked for in
  // the first place, there is nothing left to try.
  if (!w->renderer_ && rflags == 0) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_) return fail(std::string("SDL renderer: ") + SDL_GetError());
  SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
  w->draw_ = std::make_unique<SceneDraw>(engine, w->renderer_,
                                         w->options_.fontPath.empty() ? MATCH3_FONT_PATH : w->options_.fontPath);
  if (w->options_.sound) w->sound_ = std::make_unique<SoundOut>(engine);
  w->UpdateScreenSize();
  // Hooked up last, so the Draw phase cannot reach a window whose renderer or SceneDraw is still
  // unset.
  engine.System<WindowDrawPhase>().window = w.get();
  return w;
}

Window::Window(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {}

Window::~Window() {
  // The order matters: first the Draw phase lets go of this window, then SceneDraw goes while the
  // renderer it borrows still exists, then the renderer, and last the window it draws to.
  engine_.System<WindowDrawPhase>().window = nullptr;
  sound_.reset();
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  // SDL's video stays initialised until the process ends: quitting it unloads the X11 and bus libraries whose
  // own allocations then look leaked, and a later window would load them all again.
}

bool Window::soundOn() const { return sound_ && sound_->isOn(); }

void Window::UpdateScreenSize() {
  int w = 0, h = 0;
  // On a high-DPI display the output size can exceed the window size. A failed query or an empty
  // size leaves the previous values in place.
  if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
    engine_.app().screenWidth = w;
    engine_.app().screenHeight = h;
  }
}

// Window coordinates (top-left origin, screen units) to drawable pixels with the origin at the bottom-left.
Vec2 Window::MousePoint(int x, int y) const {
  // With an 800x600 window and a 1600x1200 drawable, both scales are 2 and the point (100, 50)
  // becomes (200, 1100). The floor of 1 avoids dividing by zero.
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = static_cast<float>(engine_.app().screenWidth) / static_cast<float>(std::max(1, ww));
  const float sy = static_cast<float>(engine_.app().screenHeight) / static_cast<float>(std::max(1, wh));
  return {static_cast<float>(x) * sx, static_cast<float>(engine_.app().screenHeight) - static_cast<float>(y) * sy};
}

// Maps SDL's arbitrary finger ids to small indices for Input. An unknown finger gets an index only
// when allocate is set, otherwise -1.
int Window::FingerIndex(long long fingerId, bool allocate) {
  if (auto it = fingers_.find(fingerId); it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  int index = 0;
  // Finds the lowest free index: with 0 and 2 in use, the loop stops at 1.
  for (bool taken = true; taken; ++index) {
    taken = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& kv) { return kv.second == index; });
    if (!taken) break;
  }
  fingers_[fingerId] = index;
  return index;
}

// Sends only the latest position of the mouse and of each finger, however many motion events came
// in. Handle calls it before presses and releases so that Input sees the movement and the click in
// the order they happened.
void Window::FlushMotion() {
  Input& in = engine_.System<Input>();
  if (pendingMouseMove_) in.MouseMove(*pendingMouseMove_);
  pendingMouseMove_.reset();
  for (const auto& [finger, at] : pendingFingerMoves_) in.Move(at, finger);
  pendingFingerMoves_.clear();
}

void Window::Handle(const SDL_Event& e) {
  Input& in = engine_.System<Input>();
  const float W = static_cast<float>(engine_.app().screenWidth), H = static_cast<float>(engine_.app().screenHeight);
  switch (e.type) {
    case SDL_QUIT:
      // closed_ makes PumpEvents return false, so Frame ends without stepping the engine again.
      closed_ = true;
      engine_.Quit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          engine_.SendAppFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          engine_.SendAppFocus(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          engine_.SendAppPause(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          engine_.SendAppPause(false);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateScreenSize();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          engine_.Quit();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events under this id; they are dropped here because the
      // finger cases handle them.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      pendingMouseMove_ = MousePoint(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
      if (button < 0) break;
      FlushMotion();
      const Vec2 at = MousePoint(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        in.MousePress(at, button);
      } else {
        // MouseRelease takes no position, so the pointer is moved to the release point first.
        in.MouseMove(at);
        in.MouseRelease(button);
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions run from 0 to 1 with a top-left origin: (0.25, 0.25) on a 1000x2000
      // screen becomes (250, 1500).
      const Vec2 at{e.tfinger.x * W, (1.0f - e.tfinger.y) * H};
      // Only a touch going down may claim an index; motion or release of an unknown finger is
      // dropped just below.
      const int finger = FingerIndex(static_cast<long long>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
      if (finger < 0) break;
      if (e.type == SDL_FINGERMOTION) {
        pendingFingerMoves_[finger] = at;
        break;
      }
      FlushMotion();
      if (e.type == SDL_FINGERDOWN) {
        in.Press(at, finger);
      } else {
        in.Release(finger);
        // The index is freed only after the flush and the release, so a new finger that reuses it
        // does not inherit an old move.
        fingers_.erase(static_cast<long long>(e.tfinger.fingerId));
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat reaches only a focused field's Backspace; Input sees a held key as a single
      // press.
      if (e.key.repeat) {
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE)
          if (InputField* f = FocusedField(engine_)) f->Backspace();
        break;
      }
      const auto key = KeyOf(e.key.keysym.sym);
      if (!key) break;
      if (e.type == SDL_KEYDOWN) {
        in.KeyDown(*key);
        if (*key == KeyCode::Backspace)
          if (InputField* f = FocusedField(engine_)) f->Backspace();
      } else {
        in.KeyUp(*key);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
      // A flipped wheel reports reversed values, so they are negated back before scrolling.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        dx = -dx;
        dy = -dy;
      }
      ScrollUnder(engine_, MousePoint(e.wheel.mouseX, e.wheel.mouseY), dx, dy);
      break;
    }
    case SDL_TEXTINPUT:
      // Typed characters arrive here as UTF-8 text, separate from the key events, so the keyboard
      // layout is already applied.
      if (InputField* f = FocusedField(engine_)) f->TypeText(e.text.text);
      break;
    default:
      break;
  }
}

// Empties the whole queue even after a close request, then flushes motion that no press or release
// followed.
bool Window::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
  FlushMotion();
  return !closed_;
}

void Window::DrawNow() {
  // Refreshed before each picture, so drawing uses the current output size even without a resize
  // event.
  UpdateScreenSize();
  draw_->Draw();
  SDL_RenderPresent(renderer_);
  ++framesDrawn_;
}

// Returns false once the window is closed or the engine was asked to quit, which tells the caller
// to stop looping.
bool Window::Frame() {
  if (!PumpEvents()) return false;
  const auto now = std::chrono::steady_clock::now();
  double delta = 1.0 / 60.0;
  // A fixed step is 1/60 s whatever the clock says. Otherwise real time is used, capped: a 250 ms
  // gap counts as 100 ms. The first frame has no earlier time to measure from and gets 0.
  if (!options_.fixedStep && haveLast_) delta = std::min(kMaxDelta, std::chrono::duration<double>(now - last_).count());
  if (!options_.fixedStep && !haveLast_) delta = 0;
  last_ = now;
  haveLast_ = true;
  engine_.Step(delta);
  // Runs after the step so that sources started or stopped in this frame are heard without waiting
  // for the next.
  if (sound_) sound_->Update();
  // Wait out the rest of the frame at the target rate.
  const int rate = engine_.app().targetFrameRate > 0 ? engine_.app().targetFrameRate : 60;
  // Counted from before the step, so the work is part of the frame: at 60 frames a second, a 5 ms
  // step leaves about 11.7 ms to sleep. A late frame does not sleep at all.
  const auto next =
      now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
  std::this_thread::sleep_until(next);
  return !closed_ && !engine_.app().quitRequested;
}

}  // namespace engine
