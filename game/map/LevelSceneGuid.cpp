/*
 * Decides when each of the three chest hints may start and switches the map between its guided and
 * its normal state. The starting methods test the player's progress and a saved record; on success
 * Show saves that record, holds the pages and brings up the mask and the text, while SetOrder
 * lifts parts of the chest. GuidClick puts all of this back, and IsGuiding lets other code ask
 * whether a guide still runs.
 */
#include "game/map/LevelSceneGuid.h"

#include <string>

#include "engine/ui/Canvas.h"
#include "game/app/HeadlessLines.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/UserData.h"
#include "game/map/LevelScrollView.h"

LevelSceneGuid* LevelSceneGuid::Instance() { return StaticInstance<LevelSceneGuid>::Get(); }

bool LevelSceneGuid::IsGuiding() {
  const LevelSceneGuid* guide = Instance();
  return guide && guide->isGuiding;
}

void LevelSceneGuid::OnCreate() { StaticInstance<LevelSceneGuid>::Set(this); }

// A missing group, child or canvas is skipped silently: the chest then keeps its old order and
// stays under the mask.
void LevelSceneGuid::SetOrder(const engine::Handle<engine::GameObject>& group, std::string_view child, int order) {
  if (!group) return;
  engine::Transform* t = group->transform().Find(std::string(child));
  if (!t) return;
  if (auto* canvas = t->gameObject().GetComponent<engine::Canvas>()) {
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
  }
}

void LevelSceneGuid::Show(std::string_view key, engine::GameObject* panel) {
  // Written before the player reacts: an interrupted guide is not shown again.
  RecordManager::SaveRecord(kTable, key, true);
  isOpen = true;
  isGuiding = true;
  if (guidMask) guidMask->SetActive(true);
  if (panel) panel->SetActive(true);
  if (scrollView) scrollView->SetStop(true);
  HeadlessLine("guide shown " + std::string(key));
}

bool LevelSceneGuid::InitGuid() {
  // Level 2 exactly: at level 3 this returns false even if the introduction was never shown.
  if (UserData::Instance().GetUserLevel() != 2 || RecordManager::GetBoolRecord(kTable, kStarIntroKey, false))
    return false;
  SetOrder(starBox, "StarBox", kRaisedIcon);
  Show(kStarIntroKey, starBoxGuid.get());
  return true;
}

bool LevelSceneGuid::LevelBoxOpenGuid() {
  if (!UserData::Instance().GetCanUseMgicBox() || RecordManager::GetBoolRecord(kTable, kLevelBoxKey, false))
    return false;
  Show(kLevelBoxKey, levelBoxOpenGuid.get());
  SetOrder(levelBox, "LevelBox", kRaisedIcon);
  SetOrder(levelBox, "MagicBoxFullLabel", kRaisedLabel);
  return true;
}

bool LevelSceneGuid::StarBoxOpenGuid() {
  UserData& user = UserData::Instance();
  if (user.GetUserStarBox() < user.GetUserStarBoxNeedNum() || RecordManager::GetBoolRecord(kTable, kStarBoxKey, false))
    return false;
  Show(kStarBoxKey, starBoxOpenGuid.get());
  SetOrder(starBox, "StarBox", kRaisedIcon);
  SetOrder(starBox, "StarBoxFullLabel", kRaisedLabel);
  return true;
}

void LevelSceneGuid::GuidClick() {
  // isOpen stays true after the first guide, so this stops only taps made before any guide. Later
  // taps run the whole reset again and set the same resting values.
  if (!isOpen) return;
  isGuiding = false;
  if (scrollView) scrollView->SetStop(false);
  SetOrder(levelBox, "LevelBox", kIcon);
  SetOrder(levelBox, "MagicBoxFullLabel", kLabel);
  SetOrder(starBox, "StarBox", kIcon);
  SetOrder(starBox, "StarBoxFullLabel", kLabel);
  for (const auto& obj : {guidMask, starBoxGuid, levelBoxOpenGuid, starBoxOpenGuid})
    if (obj) obj->SetActive(false);
  HeadlessLine("guide ended");
}
