#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
//
// Anchors (min, max) are fractions of the parent's rectangle; the element's size is the anchored span of the
// parent plus sizeDelta. The pivot is the point of the element (fractions of its own size) that its
// transform's local position stands on; the anchored position is that point's offset from the anchor
// reference point (the anchors' span at the pivot fractions). The element's transform keeps the local
// position at all times, so transform tweens and anchored-position tweens see the same place. Changing a
// size, anchors or a pivot keeps the anchored positions of the element and of every UI element below it, as
// UI layouts expect. An element whose parent has no UIRect is laid out in a zero-size parent at the parent's
// origin. A root screen-space canvas sizes its own rectangle (see Canvas).

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Object.h"
#include "engine/Types.h"

namespace engine {

class Camera;
class Canvas;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class UIRect : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 a);
  void SetAnchorMax(Vec2 a);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 p);
  void SetSizeDelta(Vec2 s);

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);
  Vec3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(Vec3 p);

  // Lower-left and upper-right corners relative to the anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // The element's size, and a size set keeping the current anchors (sizeDelta absorbs the difference).
  Vec2 size() const;
  void SetSize(Vec2 s);
  void SetSizeWithCurrentAnchors(RectAxis axis, float s);
  // The rectangle in the element's local space: x = -pivot.x * width, and so on.
  Rect rect() const;
  // World corners: lower-left, upper-left, upper-right, lower-right.
  std::array<Vec3, 4> GetWorldCorners() const;

  UIRect* parentRect() const;

  // A screen point (pixels, origin bottom-left) in this element's local space, seen through eventCamera
  // (null for an overlay canvas, whose world units are screen pixels). Nullopt only when the element's
  // transform cannot be inverted (a zero scale).
  std::optional<Vec2> ScreenPointToLocalPoint(Vec2 screen, const Camera* eventCamera) const;
  bool ContainsScreenPoint(Vec2 screen, const Camera* eventCamera) const;

  // Runs `change` (which may alter this element's size, anchors or pivot) and then puts this element and every
  // UI element below it back at the anchored positions they had before.
  template <class F>
  void ChangeKeepingLayout(F&& change);

 private:
  friend class Canvas;
  Vec2 AnchorReference() const;
  void CaptureLayout(std::vector<std::pair<UIRect*, Vec2>>& out);
  static void RestoreLayout(const std::vector<std::pair<UIRect*, Vec2>>& snap);
  const Canvas* DrivingCanvas() const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
};

// The object's UIRect, added when missing.
UIRect& RectOf(GameObject& obj);

template <class F>
void UIRect::ChangeKeepingLayout(F&& change) {
  std::vector<std::pair<UIRect*, Vec2>> snap;
  CaptureLayout(snap);
  change();
  RestoreLayout(snap);
}

}  // namespace engine
