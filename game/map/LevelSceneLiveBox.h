#pragma once
// The lives inbox page: one row per life waiting in the inbox, each claimed on its own. A claimed life flies to
// the life counter; claims stop while the lives and the lives in flight would pass the cap.

#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/ui/Graphic.h"
#include "game/framework/core/ObjectArray.h"
#include "game/map/BoxLife.h"

class LifeBoxItem : public engine::Component {
 public:
  engine::Handle<engine::Text> starInfo;
  engine::Handle<engine::GameObject> iconImage;  // where the flying life starts
  std::optional<BoxLife> boxLife;

  void Init(BoxLife life);
  void OnClickGetLife();

  bool WantsUpdate() const override { return false; }
};

class LevelSceneLiveBox : public engine::Component {
 public:
  static constexpr const char* kRowTemplate = "LevelScene/Lives/LifeBoxItem";

  static LevelSceneLiveBox* Instance();

  // --- layout ---
  engine::Handle<LifeBoxItem> item;  // the hidden row; rows are made from the same template
  std::string itemTemplate = kRowTemplate;
  engine::Handle<engine::GameObject> noLiveItem;
  engine::Handle<engine::Text> tipText;

  // --- state ---
  int flyLife = 0;
  std::vector<engine::Handle<LifeBoxItem>> listBox;

  void Refresh();
  void ReceviceLifeChange(const ObjectArray& args);
  void AddFlyLife() { ++flyLife; }
  void DelFlyLife() { --flyLife; }
  bool GetCanAdd();
  void ShowTip();

  void OnCreate() override;
  void OnStart() override;
  bool WantsUpdate() const override { return false; }
};
