/*
 * Fills the lives page from the player's inbox and handles the tap on a row. The page rebuilds its
 * rows at start and on LifeChange events, dropping the old ones and working from a fresh copy of
 * the inbox. A tap goes from the row to the page for the cap check, then to the flying effect or
 * straight to UserData, and last removes the inbox entry.
 */
#include "game/map/LevelSceneLiveBox.h"

#include "engine/Tween.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/gamedata/UserData.h"
#include "game/map/LevelSceneFX.h"
#include "game/map/MapTip.h"

void LifeBoxItem::Init(BoxLife life) {
  if (starInfo) starInfo->SetText(life.name);
  boxLife = std::move(life);
}

void LifeBoxItem::OnClickGetLife() {
  LevelSceneLiveBox* box = LevelSceneLiveBox::Instance();
  if (!box || !boxLife) return;
  UserData& user = UserData::Instance();
  if (user.GetInfiniteLife() || user.GetUserLife() > 4 || !box->GetCanAdd()) {
    box->ShowTip();
    return;
  }
  // Copied out first, so the removal below needs nothing from the row once the claim has run.
  const int index = boxLife->index;
  if (LevelSceneFX* fx = LevelSceneFX::Instance())
    fx->GetLife(*this);
  else
    user.AddUserLife(1, "Victory");  // nothing to fly it: the life is not lost with its entry
  user.DelUserBoxLife(index);
}

LevelSceneLiveBox* LevelSceneLiveBox::Instance() { return StaticInstance<LevelSceneLiveBox>::Get(); }

void LevelSceneLiveBox::OnCreate() { StaticInstance<LevelSceneLiveBox>::Set(this); }

void LevelSceneLiveBox::OnStart() {
  GlobalEvent::AddEvent(GameEventEnum::LifeChange, EventHandle(*this, &LevelSceneLiveBox::ReceviceLifeChange));
  Refresh();
}

void LevelSceneLiveBox::ReceviceLifeChange(const ObjectArray& /*args*/) { Refresh(); }

// Lives still in flight count as owned: with a cap of 5, 4 lives and 1 in flight refuse another
// claim.
bool LevelSceneLiveBox::GetCanAdd() { return UserData::Instance().GetUserLife() + flyLife < UserData::kMaxLife; }

void LevelSceneLiveBox::Refresh() {
  for (auto it = listBox.rbegin(); it != listBox.rend(); ++it)
    if (LifeBoxItem* row = it->get()) engine().DestroyImmediate(row->gameObject());
  listBox.clear();
  const std::vector<BoxLife> inbox = UserData::Instance().GetUserBoxLife();
  if (noLiveItem) noLiveItem->SetActive(inbox.empty());
  // Without the hidden row there is no parent to put copies under, so the list stays empty.
  if (!item) return;
  engine::Transform* parent = item->transform().parent();
  for (const BoxLife& life : inbox) {
    engine::GameObject* copy = engine().Instantiate(itemTemplate, parent);
    LifeBoxItem* row = copy ? copy->GetComponent<LifeBoxItem>() : nullptr;
    if (!row) continue;
    copy->SetActive(true);
    row->Init(life);
    listBox.emplace_back(*row);
  }
  item->gameObject().SetActive(false);
}

void LevelSceneLiveBox::ShowTip() {
  if (tipText) PlayRisingTip(*tipText, {0, 0, 0}, {0, 80, 0});
}
