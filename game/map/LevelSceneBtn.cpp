/*
 * Answers the map's buttons by opening a window or changing the page. Nearly all handlers first
 * ask isCanClickBtn, which follows LevelScene's initEnd; LevelSceneEvent sets that flag once its
 * arrival steps are over. The five page buttons share Tab, which numbers the pages 0 to 4.
 * Handlers() maps names to member functions, while Tap looks up a wired button object by the same
 * names and fires its click event, so a simulated tap goes through the button and not straight to
 * the handler.
 */
#include "game/map/LevelSceneBtn.h"

#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/ConfigTables.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/PlayWindow.h"
#include "game/map/LevelScene.h"
#include "game/map/LevelSceneGuid.h"
#include "game/meta/BuyLivesWindow.h"
#include "game/meta/LevelChestTipWindow.h"
#include "game/meta/SettingWindow.h"
#include "game/meta/StarChestTipWindow.h"
#include "game/sdk/AliyunLog.h"
#if MATCH3_DEV_TOOLS
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/framework/ui/UIMaskWindow.h"
#include "game/meta/CDKWindow.h"
#endif

// The table is built on the first call and shared afterwards. The names are views of string
// literals, so they stay valid for the whole run; a handler missing here cannot be found by name.
const std::vector<std::pair<std::string_view, LevelSceneBtn::Handler>>& LevelSceneBtn::Handlers() {
  static const std::vector<std::pair<std::string_view, Handler>> handlers = {
    {"ClickStarBox", &LevelSceneBtn::ClickStarBox},
    {"ClickMagicBox", &LevelSceneBtn::ClickMagicBox},
    {"ClickShop", &LevelSceneBtn::ClickShop},
    {"ClickLive", &LevelSceneBtn::ClickLive},
    {"ClickHome", &LevelSceneBtn::ClickHome},
    {"ClickTeam", &LevelSceneBtn::ClickTeam},
    {"ClickLeaderboard", &LevelSceneBtn::ClickLeaderboard},
    {"ClickAddLife", &LevelSceneBtn::ClickAddLife},
    {"ClickAddGold", &LevelSceneBtn::ClickAddGold},
    {"PlayGame", &LevelSceneBtn::PlayGame},
    {"ClickSetting", &LevelSceneBtn::ClickSetting},
    {"ClickMainBG", &LevelSceneBtn::ClickMainBG},
#if MATCH3_DEV_TOOLS
    {"ClickTest", &LevelSceneBtn::ClickTest},
    {"ClickWin", &LevelSceneBtn::ClickWin},
#endif
  };
  return handlers;
}

LevelSceneBtn* LevelSceneBtn::Instance() { return StaticInstance<LevelSceneBtn>::Get(); }

void LevelSceneBtn::OnCreate() { StaticInstance<LevelSceneBtn>::Set(this); }

bool LevelSceneBtn::isCanClickBtn() const {
  const LevelScene* scene = LevelScene::Instance();
  return scene && scene->initEnd;
}

// An entry without an object or a ButtonAnimation is passed over and the search goes on. True
// means the click event was fired, not that the handler acted: before initEnd a tap on ClickShop
// still returns true, though the page stays.
bool LevelSceneBtn::Tap(std::string_view handler) {
  for (auto& [name, button] : buttons)
    if (name == handler && button)
      if (auto* feel = button->GetComponent<ButtonAnimation>()) {
        feel->m_OnClick.Invoke();
        return true;
      }
  return false;
}

void LevelSceneBtn::ClickStarBox() {
  if (!isCanClickBtn()) return;
  AliyunLog::Instance().EventLog(EMEventType::starschest, EMEventState::clickicon);
  if (UserData::Instance().CanUseStarBox())
    UIManager::OpenTreasureChest(1);
  else
    UIManager::OpenUIWindow<StarChestTipWindow>();
  // The guide hears of the tap whether the chest or its tip was opened, but not of a tap stopped
  // by the gate.
  if (LevelSceneGuid* guide = LevelSceneGuid::Instance()) guide->GuidClick();
}

