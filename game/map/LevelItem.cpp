/*
 * Shows one map point as locked or unlocked from the player's progress. SetData picks the state,
 * SetCurrent may postpone the unlock after a win, and both end in SetSpriteAndText, which applies
 * the look for thisLevelNum. That number must be set first, since it also decides between the big
 * and small style.
 */
#include "game/map/LevelItem.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/UIRect.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/gamedata/UserData.h"

// With 10 levels passed, index 9 (level 10) is unlocked, index 10 (level 11) is current and index
// 11 is locked.
LevelItem& LevelItem::SetData(int iLevelNum) {
  if (iLevelNum < 0 || iLevelNum >= kMaxLevel) {
    SetSpriteAndText(false);
    return *this;
  }
  thisLevelNum = iLevelNum + 1;
  const int passed = UserData::Instance().GetUserLevel();
  if (passed >= iLevelNum + 1)
    SetSpriteAndText(true);
  else if (iLevelNum == passed)
    SetCurrent();
  else
    SetSpriteAndText(false);
  return *this;
}

void LevelItem::SetCurrent() {
  if (!UserData::Instance().gameWin) {
    SetSpriteAndText(true);
    return;
  }
  SetSpriteAndText(false);
  // Captured by value, so Unlock can compare it with the number the point carries when the timer
  // fires.
  const int level = thisLevelNum;
  unlockTimer_ = Timer::DelayCallBack(kUnlockDelay, TimerCallBack(*this, [this, level] { Unlock(level); }));
}

// The point may have been recycled for another piece meanwhile: only the level it was set for unlocks.
void LevelItem::Unlock(int levelNum) {
  if (thisLevelNum != levelNum) return;
  try {
    engine::GameObject& fx =
        GameObjectManager::CreateGameObject(IsBigSprite() ? kBigUnlockEffect : kSmallUnlockEffect, &gameObject());
    fx.transform().SetLocalPosition({0, 0, 0});
    fx.transform().SetLocalScale({1, 1, 1});
    engine().Destroy(fx, kUnlockEffectSeconds);
  } catch (const std::runtime_error& e) {
    // A missing effect is only logged; the point still unlocks below.
    engine::LogError(std::string("LevelItem::SetCurrent(): ") + e.what());
  }
  SetSpriteAndText(true);
}

// Level 6 is big and shows its number; level 7 is small and hides it, leaving the old text in
// place.
void LevelItem::SetSpriteAndText(bool unlock) {
  unlocked_ = unlock;
  if (IsBigSprite()) {
    if (m_LevelNum) {
      m_LevelNum->SetText(std::to_string(thisLevelNum));
      m_LevelNum->gameObject().SetActive(true);
      if (auto* outline = m_LevelNum->GetComponent<engine::Outline>())
        outline->effectColor = levelNumColors[unlock ? 0 : 1];
    }
    if (m_Image) m_Image->SetSprite(unlock ? big_yesSprite : big_noSprite);
  } else {
    if (m_LevelNum) m_LevelNum->gameObject().SetActive(false);
    if (m_Image) m_Image->SetSprite(unlock ? small_yesSprite : small_noSprite);
  }
  // Must follow the sprite change, as the size is taken from the new sprite.
  if (m_Image) m_Image->SetNativeSize();
  gameObject().SetName("Level " + std::to_string(thisLevelNum));
}
