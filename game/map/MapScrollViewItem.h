#pragma once
// One map piece: its background and its 15 level points, refilled whenever the recycling view moves it.

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/ui/Graphic.h"
#include "game/map/DynamicScrollView.h"

class LevelItem;
class MapControl;

class MapScrollViewItem : public engine::Component, public IDynamicScrollViewItem {
 public:
  static constexpr int kPointCount = 15;

  engine::Handle<engine::Image> background;
  std::string m_LevelItemPrefab;  // template of a level point
  engine::Handle<MapControl> m_MapControl;
  std::vector<engine::Handle<LevelItem>> m_LevelItemList;
  int index = 0;
  int maxNum = 12;

  void onUpdateItem(int idx, bool isInitScrollView) override;
  void onUpdateItem() { onUpdateItem(index, true); }
  void SetMaxNum(int num) override { maxNum = num; }
  void InitLevelItems();
  // Loads a picture asynchronously and shows it as the background. No caller.
  engine::Sequence LoadSprite(std::string path);

  bool WantsUpdate() const override { return false; }
};
