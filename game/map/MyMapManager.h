#pragma once
// The chunk map, an alternative map view that the map scene does not use: 60 level points a chunk over six
// background pictures, placed from the map level-point table, with a bird marker that flies to a newly
// reached level. It builds itself on its first frame wherever a layout places it.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Types.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRect.h"

namespace engine {
class SkeletonAnimator;
}

class MyMapManager;

// A point of the chunk map. Its tap does nothing.
class MapItem : public engine::Component {
 public:
  engine::Handle<engine::Image> image;
  engine::Handle<engine::UIRect> rtf;
  engine::Handle<engine::Text> levelNum;  // the number a big point shows
  std::shared_ptr<engine::Sprite> big_yesSprite, big_noSprite, small_yesSprite, small_noSprite;
  int levelID = 0;
  bool big = false;
  bool unlocked = false;

  void Init(int level, bool isBig, bool isUnlocked);
  void OnClickBtn() {}
  bool WantsUpdate() const override { return false; }
};

// The chunk map's scroll area: drags go 1.2 times as far and only the vertical overshoot is damped; above the
// manager's maxVertical the overshoot counts 0.02 of its size, and a drag that ends there pulls back.
class MyMapScrollRect : public engine::ScrollView {
 public:
  static constexpr float kAboveMaxShare = 0.02f;
  static constexpr float kPullStep = 0.3f;
  static constexpr float kPullDone = 0.001f;

  float ElasticNum = 0.2f;
  float mapSpeed = 1.2f;
  engine::Vec2 lastPostion{};
  bool isDraging = false;
  engine::Vec2 m_PointerStartLocalCursor{};
  bool m_Dragging = false;
  engine::Handle<MyMapManager> manager;

  // How far content goes past an end for an overshoot o in a view of that size.
  static float OvershootMove(float overshoot, float viewSize, bool elastic, float elasticNum, bool aboveMax);

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

 private:
  engine::Sequence PullBack();
  float MaxVertical() const;
  std::optional<engine::Vec2> LocalCursor(const engine::PointerEventData& e) const;

  engine::Vec2 contentStartPosition_{};
  bool firstDrag_ = false;
  engine::SequenceHandle pull_;
};

class MyMapManager : public engine::Component {
 public:
  static constexpr int kPointsPerChunk = 60;
  static constexpr int kMaxLevel = 1500;
  static constexpr int kPictures = 6;
  static constexpr double kFlyWait = 1;
  static constexpr double kFlySeconds = 2;
  static constexpr double kEffectSeconds = 2;
  static constexpr float kSmallEffectScale = 40;
  static constexpr float kBigEffectScale = 50;

  static MyMapManager* Instance();

  int SelectLevelID = -1;  // the level to show; -1: the level to play
  engine::Handle<engine::GameObject> mapBtnParent;
  std::string mapBtnPrefab;
  std::array<std::shared_ptr<engine::Sprite>, kPictures> mapSprites;
  engine::Handle<engine::Image> mapBgImg;
  engine::Handle<engine::UIRect> birdRtf;
  engine::Handle<engine::SkeletonAnimator> skeletonGraphic;
  std::string objNewLevelEffect;
  std::vector<engine::Handle<MapItem>> itemList;
  engine::Vec2 birdPosOffset{0, 30};
  float VerticalHeight = 0;
  float HorizontalWidth = 100;
  float maxHorizontal = 800;
  float maxVertical = 0;
  engine::Handle<MyMapScrollRect> scrollRect;
  engine::Handle<engine::UIRect> rectContent;
  bool isMouseDown = false;
  bool isMoving = false;
  engine::Handle<MapItem> currentItem;

  void InitMap();
  engine::Sequence MoveBird();
  void OnValaueChange(engine::Vec2 value);

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }
};

// The chunk map's template ("LevelScene/MyMap/MyMap": the scroll area with its manager) and its parts.
inline constexpr const char* kMyMapTemplate = "LevelScene/MyMap/MyMap";
void RegisterMyMapTemplates(engine::Assets& assets);
