/*
 * Fills the texts of a tip window on opening and hands its enter, pause and exit animations to the
 * shared windowanim forms. The object itself is built by the shared chesttip template.
 */
#include "game/meta/StarChestTipWindow.h"

#include "game/framework/language/LanguageManager.h"
#include "game/gamedata/UserData.h"
#include "game/meta/ChestTipTemplate.h"
#include "game/meta/WindowAnimForms.h"

void StarChestTipWindow::OnOpen() {
  UserData& user = UserData::Instance();
  if (StarChestTip_title) StarChestTip_title->SetText(LanguageManager::GetTextByKey(LanguageENKey::StarChestTip_title));
  if (StarChestTip_btn) StarChestTip_btn->SetText(LanguageManager::GetTextByKey(LanguageENKey::StarChestTip_btn));
  // The number put into the text is the stars needed minus the stars held: with 20 needed and 14
  // held it shows 6.
  if (StarChestTip_tip)
    StarChestTip_tip->SetText(chesttip::FillNumber(LanguageManager::GetTextByKey(LanguageENKey::StarChestTip_tip),
                                                   user.GetUserStarBoxNeedNum() - user.GetUserStarBox()));
}

engine::Sequence StarChestTipWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // The callbacks and object list are moved on, so they must not be used here afterwards.
  return windowanim::PassEnter(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence StarChestTipWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassPause(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence StarChestTipWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::PassExit(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

void RegisterStarChestTipWindowTemplate(engine::Assets& assets) {
  // Pairs the title and tip object names with the members that receive their texts; the last
  // member, for the button's text, comes without a name.
  chesttip::Register<StarChestTipWindow>(
      assets, "UI/StarChestTipWindow/StarChestTipWindow", "StarChestTipWindow",
      {"StarChestTip_title", &StarChestTipWindow::StarChestTip_title, "StarChestTip_tip",
       &StarChestTipWindow::StarChestTip_tip, &StarChestTipWindow::StarChestTip_btn});
}
