/*
 * Keeps the current page number and moves the scroll area to match it. Page changes from code and
 * from the end of a drag meet in ChangePage, which clamps the page, sets a target and tells the
 * scene which tab to select; OnUpdate then glides to the target frame by frame. Positions are
 * normalized from 0 to 1, so the page step must be set before a page change is asked for. While
 * stopMove is set, page changes, drags and glides are ignored.
 */
#include "game/map/LevelScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "game/map/LevelScene.h"

void LevelScrollView::SetStop(bool stop) {
  stopMove = stop;
  if (scrollRect) scrollRect->SetEnabled(!stop);
}

void LevelScrollView::ChangePage(int pageNum, bool isShowAnim) {
  if (stopMove) return;
  m_nowPage = std::clamp(pageNum, 0, std::max(m_pageCount - 1, 0));
  if (isShowAnim) {
    scrollTargetValue = m_pageAreaSize * static_cast<float>(m_nowPage);
    // A new glide starts from rest, without the speed left by the last one.
    scrollMoveSpeed = 0;
    scrollNeedMove = true;
  } else if (scrollRect) {
    scrollRect->SetHorizontalNormalizedPosition(m_pageAreaSize * static_cast<float>(m_nowPage));
  }
  if (LevelScene* scene = LevelScene::Instance()) scene->SelectBtn(m_nowPage);
}

void LevelScrollView::ChangePage2(int num) {
  if (stopMove) return;
  m_nowPage = std::clamp(num, 0, std::max(m_pageCount - 1, 0));
}

void LevelScrollView::InitManager(int _allItemNum, float /*pageItemSize*/, int pageNum) {
  m_pageCount = _allItemNum;
  // Pages span 0 to 1, so five pages are 0.25 apart; a single page gets 0, which avoids dividing
  // by zero.
  m_pageAreaSize = m_pageCount > 1 ? 1.0f / static_cast<float>(m_pageCount - 1) : 0;
  isRegistEvent = true;
  ChangePage(pageNum, true);
}

void LevelScrollView::InitManager(int pageNum, int targetPage, bool isShowAnim) {
  m_pageCount = pageNum;
  isRegistEvent = true;
  ChangePage(targetPage, isShowAnim);
}

void LevelScrollView::OnStart() {
  if (!scrollRect) scrollRect = GetComponent<engine::ScrollView>();
  m_pageCount = LevelScene::kPageCount;
  m_pageAreaSize = 1.0f / static_cast<float>(m_pageCount - 1);
  ChangePage(2, true);
}

void LevelScrollView::OnUpdate() {
  if (stopMove || !scrollNeedMove || !scrollRect) return;
  const float position = scrollRect->horizontalNormalizedPosition();
  // Smoothing only closes in on the target, so the last 0.001 is jumped to end the glide exactly
  // on the page.
  if (std::fabs(position - scrollTargetValue) < kArriveDistance) {
    scrollRect->SetHorizontalNormalizedPosition(scrollTargetValue);
    scrollNeedMove = false;
    return;
  }
  scrollRect->SetHorizontalNormalizedPosition(engine::SmoothDamp(position, scrollTargetValue, scrollMoveSpeed,
                                                                 SCROLL_SMOOTH_TIME, -1,
                                                                 static_cast<float>(engine().clock().deltaTime())));
}

void LevelScrollView::OnBeginDrag(engine::PointerEventData& /*e*/) {
  if (stopMove) return;
  // Ends a running glide, which would otherwise pull against the finger.
  scrollNeedMove = false;
  scrollTargetValue = 0;
}

// The scroll area on this object takes the drag itself.
void LevelScrollView::OnDrag(engine::PointerEventData& /*e*/) {}

void LevelScrollView::OnEndDrag(engine::PointerEventData& /*e*/) {
  if (stopMove || !scrollRect) return;
  const float offset = scrollRect->horizontalNormalizedPosition() - m_pageAreaSize * static_cast<float>(m_nowPage);
  const int direction = offset < 0 ? -1 : 1;
  // With five pages the threshold is 0.05: from page 2 at 0.5, letting go at 0.56 turns to page 3,
  // while 0.53 glides back. One drag turns one page at most, and ChangePage clamps at both ends.
  if (std::fabs(offset) >= m_pageAreaSize / 5 * static_cast<float>(m_dragNum))
    ChangePage(m_nowPage + direction, true);
  else
    ChangePage(m_nowPage, true);
}

void LevelScrollView::OnAppFocus(bool focused) {
  if (focused && engine().app().platform == engine::PlatformKind::Android) ChangePage(m_nowPage, true);
}
