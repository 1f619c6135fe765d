/*
 * Tells the player which level opens the chest. OnOpen reads that level once from UserData and
 * puts the same number into two texts, so they cannot disagree. The animation overrides hand over
 * to the shared windowanim forms, and the layout comes from chesttip::Register.
 */
#include "game/meta/LevelChestTipWindow.h"

#include "game/framework/language/LanguageManager.h"
#include "game/gamedata/UserData.h"
#include "game/meta/ChestTipTemplate.h"
#include "game/meta/WindowAnimForms.h"

// InfoText(12) gives "Reach <color=#BA07B6>Level 12</color> to open the chest!", with the color
// tag around the level only. The sentence is fixed English and does not go through
// LanguageManager.
std::string LevelChestTipWindow::InfoText(int level) {
  return "Reach <color=#BA07B6>Level " + std::to_string(level) + "</color> to open the chest!";
}

void LevelChestTipWindow::OnOpen() {
  const int level = UserData::Instance().GetNexMagicBoxLevel();
  // Each handle is checked on its own, so a layout lacking one text still fills the others.
  if (infoText) infoText->SetText(InfoText(level));
  if (LevelChest_title) LevelChest_title->SetText(LanguageManager::GetTextByKey(LanguageENKey::LevelChest_title));
  if (LevelChest_btn) LevelChest_btn->SetText(LanguageManager::GetTextByKey(LanguageENKey::LevelChest_btn));
  if (LevelChest_tip)
    LevelChest_tip->SetText(chesttip::FillNumber(LanguageManager::GetTextByKey(LanguageENKey::LevelChest_tip), level));
}

// Not a coroutine itself: it returns the sequence PassEnter makes, and moves its by-value
// arguments on because it has no further use for them.
engine::Sequence LevelChestTipWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassEnter(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence LevelChestTipWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassPause(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence LevelChestTipWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassExit(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

void RegisterLevelChestTipWindowTemplate(engine::Assets& assets) {
  // The member pointers tell the shared builder which handles to bind; infoText is not among them.
  chesttip::Register<LevelChestTipWindow>(assets, "UI/LevelChestTipWindow/LevelChestTipWindow", "LevelChestTipWindow",
                                          {"LevelChest_title", &LevelChestTipWindow::LevelChest_title, "LevelChest_tip",
                                           &LevelChestTipWindow::LevelChest_tip, &LevelChestTipWindow::LevelChest_btn});
}
