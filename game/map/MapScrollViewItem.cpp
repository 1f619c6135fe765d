/*
 * Fills one recycled map piece for the position the scroll view gives it. onUpdateItem sets the
 * background, has InitLevelItems rebuild the points when asked to initialise, then gives each
 * point its level index, place and data. Points that match the player's progress are also handed
 * to LevelScene and MapControl.
 */
#include "game/map/MapScrollViewItem.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/gamedata/UserData.h"
#include "game/map/LevelItem.h"
#include "game/map/LevelScene.h"
#include "game/map/LevelScenePages.h"
#include "game/map/MapControl.h"

namespace {
constexpr int kLastPiece = 1500 / MapControl::g_LevelPerMap + 1;
}

// Stops at the first point that cannot be built, so the list may be short or empty. onUpdateItem
// therefore loops over the list's size, not kPointCount.
void MapScrollViewItem::InitLevelItems() {
  for (auto& old : m_LevelItemList)
    if (old) engine().Destroy(old->gameObject());
  m_LevelItemList.clear();
  for (int k = 0; k < kPointCount; ++k) {
    engine::GameObject* point = engine().Instantiate(m_LevelItemPrefab, &transform());
    LevelItem* item = point ? point->GetComponent<LevelItem>() : nullptr;
    if (!item) {
      engine::LogError(ToString() + ": no level point template " + m_LevelItemPrefab);
      return;
    }
    point->SetActive(true);
    m_LevelItemList.emplace_back(item);
  }
}

void MapScrollViewItem::onUpdateItem(int idx, bool isInitScrollView) {
  if (background)
    if (LevelSceneManager* manager = LevelSceneManager::Instance())
      background->SetSprite(manager->mapBGSprite[static_cast<size_t>(idx % MapControl::g_MapResCount)]);
  if (isInitScrollView) InitLevelItems();
  // The two end positions show only a background. With 15 levels per map the last one is 1500 / 15
  // + 1 = 101.
  if (idx == 0 || idx == kLastPiece) {
    for (auto& point : m_LevelItemList)
      if (point) point->gameObject().SetActive(false);
    return;
  }
  const int passed = UserData::Instance().GetUserLevel();
  MapControl* map = m_MapControl ? m_MapControl.get() : MapControl::Instance();
  for (int k = 0; k < static_cast<int>(m_LevelItemList.size()); ++k) {
    LevelItem* point = m_LevelItemList[static_cast<size_t>(k)].get();
    if (!point) continue;
    point->gameObject().SetActive(true);
    const int i = (idx - 1) * MapControl::g_LevelPerMap + k;
    if (map) point->transform().SetLocalPosition(map->GetLevelPositionInMap(i));
    point->SetData(i);
    // With passed at 7, index 6 becomes m_CurrentLevel, and index 7 becomes both m_NextLevel and
    // the scene's currentLevelItem.
    if (i == passed)
      if (LevelScene* scene = LevelScene::Instance()) scene->currentLevelItem = point;
    if (map) {
      if (passed == i + 1)
        map->m_CurrentLevel = point;
      else if (i == passed)
        map->m_NextLevel = point;
    }
  }
}

engine::Sequence MapScrollViewItem::LoadSprite(std::string path) {
  // Shared ownership keeps both values alive for the callback, even if this sequence is gone
  // before the load ends.
  auto result = std::make_shared<std::shared_ptr<engine::Asset>>();
  auto done = std::make_shared<bool>(false);
  engine().assets().LoadAsync(path, engine::AssetKind::Sprite, {}, [result, done](std::shared_ptr<engine::Asset> a) {
    *result = std::move(a);
    *done = true;
  });
  while (!*done) co_await engine::NextFrame();
  if (background) background->SetSprite(std::dynamic_pointer_cast<engine::Sprite>(*result));
}
