/*
 * Moves a content rectangle behind a viewport by dragging, gliding, springing back and scrollbars.
 * Bounds are measured in the viewport's local space, and CalculateOffset supplies the correction
 * that both dragging and the frame update use at the edges. Drag events set the position directly;
 * OnLateUpdate measures the speed meanwhile and, once the drag has ended, moves the content on. It
 * then compares view, content and position with the last snapshot, and only a difference refreshes
 * the scrollbars and notifies listeners.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UIRect.h"

namespace engine {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// The tolerance is relative, but never below 1e-5: at a magnitude of 1000 it is 0.01.
bool NearlyEqual(float a, float b) { return std::abs(a - b) <= 1e-5f * std::max({1.0f, std::abs(a), std::abs(b)}); }

}  // namespace

// A critically damped spring step, with decay approximating exp(-x); a negative maxSpeed means no
// limit. From 0 towards 10 at rest, with smoothTime 0.1 and deltaTime 0.05, x is 1 and decay about
// 0.368, so the result is about 2.63 and the velocity about 73.7.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  if (deltaTime <= 0) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  float change = current - target;
  if (maxSpeed >= 0) {
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
  }
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never overshoot the target.
  if ((originalTarget - current > 0) == (out > originalTarget)) {
    // Reached when a rising value has passed the target or a falling one has reached or passed it;
    // a value resting on the target lands here too.
    out = originalTarget;
    velocity = 0;
  }
  return out;
}

// Damps a pull beyond the edge, keeping its sign and approaching viewSize however far the pull
// goes: 100 over a view of 100 gives about 35.5.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  const float s = overStretching < 0 ? -1.0f : 1.0f;
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

UIRect& ScrollView::viewRect() const {
  if (UIRect* v = viewport.get()) return *v;
  return RectOf(gameObject());
}

ScrollView::Bounds ScrollView::ViewBounds() const {
  const Rect r = viewRect().rect();
  return {{r.x, r.y}, {r.x + r.width, r.y + r.height}};
}

ScrollView::Bounds ScrollView::ContentBounds() const {
  const UIRect* c = content.get();
  const Bounds view = ViewBounds();
  if (!c) return view;
  const Transform& vt = viewRect().transform();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  Vec2 min{kInf, kInf}, max{-kInf, -kInf};
  // Taking all corners into view space gives an axis-aligned box even when the content is rotated
  // or scaled.
  for (const Vec3& w : c->GetWorldCorners()) {
    const Vec2 p = vt.InverseTransformPoint(w).xy();
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  // Content smaller than the view counts as view-sized, placed by its pivot.
  const Vec2 pivot = c->pivot();
  // In a view 100 high, content 40 high with pivot y 1 grows by 60 downwards only, so it counts as
  // hanging from the top.
  for (int axis = 0; axis < 2; ++axis) {
    const float diff = At(view.size(), axis) - (At(max, axis) - At(min, axis));
    if (diff > 0) {
      At(min, axis) -= At(pivot, axis) * diff;
      At(max, axis) += (1 - At(pivot, axis)) * diff;
    }
  }
  return {min, max};
}

// Answers what must be added after a move by delta so that the content covers the view again; an
// axis that is switched off gets zero. With the view at 0 to 100 and content at 0 to 300, a delta
// of 20 gives -20, and a delta of -230 leaves the right edge at 70 and gives 30.
Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
  Vec2 offset{};
  if (movementType == MovementType::Unrestricted || !content) return offset;
  const Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  if (horizontal) {
    c.min.x += delta.x;
    c.max.x += delta.x;
    if (c.min.x > view.min.x)
      offset.x = view.min.x - c.min.x;
    else if (c.max.x < view.max.x)
      offset.x = view.max.x - c.max.x;
  }
  if (vertical) {
    c.min.y += delta.y;
    c.max.y += delta.y;
    if (c.max.y < view.max.y)
      offset.y = view.max.y - c.max.y;
    else if (c.min.y > view.min.y)
      offset.y = view.min.y - c.min.y;
  }
  return offset;
}

Vec2 ScrollView::contentPosition() const {
  const UIRect* c = content.get();
  return c ? c->anchoredPosition() : Vec2{};
}

void ScrollView::SetContentPosition(Vec2 p) {
  UIRect* c = content.get();
  if (!c) return;
  const Vec2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) c->SetAnchoredPosition(p);
}

float ScrollView::NormalizedOnAxis(int axis) const {
  const Bounds view = ViewBounds(), c = ContentBounds();
  const float cs = At(c.size(), axis), vs = At(view.size(), axis);
  // Nothing is hidden here, so the division below would be by zero or nearly so; the answer is
  // just one end or the other.
  if (cs <= vs || NearlyEqual(cs, vs)) return At(view.min, axis) > At(c.min, axis) ? 1.0f : 0.0f;
  return (At(view.min, axis) - At(c.min, axis)) / (cs - vs);
}

// The inverse of NormalizedOnAxis: with the view at 0 to 100 and content 300 long, 0.25 puts the
// content's lower edge at -50. The value is not clamped, and a real move also stops any glide on
// that axis.
void ScrollView::SetNormalizedOnAxis(float value, int axis) {
  UIRect* c = content.get();
  if (!c) return;
  const Bounds view = ViewBounds(), cb = ContentBounds();
  const float hidden = At(cb.size(), axis) - At(view.size(), axis);
  const float targetMin = At(view.min, axis) - value * hidden;
  Vec2 pos = c->anchoredPosition();
  const float newPos = At(pos, axis) + targetMin - At(cb.min, axis);
  if (std::abs(At(pos, axis) - newPos) > 0.01f) {
    At(pos, axis) = newPos;
    c->SetAnchoredPosition(pos);
    At(velocity_, axis) = 0;
  }
}

Vec2 ScrollView::normalizedPosition() const { return {NormalizedOnAxis(0), NormalizedOnAxis(1)}; }
void ScrollView::SetNormalizedPosition(Vec2 p) {
  SetNormalizedOnAxis(p.x, 0);
  SetNormalizedOnAxis(p.y, 1);
}
float ScrollView::horizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
void ScrollView::SetHorizontalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 0); }
float ScrollView::verticalNormalizedPosition() const { return NormalizedOnAxis(1); }
void ScrollView::SetVerticalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 1); }

// --- dragging ---

void ScrollView::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled()) return;
  // A press halts a glide even if no drag follows.
  velocity_ = {};
}

void ScrollView::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
  auto local = viewRect().ScreenPointToLocalPoint(e.position, e.pressEventCamera());
  if (!local) return;
  pointerStartLocal_ = *local;
  contentStart_ = contentPosition();
  dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
  auto local = viewRect().ScreenPointToLocalPoint(e.position, e.pressEventCamera());
  if (!local) return;
  // Measured from the start of the drag, not added up per event, so edge corrections do not
  // accumulate. Adding the offset puts the content on the edge, and Elastic then gives part of the
  // pull back: 100 too far in a view of 100 leaves it about 35.5 past the edge.
  Vec2 pos = contentStart_ + (*local - pointerStartLocal_);
  const Vec2 offset = CalculateOffset(pos - contentPosition());
  pos = pos + offset;
  if (movementType == MovementType::Elastic) {
    const Bounds view = ViewBounds();
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.size().x);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.size().y);
  }
  SetContentPosition(pos);
}

void ScrollView::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // velocity_ is kept, so OnLateUpdate can let the content glide on.
  dragging_ = false;
}

// --- per frame ---

void ScrollView::OnEnable() { hasPrev_ = false; }

void ScrollView::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollView::OnLateUpdate() {
  if (!content) return;
  // Unscaled time keeps the scrolling independent of the game's time scale.
  const float dt = static_cast<float>(engine().clock().unscaledDeltaTime());
  Vec2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
    Vec2 pos = contentPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& v = At(velocity_, axis);
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        At(pos, axis) = SmoothDamp(At(pos, axis), At(pos, axis) + At(offset, axis), v, elasticity, -1, dt);
        if (std::abs(v) < 1) v = 0;
      } else if (inertia) {
        // decelerationRate is the share of speed left after one second, whatever the frame rate:
        // at 0.25 and a dt of 0.5, a speed of 200 drops to 100 and moves the content by 50.
        v *= std::pow(decelerationRate, dt);
        if (std::abs(v) < 1) v = 0;
        At(pos, axis) += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - contentPosition());
    SetContentPosition(pos);
  }
  // Must run before prevPosition_ is overwritten below. The blend smooths jitter, a fifth of the
  // way at a dt of 0.02, and holding the pointer still lets the speed fade before release.
  if (dragging_ && inertia && dt > 0) {
    const Vec2 fresh = (contentPosition() - prevPosition_) * (1.0f / dt);
    const float t = std::min(1.0f, dt * 10);
    velocity_ = velocity_ + (fresh - velocity_) * t;
  }
  const Bounds view = ViewBounds(), cb = ContentBounds();
  const Vec2 pos = contentPosition();
  const bool changed = !hasPrev_ || view != prevView_ || cb != prevContent_ || pos != prevPosition_;
  if (changed) {
    // The first pass after enabling only records the state and sets the bars. The snapshot is
    // stored before listeners run, so a move made by a listener shows up as a change in the next
    // frame.
    const bool notify = hasPrev_;
    prevView_ = view;
    prevContent_ = cb;
    prevPosition_ = pos;
    hasPrev_ = true;
    UpdateScrollbars(offset);
    if (notify) onValueChanged.Invoke(normalizedPosition());
  }
}

// --- scrollbars ---

void ScrollView::LinkScrollbar(Handle<Scrollbar>& slot, int& listener, Scrollbar* bar, int axis) {
  if (Scrollbar* old = slot.get()) old->onValueChanged.RemoveListener(listener);
  slot = Handle<Scrollbar>(bar);
  listener = 0;
  if (!bar) return;
  // The listener holds a handle, not a bare pointer, so a bar that outlives this view finds it
  // empty.
  Handle<ScrollView> self(this);
  listener = bar->onValueChanged.AddListener([self, axis](float v) {
    if (ScrollView* s = self.get(); s && !s->updatingBars_) s->SetNormalizedOnAxis(v, axis);
  });
}

void ScrollView::SetHorizontalScrollbar(Scrollbar* bar) { LinkScrollbar(hBar_, hListener_, bar, 0); }
void ScrollView::SetVerticalScrollbar(Scrollbar* bar) { LinkScrollbar(vBar_, vListener_, bar, 1); }

void ScrollView::UpdateScrollbars(Vec2 offset) {
  if (!hBar_ && !vBar_) return;
  const Bounds view = ViewBounds(), cb = ContentBounds();
  // While the flag is up, the linked listeners ignore the bars' own changes, which would otherwise
  // scroll the content back. The destructor lowers it even when a handler throws.
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(updatingBars_);
  auto update = [&](Scrollbar* bar, int axis) {
    if (!bar) return;
    const float cs = At(cb.size(), axis);
    // A view of 100 over content of 400 gives 0.25; pulled 20 past the edge, the handle shrinks to
    // 0.2.
    bar->SetSize(cs > 0 ? std::clamp((At(view.size(), axis) - std::abs(At(offset, axis))) / cs, 0.0f, 1.0f) : 1.0f);
    bar->SetValue(NormalizedOnAxis(axis));
  };
  update(hBar_.get(), 0);
  update(vBar_.get(), 1);
}

}  // namespace engine
