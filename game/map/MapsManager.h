#pragma once
// The slice map, an alternative map view that the map scene does not use: stacked slices with parallax
// clouds and numbered level buttons. It builds only when InitMap is called.

#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"

// A level button of the slice map: its tap selects its level.
class MapBtn : public engine::Component {
 public:
  int index = 0;
  void OnClick();
  bool WantsUpdate() const override { return false; }
};

// The slice map's scroll area: drags go 1.2 times as far.
class MapScrollRect : public engine::ScrollView {
 public:
  float mapSpeed = 1.2f;
  engine::Vec2 lastPostion{};
  bool isDraging = false;

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

 private:
  engine::PointerEventData Scaled(const engine::PointerEventData& e) const;
};

class MapsManager : public engine::Component {
 public:
  static constexpr const char* kBackground = "LevelScene/Map/Bg_Clip";

  static MapsManager* Instance();

  engine::AnimationCurve positionCurve, scaleCurve;
  engine::Handle<engine::UIRect> viewRootTrans;
  engine::Handle<engine::GameObject> cloudsRootTrans;
  std::vector<std::string> mapObjList;  // slice templates
  std::string mapEndObj;
  std::vector<engine::Handle<engine::GameObject>> mapBgList;
  int mapSliceCount = 10;
  float spacing = 1100;
  float offsetLength = 50;
  int currentMap = 0;
  float currentValue = 0;
  std::vector<engine::Handle<engine::GameObject>> panels;
  bool isInit = false;
  std::string path;
  std::shared_ptr<engine::Texture> texture;
  std::shared_ptr<engine::Sprite> mapSprite;
  std::vector<engine::Handle<MapBtn>> buttons;

  void InitMap();
  // The parallax: slices placed and scaled by where the view root is.
  void UpMap();

  void OnCreate() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::GameObject* AddSlice(const std::string& templ, float y, int order, int buttonOrder, int background);
};

// The slice map's template ("LevelScene/Maps/Maps": the scroll area with its manager) and its slices.
inline constexpr const char* kMapsTemplate = "LevelScene/Maps/Maps";
void RegisterMapsTemplates(engine::Assets& assets);
