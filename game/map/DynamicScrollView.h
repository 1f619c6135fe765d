#pragma once
// A recycling scroll view: four containers are moved and refilled as the content scrolls, so a list of any
// length costs four item objects. The map is its vertical variant, one item per map piece.

#include <list>
#include <string>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"

class MapControl;

// What a recycled item is told when it is placed.
class IDynamicScrollViewItem {
 public:
  virtual ~IDynamicScrollViewItem() = default;
  virtual void onUpdateItem(int index, bool isInitScrollView) = 0;
  virtual void SetMaxNum(int num) = 0;
};

class DynamicScrollView : public engine::Component {
 public:
  enum class Direction { Vertical = 0, Horizontal = 1 };
  static constexpr int kContainerCount = 4;

  engine::Handle<MapControl> m_MapControl;
  int totalItemCount = 1500 / 15 + 2;
  // The hidden prototype in the layout (its size is the item size) and the template it was made from (the
  // containers are made from the template: the engine copies only components that can be copied).
  engine::Handle<engine::UIRect> itemPrototype;
  std::string itemPrototypeTemplate;
  float m_ResetPosition = 0;
  bool isInit = false;
  bool initmap = false;
  Direction direction = Direction::Vertical;
  std::list<engine::Handle<engine::GameObject>> containers;
  float prevAnchoredPosition = 0;
  int nextInsertItemNo = 0;
  int prevTotalItemCount = 99;
  engine::Handle<engine::ScrollView> scrollRect;
  engine::Handle<engine::UIRect> viewportRect, contentRect;

  // --- virtual operations, in slot order ---
  // Authoring helpers: a default hierarchy for a new view, and its prototype item.
  virtual void init();
  virtual void resetPrototypeItem();
  // Destroys every child of the content.
  virtual void clear();
  virtual float contentAnchoredPosition() const = 0;
  virtual void setContentAnchoredPosition(float value) = 0;
  virtual float contentSize() const = 0;
  virtual float viewportSize() const = 0;
  virtual float itemSize() const = 0;

  void TweenPosition(int iLevel, float time);
  void SetPositionByLevel(int iLevel);
  float GetPosByLevel(int iLevel) const;
  float GetContentAnchoredPosition() const { return contentAnchoredPosition(); }
  void SetContentAnchoredPosition(float pos) { setContentAnchoredPosition(pos); }
  // Refills the shifted containers once with new level points; only after seeding. No caller.
  void InitMap();
  void updateItem(int index, engine::GameObject& itemObj, bool isInitScrollView);
  void onSeedData();
  void resizeContent();
  // Moves containers from one end to the other until they surround the visible area.
  void UpdateWindow();
  // Content position of an item; no caller.
  void scrollByItemIndex(int itemIndex);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

 protected:
  // The scroll axis: 1 for y, 0 for x.
  virtual int axis() const = 0;
  void PlaceAlongAxis(engine::GameObject& obj, float offset) const;

 private:
  bool alive_ = false;  // the prototype was there when the component came alive
};

class DynamicVScrollView : public DynamicScrollView {
 public:
  DynamicVScrollView() { direction = Direction::Vertical; }
  void init() override;
  float contentAnchoredPosition() const override;
  void setContentAnchoredPosition(float value) override;
  float contentSize() const override;
  float viewportSize() const override;
  float itemSize() const override;

 protected:
  int axis() const override { return 1; }
};

class DynamicHScrollView : public DynamicScrollView {
 public:
  DynamicHScrollView() { direction = Direction::Horizontal; }
  void init() override;
  float contentAnchoredPosition() const override;
  void setContentAnchoredPosition(float value) override;
  float contentSize() const override;
  float viewportSize() const override;
  float itemSize() const override;

 protected:
  int axis() const override { return 0; }
};
