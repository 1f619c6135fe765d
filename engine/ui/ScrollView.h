#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging, with inertia and elastic edges.
//
// Positions: contentPosition is the content's anchored position; the normalised position is 0..1 per axis
// (x: 0 = content's left edge at the viewport's left, 1 = right edge at the right; y: 0 = bottom edge at
// the bottom, 1 = top edge at the top). After a drag the content keeps moving with its release velocity,
// slowed by decelerationRate per second (inertia), and an elastic view springs back inside its bounds
// within about `elasticity` seconds. That motion, the scrollbars and onValueChanged are updated in the late
// update, on real time (a paused game still scrolls). onValueChanged runs once per frame in which the content
// or its bounds moved.
//
// The drag calls are public so that one view can forward a drag to another (a vertical view inside a
// horizontal pager). A subclass that overrides a drag call or a life-cycle call should call this class's.

#include "engine/Object.h"
#include "engine/Types.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/WidgetEvent.h"

namespace engine {

class Scrollbar;
class UIRect;

// Moves `current` towards `target` like a critically damped spring reaching it in about smoothTime seconds;
// `velocity` carries the speed between calls. A negative maxSpeed means no limit.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

// The distance an elastic view lets content overshoot by `overStretching` in a view of `viewSize`.
float RubberDelta(float overStretching, float viewSize);

class ScrollView : public Component,
                   public InitializePotentialDragReceiver,
                   public BeginDragReceiver,
                   public DragReceiver,
                   public EndDragReceiver {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Handle<UIRect> content;
  Handle<UIRect> viewport;  // empty: this object's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  WidgetEvent<Vec2> onValueChanged;

  // Links a scrollbar both ways (null unlinks).
  void SetHorizontalScrollbar(Scrollbar* bar);
  void SetVerticalScrollbar(Scrollbar* bar);

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  // Stops the inertia.
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  Vec2 contentPosition() const;
  void SetContentPosition(Vec2 p);

  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 protected:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  UIRect& viewRect() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  // How far the content must move (after moving it by delta) to be back inside the view.
  Vec2 CalculateOffset(Vec2 delta) const;

 private:
  float NormalizedOnAxis(int axis) const;
  void SetNormalizedOnAxis(float value, int axis);
  void UpdateScrollbars(Vec2 offset);
  void LinkScrollbar(Handle<Scrollbar>& slot, int& listener, Scrollbar* bar, int axis);

  Vec2 velocity_{};
  bool dragging_ = false;
  Vec2 pointerStartLocal_{};
  Vec2 contentStart_{};
  Vec2 prevPosition_{};
  Bounds prevView_{}, prevContent_{};
  bool hasPrev_ = false;
  Handle<Scrollbar> hBar_, vBar_;
  int hListener_ = 0, vListener_ = 0;
  bool updatingBars_ = false;
};

}  // namespace engine
