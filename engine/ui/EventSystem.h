#pragma once
// Pointer events on UI elements.
//
// Each frame (input phase) the current EventSystem reads every touch, or the mouse when no finger touches
// the screen (only once the mouse has been used), and finds what lies under each pointer: the graphics of
// every canvas that carries a PointerHitTester, front first. Front means: overlay canvases above camera and
// world canvases, then the higher sorting layer, then the higher sorting order (of the canvas that decides
// sorting, see Canvas), then the later one in drawing order (depth-first through the hierarchy). A canvas
// without a hit tester takes no pointer input; a nested canvas needs its own.
//
// The object under the pointer receives, through the receiver interfaces its components implement:
//   press   - enter (touches enter on press), down; the pressed object is the nearest one upwards from the
//             hit that takes down events (or, failing that, clicks); the nearest drag receiver gets
//             "initialise potential drag".
//   move    - exit/enter as the pointer crosses objects; once it has moved pixelDragThreshold pixels from
//             the press point: begin drag, then drag every frame it moves. When a drag starts on another
//             object than the pressed one, the pressed one gets up and will not click.
//   release - up on the pressed object; click when it is released over the same click receiver; end drag;
//             then exit (touches).
// An event goes to every active, enabled component of the target object that implements the interface, in
// component order; an exception in one is logged and the others still run. Each touch keeps its own state,
// so several fingers press, drag and click independently.

#include <map>
#include <memory>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/Types.h"

namespace engine {

class Canvas;
class Graphic;
class PointerHitTester;

enum class PointerButton { Left, Right, Middle };

struct HitResult {
  Handle<GameObject> gameObject;
  Handle<Graphic> graphic;
  Handle<Camera> eventCamera;  // empty for overlay canvases
  bool overlay = true;
  int sortingLayer = 0;
  int sortingOrder = 0;
  int depth = 0;
  Vec2 screenPosition;
  bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
 public:
  int pointerId = -1;  // the finger id of a touch; -1 for the left mouse button
  PointerButton button = PointerButton::Left;
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 delta;          // movement since the previous frame
  Vec2 pressPosition;  // where the press began
  HitResult pointerCurrentRaycast;
  HitResult pointerPressRaycast;
  Handle<GameObject> pointerEnter;
  Handle<GameObject> pointerPress;
  Handle<GameObject> rawPointerPress;
  Handle<GameObject> lastPress;
  Handle<GameObject> pointerDrag;
  std::vector<Handle<GameObject>> hovered;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;  // real time of the last press

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.get(); }
  Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.get(); }
};

// Receiver interfaces: a component implements the ones it wants.
struct PointerEnterReceiver {
  virtual ~PointerEnterReceiver() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct PointerExitReceiver {
  virtual ~PointerExitReceiver() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct PointerDownReceiver {
  virtual ~PointerDownReceiver() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct PointerUpReceiver {
  virtual ~PointerUpReceiver() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct PointerClickReceiver {
  virtual ~PointerClickReceiver() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct InitializePotentialDragReceiver {
  virtual ~InitializePotentialDragReceiver() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct BeginDragReceiver {
  virtual ~BeginDragReceiver() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct DragReceiver {
  virtual ~DragReceiver() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct EndDragReceiver {
  virtual ~EndDragReceiver() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct SelectReceiver {
  virtual ~SelectReceiver() = default;
  virtual void OnSelect() = 0;
};
struct DeselectReceiver {
  virtual ~DeselectReceiver() = default;
  virtual void OnDeselect() = 0;
};

// The nearest object from `start` upwards (start included) with an active, enabled component implementing R.
template <class R>
GameObject* FindReceiver(GameObject* start) {
  for (GameObject* o = start; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<R*>(c.get())) return o;
  }
  return nullptr;
}

// Calls f(R&) on every active, enabled component of `target` that implements R. Exceptions are logged.
// Answers whether any component received it.
template <class R, class F>
bool SendEvent(GameObject* target, const char* what, F&& f) {
  if (!target || !target->IsAlive()) return false;
  std::vector<Handle<Component>> receivers;
  for (auto& c : target->components())
    if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<R*>(c.get())) receivers.emplace_back(c.get());
  for (auto& h : receivers) {
    Component* c = h.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    c->engine().Guard(c, what, [&] { f(*dynamic_cast<R*>(c)); });
  }
  return !receivers.empty();
}

// Makes the canvas on its object take pointer input (the pointer hit-test component).
class PointerHitTester : public Component {};

class EventSystem : public Component {
 public:
  int pixelDragThreshold = 10;

  // The current event system of the current engine (the one enabled last and still enabled), or null.
  static EventSystem* current();
  static EventSystem* current(Engine& engine);

  // Everything under a screen point, front first (see the top).
  std::vector<HitResult> RaycastAll(Vec2 screen) const;
  HitResult RaycastFirst(Vec2 screen) const;

  GameObject* selected() const { return selected_.get(); }
  // Deselects the old selection and selects `obj` (null clears), sending the select receivers.
  void SetSelected(GameObject* obj);

  // The state of a pointer that is down or hovering, or null.
  const PointerEventData* Pointer(int pointerId) const;

  // One frame of pointer input; called by the UI system in the input phase.
  void Process();

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Candidate {
    Handle<Graphic> graphic;
    Handle<Camera> camera;
    bool overlay;
    int layer, order, depth;
  };
  std::vector<Candidate> CollectCandidates() const;
  // CollectCandidates' list of canvases, kept between calls (several a frame); taken out while in use.
  mutable std::vector<Canvas*> roots_;
  HitResult FirstHit(const std::vector<Candidate>& cands, Vec2 screen) const;
  std::vector<HitResult> Hits(const std::vector<Candidate>& cands, Vec2 screen) const;
  PointerEventData& PointerFor(int id);
  // Each answers false when this event system went away during the handlers.
  bool ProcessPress(PointerEventData& e, bool pressed, bool released, bool isTouch);
  bool ProcessMove(PointerEventData& e);
  bool ProcessDrag(PointerEventData& e);
  void HandleEnterExit(PointerEventData& e, GameObject* newEnter);
  void DeselectIfChanged(GameObject* current);

  bool Usable() const { return IsAlive() && isActiveAndEnabled(); }

  std::map<int, std::unique_ptr<PointerEventData>> pointers_;
  Handle<GameObject> selected_;
  bool processing_ = false;
  bool clearPending_ = false;  // disabled while processing: forget the pointers afterwards
};

}  // namespace engine
