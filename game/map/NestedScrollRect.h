#pragma once
// Sits on the map's vertical scroll area and decides, at the first movement of each drag, whether the drag
// scrolls the map or swipes the pages; it also keeps the map within reach of the player's level.

#include "engine/Object.h"
#include "engine/Types.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollView.h"

class DynamicVScrollView;
class LevelScrollView;
class MapControl;

class NestedScrollRect : public engine::Component,
                         public engine::BeginDragReceiver,
                         public engine::DragReceiver,
                         public engine::EndDragReceiver {
 public:
  static constexpr int kLockedUpToLevels = 5;
  static constexpr int kReachBelow = 18;
  static constexpr int kReachSpan = 50;

  engine::Handle<engine::ScrollView> anotherScrollRect;
  engine::Handle<LevelScrollView> anotherLevelScrollView;
  bool thisIsUpAndDown = true;
  engine::Handle<engine::ScrollView> thisScrollRect;
  engine::Handle<MapControl> mapControl;  // not used
  engine::Handle<DynamicVScrollView> dvsv;
  bool isChange = false;

  // The angle in degrees (0 to 180) between a movement and straight up.
  static float AngleFromUp(engine::Vec2 delta);
  // Whether the map's own scroll area may be on during this visit (more than 5 levels passed at creation).
  bool mapScrollAllowed() const { return mapScrollAllowed_; }

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnValueChange(engine::Vec2 value);

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  void EnableMap(bool on);
  void EnablePages(bool on);
  bool mapScrollAllowed_ = false;
};
