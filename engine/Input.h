#pragma once
// Pointer and key input, and 2-D colliders with a point query.
//
// Input is read once a frame, in the input phase: touches (each with a finger id, a position in screen
// pixels with the origin at the bottom-left corner, the movement since the previous frame and a phase), the
// mouse buttons and position, and the keys held, gone down or gone up this frame. The board's pointer is the
// first touch, or the left mouse button when no finger touches the screen.
//
// Input comes from a queue of steps, one step a frame: tests (and the window front end) call Press, Move,
// Release, MousePress, KeyDown, ...; each call joins the newest step unless that step already holds an
// action of the same finger, the mouse or the same key, in which case it opens the next step. So
// Press(a); Move(b); Release() is three frames, and Press(a, 0); Press(b, 1) presses two fingers in one.
// Wait(n) inserts n frames without input. A press of a finger that is already down moves it; a move or
// release of a finger that is not down is logged and ignored.

#include <array>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Types.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// Escape is also the Android back key.
enum class KeyCode {
  None,
  Escape,
  Space,
  Return,
  Backspace,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z
};

class Input : public EngineSystem {
 public:
  explicit Input(Engine& engine);
  void OnPhase(FramePhase phase) override;
  // Applies this frame's step; later calls in the same frame do nothing.
  void UpdateFrame();

  // --- touches ---
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  const std::vector<Touch>& touches() const { return touches_; }

  // --- mouse (button 0 = left, 1 = right, 2 = middle) ---
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const { return mousePos_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  // Whether the mouse was ever used (the UI ignores an untouched mouse).
  bool mousePresent() const { return mousePresent_; }

  // --- the board's pointer: the first touch or the left mouse button ---
  bool pointerHeld() const;
  bool pointerDown() const;  // went down this frame
  bool pointerUp() const;    // went up this frame
  Vec2 pointerPosition() const;

  // --- keys ---
  bool GetKey(KeyCode key) const { return held_.contains(key); }
  bool GetKeyDown(KeyCode key) const { return down_.contains(key); }
  bool GetKeyUp(KeyCode key) const { return up_.contains(key); }
  bool anyKeyDown() const { return !down_.empty(); }

  // --- scripted input, applied one step a frame (see the top) ---
  void Press(Vec2 screen, int finger = 0);
  void Move(Vec2 screen, int finger = 0);
  void Release(int finger = 0);
  // Press, then release in the next frame.
  void Tap(Vec2 screen, int finger = 0);
  // Press at `from`, `moveFrames` evenly spaced moves ending at `to`, then release.
  void Drag(Vec2 from, Vec2 to, int moveFrames, int finger = 0);
  void MousePress(Vec2 screen, int button = 0);
  void MouseMove(Vec2 screen);
  void MouseRelease(int button = 0);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  // Down in one frame, up in the next.
  void TapKey(KeyCode key);
  void Wait(int frames = 1);
  size_t pendingSteps() const { return steps_.size(); }
  void ClearPending() { steps_.clear(); }

 private:
  enum class ActionKind { Press, Move, Release, MousePress, MouseMove, MouseRelease, KeyDown, KeyUp };
  struct Action {
    ActionKind kind;
    int id = 0;  // finger, mouse button or key
    Vec2 pos;
    bool hasPos = false;
  };
  struct Step {
    std::vector<Action> actions;
    bool closed = false;  // a Wait step takes no actions
  };
  static std::string DeviceOf(const Action& a);
  void Queue(Action a);
  void Apply(const Action& a);
  Touch* FindTouch(int finger);

  Engine& engine_;
  uint64_t updatedFrame_ = 0;
  bool updatedOnce_ = false;
  std::deque<Step> steps_;
  std::vector<Touch> touches_;
  std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  Vec2 mousePos_, mouseDelta_;
  bool mousePresent_ = false;
  std::set<KeyCode> held_, down_, up_;
};

// --- 2-D colliders ---

class Collider2D : public Component {
 public:
  Vec2 offset;  // centre in the object's local space
  // Whether a world point lies inside the collider (ignores the enabled flag).
  virtual bool OverlapPoint(Vec2 world) const = 0;
  void OnEnable() override;
  void OnDisable() override;
};

// A box of `size` (local units) centred on `offset`; follows the object's position, rotation and scale.
class BoxCollider2D final : public Collider2D {
 public:
  Vec2 size{1, 1};
  bool OverlapPoint(Vec2 world) const override;
};

// A circle of `radius` (local units) around `offset`, scaled by the larger of the object's x and y scales.
class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;
  bool OverlapPoint(Vec2 world) const override;
};

// Point queries against the active, enabled 2-D colliders.
class Physics2D : public EngineSystem {
 public:
  explicit Physics2D(Engine& engine) : engine_(engine) {}

  // The collider under a world point: the nearest to the camera (smallest z), the first enabled among equals;
  // null when none.
  Collider2D* OverlapPoint(Vec2 world) const;
  std::vector<Collider2D*> OverlapPointAll(Vec2 world) const;
  // A screen point through the main camera; null without a main camera.
  Collider2D* OverlapScreenPoint(Vec2 screen) const;

  void Add(Collider2D& c);
  void Remove(Collider2D& c);

 private:
  Engine& engine_;
  mutable std::vector<Handle<Collider2D>> colliders_;
};

}  // namespace engine
