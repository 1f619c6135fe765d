/*
 * Works out where a level's point stands on the map and uses that to place the player's marker;
 * scrolling to the player is handed to the map's scroll view. Levels are grouped 15 to a piece,
 * and the pieces reuse four layouts in turn, so a position is the piece's offset plus the point's
 * place in its layout. The screen's aspect is read at creation and again at start, and the marker
 * follows after a short delay.
 */
#include "game/map/MapControl.h"

#include <algorithm>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/Timer.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/map/DynamicScrollView.h"
#include "game/map/LevelItem.h"

namespace {
struct Aspect {
  float value = 0;
};
}  // namespace

MapControl* MapControl::Instance() { return StaticInstance<MapControl>::Get(); }

float& MapControl::widandheiprop() { return EngineLocal<Aspect>().value; }

// The level count can equal kMaxLevel once all are passed, so it is capped to the last valid
// index.
int MapControl::PlayerLevelIndex() { return std::min(UserData::Instance().GetUserLevel(), UserData::kMaxLevel - 1); }

engine::Vec3 MapControl::GetLevelPositionInMap(int iLevel) const {
  engine::Vec3 local{};
  // Level 37 is on map piece 37 / 15 + 1 = 3, which uses layout 3, and is child 37 % 15 = 7; level
  // 45 is on piece 4 and wraps to layout 0.
  const LevelList* list = m_MapResList[static_cast<size_t>(GetResMapIndex(GetMapIndex(iLevel)))].get();
  const int child = iLevel % g_LevelPerMap;
  if (list && child >= 0 && child < list->transform().childCount())
    local = list->transform().GetChild(child)->localPosition();
  // Shifts y up by half a piece, 640; a missing layout or point falls back to {0, 640, 0}.
  return local + engine::Vec3{0, g_MapHeight / 2, 0};
}

engine::Vec3 MapControl::GetLevelPositionInView(int iLevel) const {
  // Piece numbers start at 1, so level 0 already lies 1280 up; level 37 gets 3 * 1280 + 640 = 4480
  // plus its point's own y.
  return engine::Vec3{0, g_MapHeight * static_cast<float>(GetMapIndex(iLevel)), 0} + GetLevelPositionInMap(iLevel);
}

void MapControl::FollowPlayerMove() {
  if (m_ScrollView) m_ScrollView->TweenPosition(PlayerLevelIndex(), kFollowSeconds);
}

void MapControl::OnClickReturnButton() {
  // Stops leftover scrolling first, so that it does not work against the tween to the player.
  if (m_ScrollRect) m_ScrollRect->StopMovement();
  FollowPlayerMove();
}

void MapControl::ReadScreen() {
  width = static_cast<float>(engine().app().screenWidth);
  height = static_cast<float>(engine().app().screenHeight);
  widandheiprop() = height > 0 ? width / height : 0;
}

// Read at creation too, so that the view's first positioning (on the view's own first frame, which may come
// first) never sees no aspect.
void MapControl::OnCreate() {
  StaticInstance<MapControl>::Set(this);
  ReadScreen();
}

void MapControl::OnStart() {
  ReadScreen();
  std::ostringstream size;
  size << "宽：" << width << "   高： " << height;
  engine::LogMessage(size.str());
  std::ostringstream prop;
  prop << "widandheiprop: " << widandheiprop();
  engine::LogMessage(prop.str());
  Timer::DelayCallBack(kMarkerDelay, TimerCallBack(*this, [this] { CreatePlayer(); }));
}

void MapControl::CreatePlayer() {
  int a = UserData::Instance().GetUserLevel();
  // After a new win the saved level has already moved on, so the marker starts on the level just
  // passed: with a level of 20 it stands at 19.
  if (GameScene::m_bLastGameNewWin()) --a;
  a = std::clamp(a, 0, UserData::kMaxLevel - 1);
  engine::GameObject* marker = engine().Instantiate(m_PlayerPrefab, &transform());
  if (!marker) {
    engine::LogError("MapControl: no marker template " + m_PlayerPrefab);
    return;
  }
  marker->SetName("PlayerAvatar");
  const engine::Vec3 at = GetLevelPositionInView(a);
  marker->transform().SetLocalPosition(at);
  marker->transform().SetLocalScale({1, 1, 1});
  std::ostringstream line;
  line << "CurPos :(" << at.x << ", " << at.y << ", " << at.z << ")";
  engine::LogMessage(line.str());
  m_PlayerAvatar = marker;
}
