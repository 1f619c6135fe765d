#include "game/level/GameScene.h"

#include <algorithm>
#include <cctype>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyGameManage.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/NeighbourTrace.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataGameObj.h"
#include "game/level/ReadyGoWindow.h"

namespace {

struct GameSceneStatics {
  bool lastGameNewWin = false;
};

}  // namespace

GameScene* GameScene::Instance() { return StaticInstance<GameScene>::Get(); }

bool& GameScene::m_bLastGameNewWin() { return EngineLocal<GameSceneStatics>().lastGameNewWin; }

void GameScene::OnCreate() {
  StaticInstance<GameScene>::Set(this);
  // A collection target completed in an earlier level no longer locks the swaps.
  CandyChange::bLockChange() = false;
}

void GameScene::DestroyCandyObject(Candy& obj, float time) {
  PoolObject* pooled = obj.gameObject().GetComponent<PoolObject>();
  if (!pooled) return;
  if (time == 0)
    GameObjectManager::DestroyPoolObject(*pooled);
  else
    EffectManage::ReturnLater(*pooled, time);
}

void GameScene::InitGameUI() {
  TraceNeighbourCall("GameScene::InitGameUI");
  const LevelManage& level = LevelManage::Instance();
  switch (level.iLevelType) {
    case 1:
      InitTarget1();
      break;
    case 2:
      InitTarget2();
      break;
    case 3:
      InitTarget3();
      break;
    case 4:
      InitTarget4();
      break;
    case 5:
      InitTarget5();
      break;
    case 6:
      InitTarget6();
      break;
    case 7:
      InitTarget7();
      break;
    case 8:
      InitTarget8();
      break;
    case 11:
      InitTarget11();
      break;
    default:
      // No target: nothing to count, and the level is never won by its target.
      break;
  }
  iMoveNum = level.iMove;
  // The intro opens the board when it closes; without it the level plays at once.
  ReadyGoWindow* intro = nullptr;
  try {
    intro = UIManager::OpenUIWindow<ReadyGoWindow>();
  } catch (const std::exception& e) {
    engine::LogError(std::string("GameScene::InitGameUI(): ") + e.what());
  }
  if (!intro) {
    if (CandyGameManage* loop = CandyGameManage::InstanceManage()) loop->InitEnd();
    return;
  }
  if (engine::Image* image = intro->imgTarget.get()) {
    image->SetSprite(targetIcon ? targetIcon->sprite() : nullptr);
    image->SetNativeSize();
  }
  if (engine::Text* text = intro->txtTarget.get()) text->SetText(std::to_string(iTargetMaxCount));
}

void GameScene::GameOver() {
  if (isWin || GetGameWinByChange()) return;
  TraceNeighbourCall("GameScene::GameOver");
  engine::LogMessage("GameScene::GameOver(): out of moves");
}

void GameScene::RefreshMove(bool /*isShow*/) {
  iMoveNum = LevelManage::Instance().iMove;
  TraceNeighbourCall("GameScene::RefreshMove");
}

void GameScene::AddScore(SkillType skillType, int score) {
  const GameManage* board = GameManage::Instance();
  const int index = board ? board->removeIndex : 0;
  switch (skillType) {
    case SkillType::SkillF:
      toScore += 60 * index;
      break;
    case SkillType::SkillH:
    case SkillType::SkillV:
      toScore += 90 * index;
      break;
    case SkillType::SkillT:
      toScore += 120 * index;
      break;
    case SkillType::SkillC:
      toScore += 300 * index;
      break;
    default:
      toScore += score != 0 ? score : 30 * index;
  }
  UserData::Instance().SetScore(toScore, LevelManage::Instance().levelMasteryScore3);
}

void GameScene::CameraShaker(float magnitude, float roughness, float fadeOutTime) {
  if (isWin) return;
  if (engine::CameraShake* shaker = engine::CameraShake::Find("Main Camera"))
    shaker->ShakeOnce(magnitude, roughness, 0, fadeOutTime);
}