void LevelSceneBtn::ClickMagicBox() {
  if (!isCanClickBtn()) return;
  AliyunLog::Instance().EventLog(EMEventType::levelchest, EMEventState::clickicon);
  if (UserData::Instance().GetCanUseMgicBox())
    UIManager::OpenTreasureChest(2);
  else
    UIManager::OpenUIWindow<LevelChestTipWindow>();
  if (LevelSceneGuid* guide = LevelSceneGuid::Instance()) guide->GuidClick();
}

// The sound comes before the gate, so a press is heard even while the page cannot change yet.
void LevelSceneBtn::Tab(int page) {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(AudioKey::button, AudioType::name), false,
                              1);
  if (!isCanClickBtn()) return;
  if (LevelScene* scene = LevelScene::Instance()) scene->ChangePage(page);
}

void LevelSceneBtn::ClickShop() { Tab(0); }
void LevelSceneBtn::ClickLive() { Tab(1); }
void LevelSceneBtn::ClickHome() { Tab(2); }

void LevelSceneBtn::ClickTeam() {
  Tab(3);
  // Tab does not report whether it went through, so the gate is asked again to log only taps that
  // passed it.
  if (isCanClickBtn()) AliyunLog::Instance().TeamLog(EMTeamType::chick);
}

void LevelSceneBtn::ClickLeaderboard() {
  Tab(4);
  if (isCanClickBtn()) AliyunLog::Instance().TeamRankLog(EMTeamRankType::Click);
}

void LevelSceneBtn::ClickAddLife() {
  if (!isCanClickBtn() || LevelSceneGuid::IsGuiding()) return;
  UserData& user = UserData::Instance();
  // With unlimited lives or at least 5 there is nothing to buy and a tip appears; 4 lives still
  // open the purchase window.
  if (user.GetInfiniteLife() || user.GetUserLife() > 4) {
    if (LevelScene* scene = LevelScene::Instance()) scene->ShowTopTip();
  } else {
    UIManager::OpenUIWindow<BuyLivesWindow>();
  }
}

// Leads to the same page as ClickShop, but without the tab sound and not while a guide runs.
void LevelSceneBtn::ClickAddGold() {
  if (!isCanClickBtn() || LevelSceneGuid::IsGuiding()) return;
  if (LevelScene* scene = LevelScene::Instance()) scene->ChangePage(0);
}

void LevelSceneBtn::PlayGame() {
  if (!isCanClickBtn()) return;
  UserData& user = UserData::Instance();
  if (user.GetInfiniteLife() || user.GetUserLife() >= 1) {
    // Cleared before the window opens, so that PlayWindow finds the flag off whatever an earlier
    // game left in it.
    UserDataDifficult::Instance().isDifficultLevel = false;
    UIManager::OpenUIWindow<PlayWindow>();
  } else {
    UIManager::OpenUIWindow<BuyLivesWindow>();
  }
}

void LevelSceneBtn::ClickSetting() {
  if (!isCanClickBtn() || LevelSceneGuid::IsGuiding()) return;
  UIManager::OpenUIWindow<SettingWindow>();
}

#if MATCH3_DEV_TOOLS
void LevelSceneBtn::ClickTest() { UIManager::OpenUIWindow<CDKWindow>(); }

void LevelSceneBtn::ClickWin() {
  UIManager::OpenUIWindow<UIMaskWindow>();
  UserData& user = UserData::Instance();
  if (user.GetUserLevel() < user.GetMaxLevel()) user.AddUserLevel();
  // The level is read again, so a win that lifts it to the maximum also adds a stage; a player
  // already at the maximum gains only the stage.
  if (user.GetUserLevel() == user.GetMaxLevel()) user.AddUserStageLevel();
  user.GameWin(3);
  // Both must be set before the scene change, since InitLevelScene reads them to decide whether
  // the returning map plays the after-win steps.
  user.nowStar = 3;
  user.gameWin = true;
  GameEntry::ChangeScene(ApplicationManager::LevelScene);
}
#endif
