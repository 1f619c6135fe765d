/*
 * Turns touches or the mouse into enter, exit, press, click, drag and selection events on UI
 * objects. Each pointer has its own PointerEventData, which carries the press, hover and drag
 * state from one frame to the next. For every pointer, Process finds the topmost graphic under it
 * and then handles press and release, movement and dragging, in that order. Handlers may disable
 * this system midway, so the steps ask Usable again after sending events and return false to end
 * the frame's work.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/Current.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

GameObject* ParentObject(GameObject* o) {
  Transform* p = o ? o->transform().parent() : nullptr;
  return p ? &p->gameObject() : nullptr;
}

bool IsSelfOrAncestor(GameObject* ancestor, GameObject* o) {
  for (; o; o = ParentObject(o))
    if (o == ancestor) return true;
  return false;
}

}  // namespace

EventSystem* EventSystem::current() { return current(Current()); }
EventSystem* EventSystem::current(Engine& engine) { return engine.System<UISystem>().currentEventSystem(); }

void EventSystem::OnEnable() { engine().System<UISystem>().AddEventSystem(*this); }

void EventSystem::OnDisable() {
  engine().System<UISystem>().RemoveEventSystem(*this);
  // Process and its helpers hold references into pointers_, so clearing it in the middle of a
  // dispatch would leave them dangling. The clearing waits until Process returns.
  if (processing_)
    clearPending_ = true;
  else
    pointers_.clear();
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.get();
}

PointerEventData& EventSystem::PointerFor(int id) {
  // The data is allocated apart from the map, so a reference to it stays valid when other pointers
  // are added.
  auto& slot = pointers_[id];
  if (!slot) {
    slot = std::make_unique<PointerEventData>();
    slot->pointerId = id;
  }
  return *slot;
}

// --- hit testing ---

std::vector<EventSystem::Candidate> EventSystem::CollectCandidates() const {
  std::vector<Candidate> out;
  int depth = 0;
  // Borrows the member's buffer to reuse its capacity and hands it back at the end.
  std::vector<Canvas*> roots = std::move(roots_);
  engine().System<UISystem>().Canvases(roots);
  for (Canvas* root : roots) {
    // Nested canvases are reached by the walk from their root, so starting from them as well would
    // list their graphics twice.
    if (!root->isRootCanvas() || !root->isActiveAndEnabled()) continue;
    const bool overlay = root->isScreenSpaceOverlay();
    Handle<Camera> cam(root->eventCamera());
    // Depth-first in drawing order, tracking the nearest canvas of each object.
    struct Item {
      GameObject* obj;
      const Canvas* canvas;
    };
    std::vector<Item> stack{{&root->gameObject(), root}};
    while (!stack.empty()) {
      Item it = stack.back();
      stack.pop_back();
      GameObject* o = it.obj;
      // Skips the object's whole subtree, as its children have not been pushed yet.
      if (!o->activeSelf()) continue;
      const Canvas* nearest = it.canvas;
      if (const Canvas* c = o->GetComponent<Canvas>(); c && c->enabled()) nearest = c;
      // The tester must sit on the nearest enabled canvas itself; a nested canvas without one
      // takes no hits, even if its root has one.
      const PointerHitTester* tester = nearest->gameObject().GetComponent<PointerHitTester>();
      const bool testable = tester && tester->enabled();
      for (Graphic* g : o->GetComponents<Graphic>()) {
        // Graphics that cannot be hit are counted too, so depth keeps to the drawing order over
        // all roots and no two graphics share a number.
        ++depth;
        if (testable && g->enabled() && g->raycastTarget)
          out.push_back({Handle<Graphic>(g), cam, overlay, nearest->effectiveSortingLayer(),
                         nearest->effectiveSortingOrder(), depth});
      }
      const auto& kids = o->transform().children();
      // Pushed in reverse so that the first child is popped first, and its descendants are
      // numbered before its next sibling.
      for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back({&(*k)->gameObject(), nearest});
    }
  }
  roots_ = std::move(roots);
  return out;
}

std::vector<HitResult> EventSystem::Hits(const std::vector<Candidate>& cands, Vec2 screen) const {
  std::vector<const Candidate*> hit;
  for (const Candidate& c : cands) {
    const Graphic* g = c.graphic.get();
    if (g && g->Raycast(screen, c.camera.get())) hit.push_back(&c);
  }
  // Puts the topmost first: overlay canvases before others, then higher layer, higher order and
  // later drawing. A graphic on layer 2 with order 0 beats one on layer 1 with order 50.
  std::stable_sort(hit.begin(), hit.end(), [](const Candidate* a, const Candidate* b) {
    if (a->overlay != b->overlay) return a->overlay;
    if (a->layer != b->layer) return a->layer > b->layer;
    if (a->order != b->order) return a->order > b->order;
    return a->depth > b->depth;
  });
  std::vector<HitResult> out;
  out.reserve(hit.size());
  for (const Candidate* c : hit) {
    Graphic* g = c->graphic.get();
    out.push_back(HitResult{Handle<GameObject>(&g->gameObject()), c->graphic, c->camera, c->overlay, c->layer, c->order,
                            c->depth, screen});
  }
  return out;
}

HitResult EventSystem::FirstHit(const std::vector<Candidate>& cands, Vec2 screen) const {
  auto all = Hits(cands, screen);
  return all.empty() ? HitResult{} : all.front();
}

std::vector<HitResult> EventSystem::RaycastAll(Vec2 screen) const { return Hits(CollectCandidates(), screen); }

HitResult EventSystem::RaycastFirst(Vec2 screen) const { return FirstHit(CollectCandidates(), screen); }

// --- selection ---

void EventSystem::SetSelected(GameObject* obj) {
  if (obj == selected_.get()) return;
  GameObject* old = selected_.get();
  // Stored before the events go out, so a handler that selects the same object again returns at
  // the first check.
  selected_ = Handle<GameObject>(obj);
  SendEvent<DeselectReceiver>(old, "OnDeselect", [](DeselectReceiver& r) { r.OnDeselect(); });
  SendEvent<SelectReceiver>(obj, "OnSelect", [](SelectReceiver& r) { r.OnSelect(); });
}

void EventSystem::DeselectIfChanged(GameObject* current) {
  // A press elsewhere clears the selection; the pressed control may then select itself in
  // OnPointerDown, which follows.
  if (FindReceiver<SelectReceiver>(current) != selected_.get()) SetSelected(nullptr);
}

// --- routing ---

void EventSystem::HandleEnterExit(PointerEventData& e, GameObject* newEnter) {
  if (!newEnter || !e.pointerEnter) {
    // The list is moved out first, so the loop does not walk a container that a handler could
    // change through e.
    auto hovered = std::move(e.hovered);
    e.hovered.clear();
    for (auto& h : hovered)
      SendEvent<PointerExitReceiver>(h.get(), "OnPointerExit", [&](PointerExitReceiver& r) { r.OnPointerExit(e); });
    if (!newEnter) {
      e.pointerEnter.reset();
      return;
    }
  }
  GameObject* oldEnter = e.pointerEnter.get();
  if (oldEnter == newEnter) return;
  // Ancestors shared by the old and new objects stay entered and get no event. Moving from A/B/C
  // to A/D exits C and B, then enters D. Without a shared ancestor both chains are walked to the
  // top.
  GameObject* common = nullptr;
  for (GameObject* a = oldEnter; a && !common; a = ParentObject(a))
    if (IsSelfOrAncestor(a, newEnter)) common = a;
  for (GameObject* t = oldEnter; t && t != common; t = ParentObject(t)) {
    SendEvent<PointerExitReceiver>(t, "OnPointerExit", [&](PointerExitReceiver& r) { r.OnPointerExit(e); });
    // Handles that have become empty are dropped along with the object just left.
    std::erase_if(e.hovered, [&](const Handle<GameObject>& h) { return !h || h.get() == t; });
  }
  e.pointerEnter = Handle<GameObject>(newEnter);
  for (GameObject* t = newEnter; t && t != common; t = ParentObject(t)) {
    SendEvent<PointerEnterReceiver>(t, "OnPointerEnter", [&](PointerEnterReceiver& r) { r.OnPointerEnter(e); });
    e.hovered.emplace_back(t);
  }
}

bool EventSystem::ProcessPress(PointerEventData& e, bool pressed, bool released, bool isTouch) {
  GameObject* current = e.pointerCurrentRaycast.gameObject.get();
  if (pressed) {
    e.eligibleForClick = true;
    e.delta = {};
    e.dragging = false;
    // Must be reset before OnInitializePotentialDrag, where sliders and scrollbars turn it off to
    // follow the pointer at once.
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    DeselectIfChanged(current);
    if (!Usable()) return false;
    if (e.pointerEnter.get() != current) {
      // A new touch has not hovered over anything, so its enter events are sent here, ahead of
      // OnPointerDown.
      HandleEnterExit(e, current);
      if (!Usable()) return false;
    }
    GameObject* newPressed = FindReceiver<PointerDownReceiver>(current);
    Handle<GameObject> pressedHandle(newPressed);
    if (newPressed)
      SendEvent<PointerDownReceiver>(newPressed, "OnPointerDown", [&](PointerDownReceiver& r) { r.OnPointerDown(e); });
    if (!Usable()) return false;
    // An object that takes clicks but not presses still becomes the pressed object, or its click
    // could not be matched on release.
    if (!newPressed) pressedHandle = Handle<GameObject>(FindReceiver<PointerClickReceiver>(current));
    const double now = engine().clock().unscaledTime();
    // Presses on one object less than 0.3 seconds apart form a run: at 1.0, 1.2 and 1.6 the counts
    // are 1, 2 and 1. Unscaled time keeps this independent of the game's time scale.
    if (pressedHandle && pressedHandle == e.lastPress && now - e.clickTime < 0.3)
      ++e.clickCount;
    else
      e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = pressedHandle;
    e.rawPointerPress = Handle<GameObject>(current);
    e.pointerDrag = Handle<GameObject>(FindReceiver<DragReceiver>(current));
    if (GameObject* d = e.pointerDrag.get()) {
      SendEvent<InitializePotentialDragReceiver>(
          d, "OnInitializePotentialDrag", [&](InitializePotentialDragReceiver& r) { r.OnInitializePotentialDrag(e); });
      if (!Usable()) return false;
    }
  }
  if (released) {
    GameObject* press = e.pointerPress.get();
    SendEvent<PointerUpReceiver>(press, "OnPointerUp", [&](PointerUpReceiver& r) { r.OnPointerUp(e); });
    if (!Usable()) return false;
    // Read again because the OnPointerUp handlers may have changed either one.
    current = e.pointerCurrentRaycast.gameObject.get();
    press = e.pointerPress.get();
    // A click needs the release to resolve to the object that was pressed. Movement in between
    // does not matter unless a drag by another object has cleared eligibleForClick.
    if (press && press == FindReceiver<PointerClickReceiver>(current) && e.eligibleForClick) {
      SendEvent<PointerClickReceiver>(press, "OnPointerClick", [&](PointerClickReceiver& r) { r.OnPointerClick(e); });
      if (!Usable()) return false;
    }
    e.eligibleForClick = false;
    e.lastPress = e.pointerPress;
    e.pointerPress.reset();
    e.rawPointerPress.reset();
    // OnEndDrag goes out while dragging and pointerDrag are still set, so handlers can read them.
    if (GameObject* d = e.pointerDrag.get(); d && e.dragging) {
      SendEvent<EndDragReceiver>(d, "OnEndDrag", [&](EndDragReceiver& r) { r.OnEndDrag(e); });
      if (!Usable()) return false;
    }
    e.dragging = false;
    e.pointerDrag.reset();
    // A lifted finger hovers over nothing, so everything it had entered is exited. The mouse stays
    // and enters whatever is now beneath it.
    if (isTouch)
      HandleEnterExit(e, nullptr);
    else if (e.pointerCurrentRaycast.gameObject.get() != e.pointerEnter.get())
      HandleEnterExit(e, e.pointerCurrentRaycast.gameObject.get());
    if (!Usable()) return false;
  }
  return true;
}

bool EventSystem::ProcessMove(PointerEventData& e) {
  HandleEnterExit(e, e.pointerCurrentRaycast.gameObject.get());
  return Usable();
}

bool EventSystem::ProcessDrag(PointerEventData& e) {
  if (!e.IsPointerMoving() || !e.pointerDrag) return true;
  if (!e.dragging) {
    const Vec2 d = e.position - e.pressPosition;
    const float t = static_cast<float>(pixelDragThreshold);
    // Squares are compared to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 >=
    // 100 and starts the drag.
    if (!e.useDragThreshold || d.x * d.x + d.y * d.y >= t * t) {
      SendEvent<BeginDragReceiver>(e.pointerDrag.get(), "OnBeginDrag", [&](BeginDragReceiver& r) { r.OnBeginDrag(e); });
      if (!Usable()) return false;
      e.dragging = true;
    }
  }
  if (e.dragging) {
    // When the drag belongs to another object, such as a draggable panel around a button, the
    // button gets its pointer-up now and loses the click.
    if (e.pointerPress != e.pointerDrag) {
      SendEvent<PointerUpReceiver>(e.pointerPress.get(), "OnPointerUp",
                                   [&](PointerUpReceiver& r) { r.OnPointerUp(e); });
      if (!Usable()) return false;
      e.eligibleForClick = false;
      e.pointerPress.reset();
      e.rawPointerPress.reset();
    }
    SendEvent<DragReceiver>(e.pointerDrag.get(), "OnDrag", [&](DragReceiver& r) { r.OnDrag(e); });
    if (!Usable()) return false;
  }
  return true;
}

void EventSystem::Process() {
  if (!Usable()) return;
  Input& in = engine().System<Input>();
  processing_ = true;
  // The destructor runs on each of the returns below, so processing_ is reset and a postponed
  // clearing is carried out on every path.
  struct Finish {
    EventSystem& es;
    ~Finish() {
      es.processing_ = false;
      if (es.clearPending_) {
        es.pointers_.clear();
        es.clearPending_ = false;
      }
    }
  } finish{*this};

  if (in.touchCount() > 0) {
    const std::vector<Touch> touches = in.touches();
    for (const Touch& t : touches) {
      PointerEventData& e = PointerFor(t.fingerId);
      const bool pressed = t.phase == TouchPhase::Began;
      const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      e.position = t.position;
      e.delta = pressed ? Vec2{} : t.deltaPosition;
      // The hit is refreshed before ProcessPress, which takes both the press target and the
      // release target from it.
      e.pointerCurrentRaycast = RaycastFirst(t.position);
      if (!ProcessPress(e, pressed, released, true)) return;
      if (released) {
        // The state ends with the touch, so a click run does not carry over to the next one. After
        // this e refers to freed data, hence the continue.
        pointers_.erase(t.fingerId);
        continue;
      }
      if (!ProcessMove(e) || !ProcessDrag(e)) return;
    }
    // Fingers that vanished without a release leave no state behind.
    std::erase_if(pointers_, [&](const auto& kv) {
      // Touch ids are zero or more here; the mouse, stored under -1, keeps its state.
      return kv.first >= 0 &&
             std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == kv.first; });
    });
    // While any finger is down the mouse is not processed.
    return;
  }
  if (!in.mousePresent()) return;
  PointerEventData& e = PointerFor(-1);
  e.position = in.mousePosition();
  e.delta = in.mouseDelta();
  e.pointerCurrentRaycast = RaycastFirst(e.position);
  if (!ProcessPress(e, in.GetMouseButtonDown(0), in.GetMouseButtonUp(0), false)) return;
  if (!ProcessMove(e)) return;
  ProcessDrag(e);
}

}  // namespace engine
