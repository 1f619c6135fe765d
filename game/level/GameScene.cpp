#include "game/level/GameScene.h"

#include <algorithm>
#include <cctype>

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Tween.h"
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
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataGameObj.h"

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

void GameScene::CheckRemoveTarget4(CandyObj& candy) {
  const LevelManage& level = LevelManage::Instance();
  if (level.iLevelType != 4 || candy.key != target.key || candy.row >= level.iDownCollectIndex) return;
  if (GameManage* board = GameManage::Instance()) board->bCheckCreateTarget = true;
  const int row = level.iDownCollectIndex - 1;
  const int col = candy.col;
  EffectManage* fx = EffectManage::Instance();
  if (fx) fx->PlayJamLianyi(row, col);
  ++iTargetMoveNum;
  ++iTargetNum;
  Timer::DelayCallBack(0.7f, TimerCallBack(*this, [row, col] {
                         if (EffectManage* e = EffectManage::Instance()) e->PlayJamBaodian(row, col);
                       }));
  if (engine::SpriteRenderer* sprite = candy.candySprite.get())
    engine::TweenScale(sprite->transform(), engine::Vec3{0, 0, 0}, 0.01);
  candy.SetState(CandyState::WaitRemove, false);
  candy.WaitRemove(true, candy.candyType, 0.5f, false);
}

void GameScene::RemoveTarget3(int /*row*/, int /*col*/, CandyObj& /*candy*/) {
  if (LevelManage::Instance().iLevelType != 3) return;
  ++iTargetNum;
}

void GameScene::RemoveTarget2(int /*row*/, int /*col*/, CollectObj& /*obj*/, std::shared_ptr<engine::Sprite> picture,
                              engine::Vec3 boardPosition) {
  if (LevelManage::Instance().iLevelType != 2) return;
  collectFlyPicture = std::move(picture);
  collectFlyFrom = boardPosition;
  ++iTargetNum;
}
namespace {

// Level types whose target is a count of pieces reaching the level's target value.
bool CountsTarget(int levelType) { return (levelType >= 4 && levelType <= 8) || levelType == 11; }

}  // namespace

void GameScene::InitGameUI() {
  TraceNeighbourCall("GameScene::InitGameUI");
  const LevelManage& level = LevelManage::Instance();
  target = level.target;
  iTargetNum = 0;
  iTargetMoveNum = 0;
  iTargetMaxCount = CountsTarget(level.iLevelType) ? level.target.value : 0;
  if (GameManage* board = GameManage::Instance(); board && CountsTarget(level.iLevelType))
    board->sCreateTargetKey = level.target.key;
  iMoveNum = level.iMove;
  if (CandyGameManage* loop = CandyGameManage::InstanceManage()) loop->InitEnd();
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

bool GameScene::GetGameWinByChange() {
  return CountsTarget(LevelManage::Instance().iLevelType) && iTargetMaxCount > 0 && iTargetNum >= iTargetMaxCount;
}

void GameScene::RefreshTarget1(bool /*isInit*/) { TraceNeighbourCall("GameScene::RefreshTarget1"); }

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

namespace {

std::string IconOf(const std::string& key) {
  return DataGameObj::Instance().GetContentByKeyAndType(key, GameObjType::s_ResName2);
}

}  // namespace

void GameScene::CountTarget(const std::string& icon) {
  if (GameManage* board = GameManage::Instance()) board->bCheckCreateTarget = true;
  ++iTargetNum;
  ++iTargetMoveNum;
  if (iTargetNum >= iTargetMaxCount) CandyChange::bLockChange() = true;
  targetIcons.push_back(icon);
}

void GameScene::CheckRemoveTarget5(CandyObj& candy) {
  if (LevelManage::Instance().iLevelType != 5 || candy.key != target.key) return;
  AudioPlayManager::PlaySFX2D("obj_animal_out");
  CountTarget(IconOf(candy.key));
}

void GameScene::RemoveTarget6(engine::GameObject& strawberry) {
  if (LevelManage::Instance().iLevelType != 6) return;
  AudioPlayManager::PlaySFX2D("obj_cherry_out");
  strawberry.engine().Destroy(strawberry);
  CountTarget(IconOf("CM"));
}

void GameScene::CheckRemoveTarget7(CandyObj& candy) {
  // Only a fish-box level counts fish.
  if (LevelManage::Instance().iLevelType != 7) return;
  AudioPlayManager::PlaySFX2D("obj_fish_out");
  CountTarget(IconOf(candy.key));
}

void GameScene::CheckRemoveTarget8(CandyObj& candy) {
  if (LevelManage::Instance().iLevelType != 8 || iTargetNum >= iTargetMaxCount) return;
  AudioPlayManager::PlaySFX2D("obj_bread_out", true);
  CountTarget(IconOf(candy.key));
}

void GameScene::CheckRemoveTarget11(CandyObj& /*candy*/) {
  if (LevelManage::Instance().iLevelType != 11 || iTargetNum >= iTargetMaxCount) return;
  AudioPlayManager::PlaySFX2D("target_fly", true);
  std::string name = target.key;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
  CountTarget(std::string(CandyObj::kSpriteFolder) + name);
}

int GameScene::GetTarget7Num() const { return target.value - iTargetNum - iTargetMoveNum; }

void GameScene::CameraShaker(float magnitude, float roughness, float fadeOutTime) {
  if (isWin) return;
  if (engine::CameraShake* shaker = engine::CameraShake::Find("Main Camera"))
    shaker->ShakeOnce(magnitude, roughness, 0, fadeOutTime);
}
