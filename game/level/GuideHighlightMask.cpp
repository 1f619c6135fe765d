/*
 * Draws a coloured cover around a rectangular hole that follows a target element. OnUpdate watches
 * the target, caches its position, size and centre in the cover's local space, and marks the mesh
 * dirty when something changed. PopulateMesh builds the cover from those cached values alone.
 * AcceptsHit asks the target directly, so taps follow its current rectangle.
 */
#include "game/level/GuideHighlightMask.h"

#include "engine/ui/UIRect.h"

namespace {

engine::Vec2 SizeOf(const engine::UIRect& rect) {
  const engine::Rect r = rect.rect();
  return {r.width, r.height};
}

}  // namespace

void GuideHighlightMask::SetMaskBtn(engine::UIRect& t) { targetRectTransform = &t; }

void GuideHighlightMask::OnUpdate() {
  if (!uiCamera) uiCamera = engine::Camera::Main();
  const engine::Camera* camera = uiCamera.get();
  engine::UIRect* target = targetRectTransform.get();
  if (!camera || !target || !target->gameObject().activeInHierarchy()) {
    // The mesh is marked dirty only on the change from valid to invalid, so an absent target costs
    // no rebuild each frame.
    if (_isValid) {
      _isValid = false;
      SetVerticesDirty();
    }
    return;
  }
  // Needed apart from the comparison below: a target that comes back at its old place and size
  // would return there without a redraw.
  if (!_isValid) {
    _isValid = true;
    SetVerticesDirty();
  }
  const engine::Vec3 position = target->transform().position();
  const engine::Vec2 size = SizeOf(*target);
  if (position == _targetPosition && size == _targetSize) return;
  if (engine::UIRect* pointer = arrow.get()) pointer->transform().SetPosition(position);
  _targetPosition = position;
  const engine::Vec3 screen = camera->WorldToScreenPoint(position);
  // When the screen point cannot be converted, the previous centre stays in use.
  if (auto local = rectTransform().ScreenPointToLocalPoint({screen.x, screen.y}, camera)) _targetCenter = *local;
  _targetSize = size;
  SetVerticesDirty();
}

void GuideHighlightMask::PopulateMesh(engine::UIMesh& mesh) const {
  mesh.Clear();
  if (!_isValid) return;
  const engine::UIRect& own = rectTransform();
  const engine::Vec2 size = SizeOf(own);
  const engine::Vec2 pivot = own.pivot();
  // The corners are measured from the pivot: a 720 x 1280 cover with pivot (0.5, 0.5) runs from
  // (-360, -640) to (360, 640). A target of 80 x 60 centred at (100, 200) then cuts a hole from
  // (60, 170) to (140, 230).
  const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
  const float x1 = (1 - pivot.x) * size.x, y1 = (1 - pivot.y) * size.y;
  const float hx0 = _targetCenter.x - _targetSize.x / 2, hy0 = _targetCenter.y - _targetSize.y / 2;
  const float hx1 = _targetCenter.x + _targetSize.x / 2, hy1 = _targetCenter.y + _targetSize.y / 2;
  const engine::Color c = color();
  // The four pieces meet at their edges without overlapping, so a translucent colour is not
  // blended twice.
  const engine::Vec2 quads[4][4] = {
      {{x0, y0}, {x0, y1}, {hx0, y1}, {hx0, y0}},      // left, full height
      {{hx0, hy1}, {hx0, y1}, {hx1, y1}, {hx1, hy1}},  // above the hole
      {{hx1, y0}, {hx1, y1}, {x1, y1}, {x1, y0}},      // right, full height
      {{hx0, y0}, {hx0, hy0}, {hx1, hy0}, {hx1, y0}},  // below the hole
  };
  for (const auto& quad : quads) {
    const int first = static_cast<int>(mesh.vertices.size());
    for (const engine::Vec2& v : quad) mesh.AddVertex({v.x, v.y, 0}, c);
    mesh.AddTriangle(first, first + 1, first + 2);
    mesh.AddTriangle(first + 2, first + 3, first);
  }
}

// True means the cover takes the tap, which happens outside the target. Without an active target
// it takes none, so the screen is not blocked.
bool GuideHighlightMask::AcceptsHit(engine::Vec2 screen, const engine::Camera* eventCamera) const {
  const engine::UIRect* target = targetRectTransform.get();
  if (!target || !target->gameObject().activeInHierarchy()) return false;
  return !target->ContainsScreenPoint(screen, eventCamera);
}
