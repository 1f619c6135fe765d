#include "game/board/CandyGameManage.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Sequence.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/TransitionManager.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/DropManage.h"
#include "game/board_rules/Layers.h"
#include "game/board_rules/RemoveManage.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/gamedata/ConfigTables.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneFX.h"
#include "game/level/GameSceneProp.h"
#include "game/level/GameSceneRole.h"
#include "game/level/GameSceneSetting.h"

namespace {

struct LoadErrorSlot {
  std::function<void(const std::string&)> sink;
};

// The level of the champion rotation for a stage counter: rows "A1" to "A300", "A300" for a multiple of 300.
int ChampionLevel(int stage) {
  const int s = ((stage % 300) + 300) % 300;
  const std::string key = "A" + std::to_string(s == 0 ? 300 : s);
  return std::stoi(DataChampionLevel::Instance().GetContentByKeyAndType(key, ChampionLevelType::Level));
}

}  // namespace

CandyGameManage* CandyGameManage::InstanceManage() { return StaticInstance<CandyGameManage>::Get(); }

std::function<void(const std::string&)>& CandyGameManage::OnLevelLoadError() {
  return EngineLocal<LoadErrorSlot>().sink;
}

void CandyGameManage::OnCreate() {
  GameManage::OnCreate();
  StaticInstance<CandyGameManage>::Set(this);
}

void CandyGameManage::OnStart() {
  isEditor = LevelManage::DevFolder().has_value();
  isInitGame = false;
  CandyChange::Instance().ResetSwapState();
  if (!StartLevel()) return;
  // Only a level that loaded costs a life.
  UserData& user = UserData::Instance();
  if (!user.GetInfiniteLife()) user.DelUserLife(1);
  if (GameScene* scene = GameScene::Instance()) scene->InitGameUI();
  SetDelayTime(0.3f);
  stalemateTime = tipTime = engine().clock().time();
  isGameStalemate = false;
  if (GameScene* scene = GameScene::Instance()) scene->iAliyunMoveNum = LevelManage::Instance().iMove;
}

bool CandyGameManage::StartLevel() {
  UserData& user = UserData::Instance();
  UserDataDifficult& difficultData = UserDataDifficult::Instance();
  int level = 0;
  int loseNum = 0;
  const bool difficult = difficultData.isDifficultLevel;
  try {
    if (difficult) {
      level = difficultData.GetUserSelectLevel();
      loseNum = user.GetDifficultLoseNumByLevel();
    } else {
      level = user.GetUserLevel() == user.GetMaxLevel() ? ChampionLevel(user.GetUserStageLevel())
                                                        : user.GetUserSelectLevel();
      loseNum = user.GetLoseNumByLevel();
    }
    InitGame(level, loseNum, difficult);
  } catch (const std::exception& e) {
    const std::string error =
        std::string("CandyGameManage: level ") + std::to_string(level) + " cannot be played: " + e.what();
    engine::LogError(error);
    if (const auto& sink = OnLevelLoadError()) sink(error);
    backToMap_ = true;
    LeaveAfterLoadError();
    return false;
  }
  return true;
}

void CandyGameManage::LeaveAfterLoadError() {
  // A change asked for while the cover still fades out over this scene would be dropped.
  if (const TransitionManager* cover = TransitionManager::Instance(); cover && cover->isFadingOut()) return;
  backToMap_ = false;
  GameEntry::ChangeScene(ApplicationManager::LevelScene);
}

void CandyGameManage::InitEnd() {
  isInitGame = true;
  GameGuideManage::Instance().InitGuid();
}

void CandyGameManage::OnUpdate() {
  if (backToMap_) LeaveAfterLoadError();
  UpdateStep();
}

