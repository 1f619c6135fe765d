/*
 * Draws one booster slot from the user record and turns taps into marks. InitPropByID has to come
 * first, because Refresh and Select_Prop look everything up by propID. The slot keeps no count or
 * mark of its own, so a change made elsewhere shows only after another Refresh.
 */
#include "game/level/SelectProp.h"

#include <string>

#include "engine/Engine.h"
#include "engine/ui/Graphic.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/level/BuyPropWindow.h"

void SelectProp::InitPropByID(int id) {
  propID = id;
  if (engine::Image* icon = propIcon.get())
    icon->SetSprite(engine().assets().LoadSprite("Prop/target_icon_" + std::to_string(id) + "a"));
  Refresh();
}

void SelectProp::Refresh() {
  UserData& user = UserData::Instance();
  const bool unlocked = user.GetUserLevel() >= kUnlockLevels;
  if (engine::GameObject* o = unlockObj.get()) o->SetActive(unlocked);
  if (engine::GameObject* o = lockObj.get()) o->SetActive(!unlocked);
  const int owned = user.GetUserPropByID(propID);
  engine::Text* count = propNum.get();
  engine::GameObject* mark = propSelectIcon.get();
  engine::Image* button = btnImage.get();
  if (owned > 0) {
    if (engine::GameObject* add = propAddIcon.get()) add->SetActive(false);
    const bool marked = user.GetSelectProp(propID);
    // The number and the mark exclude each other: marking a booster hides its count.
    if (count) {
      count->SetText(std::to_string(owned));
      count->gameObject().SetActive(!marked);
    }
    if (mark) mark->SetActive(marked);
    if (button) button->SetSprite(marked ? propSelectSprite : propNoneSprite);
  } else {
    // With none owned the record's mark is not read, and the slot looks unmarked.
    if (engine::GameObject* add = propAddIcon.get()) add->SetActive(true);
    if (count) count->gameObject().SetActive(false);
    if (mark) mark->SetActive(false);
    if (button) button->SetSprite(propNoneSprite);
  }
}

void SelectProp::Select_Prop() {
  UserData& user = UserData::Instance();
  if (user.GetUserPropByID(propID) <= 0) {
    // The id is copied for the callback, which may run after this slot is gone.
    const int id = propID;
    UIManager::OpenUIAsync<BuyPropWindow>([id](UIWindowBase& window, const ObjectArray&) {
      if (auto* buy = dynamic_cast<BuyPropWindow*>(&window)) buy->InitBuyProp(id);
    });
    return;
  }
  if (user.GetSelectProp(propID))
    user.UnSelectProp(propID);
  else
    user.SelectProp(propID);
  Refresh();
}
