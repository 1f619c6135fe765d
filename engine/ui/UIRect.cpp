/*
 * Computes a rectangle's size and place from its parent's at each request; no layout result is
 * cached here, so size() climbs until it meets a canvas that drives its own size or a parent
 * without a UIRect. The transform's local position is the stored place, and AnchorReference()
 * converts it to and from an anchored position. That reference depends on the parent's size and on
 * anchors and pivots, so the setters of those go through ChangeKeepingLayout, which records the
 * subtree's anchored positions, applies the change and writes them back.
 */
#include "engine/ui/UIRect.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

}  // namespace

UIRect& RectOf(GameObject& obj) { return obj.GetOrAddComponent<UIRect>(); }

UIRect* UIRect::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<UIRect>() : nullptr;
}

const Canvas* UIRect::DrivingCanvas() const {
  const Canvas* c = gameObject().GetComponent<Canvas>();
  return c && c->DrivesRect() ? c : nullptr;
}

// In a parent 800 wide, anchors 0.25 and 0.75 with a sizeDelta of 20 give 800 * 0.5 + 20 = 420.
// Equal anchors span nothing, so sizeDelta alone is the size.
Vec2 UIRect::size() const {
  if (const Canvas* c = DrivingCanvas()) return c->placedSize_;
  const UIRect* parent = parentRect();
  const Vec2 parentSize = parent ? parent->size() : Vec2{};
  return Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect UIRect::rect() const {
  const Vec2 s = size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 UIRect::AnchorReference() const {
  const UIRect* parent = parentRect();
  if (!parent) return {};
  const Rect pr = parent->rect();
  // With anchors 0 and 1 and a pivot of 0.25 the fraction is 0.25; in a parent running from -100
  // to 100 the reference is -100 + 200 * 0.25 = -50.
  const Vec2 frac = Lerp(anchorMin_, anchorMax_, pivot_);
  return {pr.x + pr.width * frac.x, pr.y + pr.height * frac.y};
}

Vec2 UIRect::anchoredPosition() const { return transform().localPosition().xy() - AnchorReference(); }

void UIRect::SetAnchoredPosition(Vec2 p) {
  const Vec3 local = transform().localPosition();
  const Vec2 xy = AnchorReference() + p;
  transform().SetLocalPosition({xy.x, xy.y, local.z});
}

Vec3 UIRect::anchoredPosition3D() const {
  const Vec2 a = anchoredPosition();
  return {a.x, a.y, transform().localPosition().z};
}

void UIRect::SetAnchoredPosition3D(Vec3 p) {
  const Vec2 xy = AnchorReference() + p.xy();
  transform().SetLocalPosition({xy.x, xy.y, p.z});
}

// A child without a UIRect ends the descent. Elements below it are laid out in a zero-size parent,
// so a change up here does not move their reference point.
void UIRect::CaptureLayout(std::vector<std::pair<UIRect*, Vec2>>& out) {
  out.emplace_back(this, anchoredPosition());
  for (Transform* child : transform().children())
    if (UIRect* r = child->gameObject().GetComponent<UIRect>()) r->CaptureLayout(out);
}

void UIRect::RestoreLayout(const std::vector<std::pair<UIRect*, Vec2>>& snap) {
  // The snapshot holds raw pointers, so the change made between capture and restore must not
  // destroy an element of the subtree.
  for (auto& [r, pos] : snap) r->SetAnchoredPosition(pos);
}

void UIRect::SetAnchorMin(Vec2 a) {
  ChangeKeepingLayout([&] { anchorMin_ = a; });
}
void UIRect::SetAnchorMax(Vec2 a) {
  ChangeKeepingLayout([&] { anchorMax_ = a; });
}
void UIRect::SetAnchors(Vec2 min, Vec2 max) {
  ChangeKeepingLayout([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void UIRect::SetPivot(Vec2 p) {
  ChangeKeepingLayout([&] { pivot_ = p; });
}
void UIRect::SetSizeDelta(Vec2 s) {
  if (s == sizeDelta_) return;
  ChangeKeepingLayout([&] { sizeDelta_ = s; });
}

Vec2 UIRect::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
Vec2 UIRect::offsetMax() const { return anchoredPosition() + Mul(sizeDelta_, Vec2{1 - pivot_.x, 1 - pivot_.y}); }

// Moves the lower-left corner and leaves offsetMax alone. With position 0, sizeDelta 100 and pivot
// 0.5, going from -50 to -30 is a delta of 20: sizeDelta becomes 80 and the position 10, so the
// upper corner stays at 10 + 40 = 50.
void UIRect::SetOffsetMin(Vec2 v) {
  const Vec2 delta = v - offsetMin();
  const Vec2 pos = anchoredPosition();
  SetSizeDelta(sizeDelta_ - delta);
  SetAnchoredPosition(pos + Mul(delta, Vec2{1 - pivot_.x, 1 - pivot_.y}));
}

void UIRect::SetOffsetMax(Vec2 v) {
  const Vec2 delta = v - offsetMax();
  const Vec2 pos = anchoredPosition();
  SetSizeDelta(sizeDelta_ + delta);
  SetAnchoredPosition(pos + Mul(delta, pivot_));
}

void UIRect::SetSize(Vec2 s) {
  SetSizeWithCurrentAnchors(RectAxis::Horizontal, s.x);
  SetSizeWithCurrentAnchors(RectAxis::Vertical, s.y);
}

// Solves size() for sizeDelta: a size of 420 over half of an 800 wide parent leaves 20.
void UIRect::SetSizeWithCurrentAnchors(RectAxis axis, float s) {
  const UIRect* parent = parentRect();
  const Vec2 parentSize = parent ? parent->size() : Vec2{};
  Vec2 d = sizeDelta_;
  if (axis == RectAxis::Horizontal)
    d.x = s - parentSize.x * (anchorMax_.x - anchorMin_.x);
  else
    d.y = s - parentSize.y * (anchorMax_.y - anchorMin_.y);
  SetSizeDelta(d);
}

std::array<Vec3, 4> UIRect::GetWorldCorners() const {
  const Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

std::optional<Vec2> UIRect::ScreenPointToLocalPoint(Vec2 screen, const Camera* eventCamera) const {
  const Vec3 scale = transform().lossyScale();
  if (scale.x == 0 || scale.y == 0) return std::nullopt;
  const Vec3 world =
      eventCamera ? eventCamera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vec3{screen.x, screen.y, 0};
  const Vec3 local = transform().InverseTransformPoint(world);
  if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
  return local.xy();
}

// A point that cannot be converted counts as outside.
bool UIRect::ContainsScreenPoint(Vec2 screen, const Camera* eventCamera) const {
  auto local = ScreenPointToLocalPoint(screen, eventCamera);
  return local && rect().Contains(*local);
}

}  // namespace engine
