#pragma once
// The map's one-time chest guides: the star chest introduction, the level chest hint and the star chest hint.
// A guide darkens the map, lifts its chest icon above the darkening, holds the pages and blocks some buttons
// until a chest icon is tapped. Each guide's record is written when it shows, so it never comes back.

#include <string_view>

#include "engine/Object.h"

class LevelScrollView;

class LevelSceneGuid : public engine::Component {
 public:
  static constexpr std::string_view kTable = "UserData";
  static constexpr std::string_view kStarIntroKey = "GameGuid_01";
  static constexpr std::string_view kLevelBoxKey = "GameGuid_02";
  static constexpr std::string_view kStarBoxKey = "GameGuid_03";
  static constexpr int kRaisedIcon = 15, kRaisedLabel = 16, kIcon = 5, kLabel = 6;

  static LevelSceneGuid* Instance();
  // Whether a map guide runs now (false without the component).
  static bool IsGuiding();

  // --- layout ---
  engine::Handle<LevelScrollView> scrollView;
  // The chest groups; their children "StarBox", "StarBoxFullLabel", "LevelBox" and "MagicBoxFullLabel" each
  // draw in a sorting order of their own.
  engine::Handle<engine::GameObject> starBox, levelBox;
  engine::Handle<engine::GameObject> guidMask, starBoxGuid, levelBoxOpenGuid, starBoxOpenGuid;

  // --- state ---
  bool isOpen = false;  // a guide was shown in this scene; never cleared
  bool isGuiding = false;

  bool InitGuid();
  bool LevelBoxOpenGuid();
  bool StarBoxOpenGuid();
  // A chest icon was tapped: ends the guide.
  void GuidClick();

  void OnCreate() override;
  bool WantsUpdate() const override { return false; }

 private:
  void Show(std::string_view key, engine::GameObject* panel);
  static void SetOrder(const engine::Handle<engine::GameObject>& group, std::string_view child, int order);
};
