#pragma once
// The map's pager: snaps the horizontal page scroll area to one of its pages. It sits on the object of the
// pages' scroll area, which takes the drags itself; the pager decides where the pages settle when a drag
// ends and glides there.

#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollView.h"

class LevelScrollView : public engine::Component,
                        public engine::BeginDragReceiver,
                        public engine::DragReceiver,
                        public engine::EndDragReceiver {
 public:
  static constexpr float SCROLL_SMOOTH_TIME = 0.12f;
  static constexpr float SCROLL_MOVE_SPEED = 1;  // not used
  static constexpr float kArriveDistance = 0.001f;

  bool buttonPageEnable = false;  // not used
  int m_nowPage = 0;
  int m_pageCount = 0;
  // Drag sensitivity: a drag of (m_pageAreaSize / 5) * m_dragNum of the normalized width turns the page.
  int m_dragNum = 1;
  float m_pageAreaSize = 0;
  float scrollMoveSpeed = 0;
  bool scrollNeedMove = false;
  float scrollTargetValue = 0;
  engine::Handle<engine::ScrollView> scrollRect;
  bool isRegistEvent = false;
  bool stopMove = false;

  // Freezes the pages (a map guide holds them): the scroll area is off while stopped.
  void SetStop(bool stop);
  void ChangePage(int pageNum, bool isShowAnim);
  // Sets the current page without moving.
  void ChangePage2(int num);
  int GetPageNum() const { return m_nowPage; }
  // Set-up operations (no caller): page count and step, then a page change.
  void InitManager(int _allItemNum, float pageItemSize, int pageNum);
  void InitManager(int pageNum, int targetPage, bool isShowAnim);

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

  void OnStart() override;
  void OnUpdate() override;
  void OnAppFocus(bool focused) override;
};
