/*
 * Splits drags between a map and the pages across it. OnBeginDrag clears isChange, the first
 * OnDrag picks a side by angle and switches the other off, and OnEndDrag lifts that choice for the
 * next drag. Apart from drags, OnValueChange holds the map within a range of levels around the
 * player's.
 */
#include "game/map/NestedScrollRect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/gamedata/UserData.h"
#include "game/map/DynamicScrollView.h"
#include "game/map/LevelScrollView.h"

// A movement of (3, 4) gives about 36.9 degrees. No movement counts as 0, and the clamp keeps
// rounding from taking acos out of its range.
float NestedScrollRect::AngleFromUp(engine::Vec2 delta) {
  const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
  if (length == 0) return 0;
  const float cosine = std::clamp(delta.y / length, -1.0f, 1.0f);
  return std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
}

// The map stays still for the whole visit while 5 levels or fewer are passed: no drag turns it on.
void NestedScrollRect::OnCreate() {
  if (!thisScrollRect) thisScrollRect = GetComponent<engine::ScrollView>();
  mapScrollAllowed_ = UserData::Instance().GetUserLevel() > kLockedUpToLevels;
  if (thisScrollRect) thisScrollRect->SetEnabled(mapScrollAllowed_);
}

void NestedScrollRect::EnableMap(bool on) {
  if (thisScrollRect) thisScrollRect->SetEnabled(on && mapScrollAllowed_);
}

void NestedScrollRect::EnablePages(bool on) {
  if (anotherScrollRect) anotherScrollRect->SetEnabled(on);
  if (anotherLevelScrollView) anotherLevelScrollView->SetEnabled(on);
}

void NestedScrollRect::OnBeginDrag(engine::PointerEventData& e) {
  isChange = false;
  if (anotherScrollRect) anotherScrollRect->OnBeginDrag(e);
  if (anotherLevelScrollView) anotherLevelScrollView->OnBeginDrag(e);
}

void NestedScrollRect::OnDrag(engine::PointerEventData& e) {
  if (anotherScrollRect) anotherScrollRect->OnDrag(e);
  if (isChange) return;
  const float angle = AngleFromUp(e.delta);
  // Strictly between 45 and 135 degrees is sideways; exactly 45 still counts as up or down.
  if (angle > 45 && angle < 135) {
    EnableMap(!thisIsUpAndDown);
    EnablePages(thisIsUpAndDown);
  } else {
    EnablePages(!thisIsUpAndDown);
    EnableMap(thisIsUpAndDown);
  }
  isChange = true;
}

void NestedScrollRect::OnEndDrag(engine::PointerEventData& e) {
  if (anotherScrollRect) anotherScrollRect->OnEndDrag(e);
  if (anotherLevelScrollView) anotherLevelScrollView->OnEndDrag(e);
  EnablePages(true);
  EnableMap(true);
}

void NestedScrollRect::OnValueChange(engine::Vec2 /*value*/) {
  if (!dvsv) return;
  const int passed = UserData::Instance().GetUserLevel();
  // With 100 levels passed the reach is level 82 to 132. With 10 passed n is 10, so it is 0 to 50
  // and the lower end doesn't go negative.
  const int n = std::min(passed, kReachBelow);
  const float top = dvsv->GetPosByLevel(passed + kReachSpan - n);
  const float bottom = dvsv->GetPosByLevel(passed - n);
  const float position = dvsv->GetContentAnchoredPosition();
  if (position > top) {
    dvsv->SetContentAnchoredPosition(top);
    dvsv->UpdateWindow();
  } else if (position < bottom) {
    dvsv->SetContentAnchoredPosition(bottom);
    dvsv->UpdateWindow();
  }
}
