/*
 * Plays scripted touch, mouse and key actions as per-frame input state, and finds the colliders
 * under a point. The scripting calls only queue actions into steps; UpdateFrame takes one step off
 * the queue per frame, and Apply turns it into held state plus down, up and phase marks for that
 * frame. The pointer queries read the first touch, or mouse button 0 when there is none.
 * Separately, colliders register with Physics2D while enabled, and a screen point reaches them
 * through the main camera.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"

namespace engine {

Input::Input(Engine& engine) : engine_(engine) {}

void Input::OnPhase(FramePhase phase) {
  if (phase == FramePhase::Input) UpdateFrame();
}

void Input::UpdateFrame() {
  const uint64_t frame = engine_.clock().frameCount();
  // A second call in the same frame must change nothing, as it would wipe this frame's marks and
  // use up another step. updatedOnce_ lets the first call through whatever updatedFrame_ holds.
  if (updatedOnce_ && updatedFrame_ == frame) return;
  updatedOnce_ = true;
  updatedFrame_ = frame;

  // What happened last frame is over: lifted fingers leave, the others stand still until moved.
  std::erase_if(touches_,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Only the marks of one frame are cleared; mouseHeld_ and held_ last until a release.
  mouseDown_ = {};
  mouseUp_ = {};
  mouseDelta_ = {};
  down_.clear();
  up_.clear();

  if (steps_.empty()) return;
  const Step step = std::move(steps_.front());
  steps_.pop_front();
  for (const Action& a : step.actions) Apply(a);
}

Touch* Input::FindTouch(int finger) {
  for (Touch& t : touches_)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

void Input::Apply(const Action& a) {
  switch (a.kind) {
    case ActionKind::Press:
      if (Touch* t = FindTouch(a.id)) {
        // A finger already down: the press only moves it.
        t->deltaPosition = a.pos - t->position;
        t->position = a.pos;
        t->phase = TouchPhase::Moved;
      } else {
        touches_.push_back(Touch{a.id, a.pos, {}, TouchPhase::Began});
      }
      break;
    case ActionKind::Move:
      if (Touch* t = FindTouch(a.id)) {
        t->deltaPosition = a.pos - t->position;
        t->position = a.pos;
        t->phase = TouchPhase::Moved;
      } else {
        LogWarning("Input: move of finger " + std::to_string(a.id) + " that is not down");
      }
      break;
    case ActionKind::Release:
      if (Touch* t = FindTouch(a.id))
        t->phase = TouchPhase::Ended;
      else
        LogWarning("Input: release of finger " + std::to_string(a.id) + " that is not down");
      break;
    case ActionKind::MousePress:
    case ActionKind::MouseRelease:
    case ActionKind::MouseMove: {
      mousePresent_ = true;
      if (a.hasPos) {
        mouseDelta_ = a.pos - mousePos_;
        mousePos_ = a.pos;
      }
      // Other button numbers are folded into the range, so 5 acts as button 2. A move matches
      // neither branch below and changes no button.
      const size_t b = static_cast<size_t>(std::clamp(a.id, 0, 2));
      if (a.kind == ActionKind::MousePress && !mouseHeld_[b]) {
        mouseHeld_[b] = true;
        mouseDown_[b] = true;
      } else if (a.kind == ActionKind::MouseRelease && mouseHeld_[b]) {
        mouseHeld_[b] = false;
        mouseUp_[b] = true;
      }
      break;
    }
    case ActionKind::KeyDown: {
      const auto k = static_cast<KeyCode>(a.id);
      // insert tells whether the key was newly added, so pressing a held key gives no second down
      // mark.
      if (held_.insert(k).second) down_.insert(k);
      break;
    }
    case ActionKind::KeyUp: {
      const auto k = static_cast<KeyCode>(a.id);
      if (held_.erase(k)) up_.insert(k);
      break;
    }
  }
}

bool Input::GetMouseButton(int button) const {
  return button >= 0 && button < 3 && mouseHeld_[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) const {
  return button >= 0 && button < 3 && mouseDown_[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) const {
  return button >= 0 && button < 3 && mouseUp_[static_cast<size_t>(button)];
}

// Touches win over the mouse. A lifted finger stays in touches_ for its last frame, so its phase
// has to rule it out here; in that frame pointerUp is true instead.
bool Input::pointerHeld() const {
  if (!touches_.empty()) {
    const TouchPhase p = touches_.front().phase;
    return p != TouchPhase::Ended && p != TouchPhase::Canceled;
  }
  return mouseHeld_[0];
}

bool Input::pointerDown() const {
  if (!touches_.empty()) return touches_.front().phase == TouchPhase::Began;
  return mouseDown_[0];
}

bool Input::pointerUp() const {
  if (!touches_.empty()) {
    const TouchPhase p = touches_.front().phase;
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
  }
  return mouseUp_[0];
}

Vec2 Input::pointerPosition() const { return touches_.empty() ? mousePos_ : touches_.front().position; }

// --- scripting ---

std::string Input::DeviceOf(const Action& a) {
  switch (a.kind) {
    case ActionKind::Press:
    case ActionKind::Move:
    case ActionKind::Release:
      return "finger " + std::to_string(a.id);
    case ActionKind::MousePress:
    case ActionKind::MouseMove:
    case ActionKind::MouseRelease:
      // Buttons and moves share one device, so two mouse actions never land in one step, whereas
      // each finger and key is its own device.
      return "mouse";
    case ActionKind::KeyDown:
    case ActionKind::KeyUp:
      return "key " + std::to_string(a.id);
  }
  return {};
}

// Joins the last step unless that is closed or already holds an action of the same device, so a
// release cannot overwrite a press within one frame. Pressing finger 0, releasing it and pressing
// finger 1 gives two steps: the first press, then the release together with the second press.
void Input::Queue(Action a) {
  const std::string device = DeviceOf(a);
  const bool fits = !steps_.empty() && !steps_.back().closed &&
                    std::none_of(steps_.back().actions.begin(), steps_.back().actions.end(),
                                 [&](const Action& b) { return DeviceOf(b) == device; });
  if (!fits) steps_.emplace_back();
  steps_.back().actions.push_back(a);
}

void Input::Press(Vec2 screen, int finger) { Queue({ActionKind::Press, finger, screen, true}); }
void Input::Move(Vec2 screen, int finger) { Queue({ActionKind::Move, finger, screen, true}); }
void Input::Release(int finger) { Queue({ActionKind::Release, finger, {}, false}); }

void Input::Tap(Vec2 screen, int finger) {
  Press(screen, finger);
  Release(finger);
}

void Input::Drag(Vec2 from, Vec2 to, int moveFrames, int finger) {
  Press(from, finger);
  const int n = std::max(1, moveFrames);
  for (int i = 1; i <= n; ++i) {
    // Reaches 1 on the last move, which ends at `to`: x from 0 to 100 in 4 frames gives 25, 50,
    // 75, 100. With press and release that takes 6 steps.
    const float t = static_cast<float>(i) / static_cast<float>(n);
    Move(from + (to - from) * t, finger);
  }
  Release(finger);
}

void Input::MousePress(Vec2 screen, int button) { Queue({ActionKind::MousePress, button, screen, true}); }
void Input::MouseMove(Vec2 screen) { Queue({ActionKind::MouseMove, 0, screen, true}); }
void Input::MouseRelease(int button) { Queue({ActionKind::MouseRelease, button, {}, false}); }
void Input::KeyDown(KeyCode key) { Queue({ActionKind::KeyDown, static_cast<int>(key), {}, false}); }
void Input::KeyUp(KeyCode key) { Queue({ActionKind::KeyUp, static_cast<int>(key), {}, false}); }

void Input::TapKey(KeyCode key) {
  KeyDown(key);
  KeyUp(key);
}

void Input::Wait(int frames) {
  // Closed steps stay empty, so Press, Wait(2), Release puts the release three frames after the
  // press.
  for (int i = 0; i < frames; ++i) steps_.push_back(Step{{}, true});
}

// --- colliders ---

void Collider2D::OnEnable() { engine().System<Physics2D>().Add(*this); }
void Collider2D::OnDisable() { engine().System<Physics2D>().Remove(*this); }

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  const Vec3 s = transform().lossyScale();
  // A zero scale has no inverse to bring the point into local space.
  if (s.x == 0 || s.y == 0) return false;
  const Vec2 local = transform().InverseTransformPoint({world.x, world.y, transform().position().z}).xy() - offset;
  // Rotation and scale are already undone here. With size.x 2 and offset.x 1 the box covers local
  // x from 0 to 2, edges included.
  return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f;
}

bool CircleCollider2D::OverlapPoint(Vec2 world) const {
  const Vec3 s = transform().lossyScale();
  // The larger scale wins, so uneven scaling still gives a circle: radius 0.5 at scale (2, -3)
  // becomes 1.5.
  const float scale = std::max(std::abs(s.x), std::abs(s.y));
  const Vec3 centre = transform().TransformPoint({offset.x, offset.y, 0});
  const float dx = world.x - centre.x, dy = world.y - centre.y;
  const float r = radius * scale;
  return dx * dx + dy * dy <= r * r;
}

void Physics2D::Add(Collider2D& c) {
  Handle<Collider2D> h(c);
  if (std::find(colliders_.begin(), colliders_.end(), h) == colliders_.end()) colliders_.push_back(h);
}

void Physics2D::Remove(Collider2D& c) {
  Handle<Collider2D> h(c);
  std::erase_if(colliders_, [&](const Handle<Collider2D>& x) { return x == h || !x; });
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 world) const {
  // Needed before the loop, which uses get() without a null check.
  std::erase_if(colliders_, [](const Handle<Collider2D>& x) { return !x; });
  std::vector<Collider2D*> out;
  for (auto& h : colliders_) {
    Collider2D* c = h.get();
    if (c->isActiveAndEnabled() && c->OverlapPoint(world)) out.push_back(c);
  }
  // Smallest z first, which is the one OverlapPoint picks; the stable sort keeps colliders of
  // equal z in the order they were added.
  std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) {
    return a->transform().position().z < b->transform().position().z;
  });
  return out;
}

Collider2D* Physics2D::OverlapPoint(Vec2 world) const {
  auto all = OverlapPointAll(world);
  return all.empty() ? nullptr : all.front();
}

// Null also when there is no main camera, so a caller cannot tell that from a miss.
Collider2D* Physics2D::OverlapScreenPoint(Vec2 screen) const {
  Camera* cam = Camera::Main(engine_);
  if (!cam) return nullptr;
  return OverlapPoint(cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy());
}

}  // namespace engine