void CandyGameManage::UpdateStep() {
  GameScene* scene = GameScene::Instance();
  if (isGameStalemate || !scene || scene->clickWinContinue) return;
  // A loss shuts the gate to play, but what the last move (or a quit) left under way still plays out, with no
  // input, hint or reshuffle: frozen half-way, with holes to fill or a special waiting for its second firing,
  // the board would never come to rest behind the retry window.
  const bool lost = scene->isLose;
  if (!isInitGame && !lost) return;
  const bool won = scene->isWin;
  RemoveManage& remove = RemoveManage::Instance();
  if (!won) remove.checkStrawberryLock();
  const double now = engine().clock().time();
  if (now < delayTime) {
    if (!won) remove.CheckRemove();
    return;
  }
  if (GameSceneSetting* setting = GameSceneSetting::Instance(); setting && setting->isShowSetting) return;
  if (GameSceneProp* prop = GameSceneProp::Instance(); prop && prop->selectProp && !won && !lost) {
    prop->UseProp();
    return;
  }
  CandyChange& change = CandyChange::Instance();
  if (!won && !lost) change.OnUpdata();
  if (change.isDebug) return;
  if (!won) remove.CheckRemove();

  checkStalemate = false;
  if (now - delayFallTime > 0.02) {
    delayFallTime = now;
    DropManage::Instance().FallingObject();
    checkStalemate = true;
  }
  remove.ChckShakeRemove();

  if (checkStalemate) {
    isNone = true;
    for (int r = 0; r < CandyObjArray.rows() && isNone; ++r) {
      for (int c = 0; c < CandyObjArray.cols(); ++c) {
        Candy* candy = GetCandy(r, c);
        if (!candy) continue;
        tempCandy = candy;
        if (!candy->GetIsNone()) {
          isNone = false;
          break;
        }
      }
    }
    if (isNone && !lost) {
      if (!GameGuideManage::Instance().isGuide && !won) {
        CheckStalemate();
        CheckTip();
      }
      if (playCombo) {
        playCombo = false;
        if (GameSceneFX* fx = GameSceneFX::Instance()) fx->PlayCombo(removeIndex);
      }
    }
  }

  if (change.isSwitch && !change.checkRemove && CheckNone(false) && CheckShake()) {
    change.isSwitch = false;
    change.checkTrigger = true;
  } else if (change.checkTrigger && CheckNone(false) && CheckShake() &&
             (LevelManage::Instance().iMove != 0 || checkStalemate || !HasHoleToFill())) {
    // The last move ends only on a board at rest: between a removal and the next fall pass every piece is idle
    // while cells still wait to be filled, and the cascade would go on under the out-of-moves offer (and could
    // complete the target after the loss). A fall pass in this step has started every fill it can.
    change.SelectCandy = nullptr;
    change.ChangeCandy = nullptr;
    change.checkTrigger = false;
    if (LevelManage::Instance().iMove == 0) scene->GameOver();
  }
}

bool CandyGameManage::HasHoleToFill() const {
  const DropManage& drop = DropManage::Instance();
  for (int r = 0; r < CandyObjArray.rows(); ++r)
    for (int c = 0; c < CandyObjArray.cols(); ++c)
      if (drop.isCanBeFall(r, c)) return true;
  return false;
}

// --- board hooks ---

void CandyGameManage::InitGuidData() { GameGuideManage::Instance().InitGuidData(); }

bool CandyGameManage::GridCanMove(int row, int col) { return GameGuideManage::Instance().GridCanMove(row, col); }

void CandyGameManage::GuideCandyChange() { GameGuideManage::Instance().CandyChange(); }

void CandyGameManage::AddScore() {
  if (GameScene* scene = GameScene::Instance()) scene->AddScore(SkillType::None, 0);
}

int CandyGameManage::GetTarget7() {
  const GameScene* scene = GameScene::Instance();
  return scene ? scene->GetTarget7Num() : 0;
}

std::string CandyGameManage::GetObjFunctionByKey(const std::string& key) {
  try {
    return DataGameObj::Instance().GetContentByKeyAndType(key, GameObjType::i_Function);
  } catch (const std::exception&) {
    return "0";  // not a piece of the table
  }
}

bool CandyGameManage::GetSutong() {
  UserData& user = UserData::Instance();
  return user.GetGameWinNum() >= 20 && user.GetGameLoseNum() < 2;
}

void CandyGameManage::CandyChangeComplete(bool skillChange, engine::Vec2 pos) {
  if (GameScene* scene = GameScene::Instance()) {
    if (GameSceneRole* role = GameSceneRole::Instance()) {
      if (scene->iMoveNum == 3)
        role->PlayAnim("static_3bu", "static");
      else if (scene->iMoveNum > 3 && skillChange)
        role->PlayAnim("skill_compose", "static");
    }
  }
  if (!skillChange) {
    if (GameSceneFX* fx = GameSceneFX::Instance()) engine::StartSequence(*this, fx->PlayADSLibao(pos));
    engine::LogMessage("PlayADSLibao have been removed");
  }
  AudioPlayManager::PlaySFX2D("switch_sound_1");
}

void CandyGameManage::CandyChangeFailure() { AudioPlayManager::PlaySFX2D("switch_sound_2"); }

void CandyGameManage::ResetTipTime() { tipTime = engine().clock().time(); }

std::string CandyGameManage::GetYuliuKey(int col) {
  if (UserDataDifficult::Instance().isDifficultLevel) return "@";
  return LevelManage::Instance().HandOutYuliu(col);
}

void CandyGameManage::RefreshMove() {
  if (GameScene* scene = GameScene::Instance()) scene->RefreshMove(true);
}

bool CandyGameManage::GetGameWinByChange() {
  GameScene* scene = GameScene::Instance();
  return scene && scene->GetGameWinByChange();
}

void CandyGameManage::RefreshTarget1() {
  if (GameScene* scene = GameScene::Instance()) scene->RefreshTarget1(false);
}
