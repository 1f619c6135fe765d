#pragma once
// The map controller: where each level point stands, the player's marker, and scrolling to the player.

#include <array>
#include <string>

#include "engine/Object.h"
#include "engine/Types.h"
#include "engine/ui/ScrollView.h"

class DynamicScrollView;
class LevelItem;
class LevelList;

class MapControl : public engine::Component {
 public:
  static constexpr int g_LevelPerMap = 15;
  static constexpr int g_MapResCount = 4;
  static constexpr float g_MapHeight = 1280;
  static constexpr float g_MapWidth = 1000;  // not used
  static constexpr float kMarkerDelay = 0.1f;
  static constexpr float kFollowSeconds = 0.1f;

  static MapControl* Instance();
  // Screen width / height, shared by every view of the map.
  static float& widandheiprop();

  std::string m_PlayerPrefab;  // template of the marker
  engine::Handle<engine::GameObject> m_PlayerAvatar;
  std::array<engine::Handle<LevelList>, g_MapResCount> m_MapResList;
  engine::Handle<DynamicScrollView> m_ScrollView;
  engine::Handle<engine::ScrollView> m_ScrollRect;
  engine::Handle<LevelItem> m_CurrentLevel;  // the last passed level's point
  engine::Handle<LevelItem> m_NextLevel;     // the level to play's point
  float width = 0, height = 0;

  engine::Vec3 GetLevelPositionInMap(int iLevel) const;
  engine::Vec3 GetLevelPositionInView(int iLevel) const;
  void FollowPlayerMove();
  void OnClickReturnButton();
  void FocusOnCurrentLevel(bool /*flag*/) { FollowPlayerMove(); }
  engine::GameObject* GetPlayerAvatar() const { return m_PlayerAvatar.get(); }
  static int GetMapIndex(int iLevel) { return iLevel / g_LevelPerMap + 1; }
  static int GetResMapIndex(int iMapIndex) { return iMapIndex % g_MapResCount; }
  void SetUIPos(float) {}
  void SetReturnButton(bool) {}

  // The index of the level to play (1499 once all 1500 are passed).
  static int PlayerLevelIndex();

  void OnCreate() override;
  void OnStart() override;
  bool WantsUpdate() const override { return false; }

 private:
  void ReadScreen();
  void CreatePlayer();
};
