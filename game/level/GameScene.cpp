#include "game/level/GameScene.h"

#include "engine/Render.h"
#include "engine/Tween.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/GameObjectManager.h"

namespace {

struct GameSceneStatics {
  bool lastGameNewWin = false;
};

}  // namespace

GameScene* GameScene::Instance() { return StaticInstance<GameScene>::Get(); }

bool& GameScene::m_bLastGameNewWin() { return EngineLocal<GameSceneStatics>().lastGameNewWin; }

void GameScene::OnCreate() { StaticInstance<GameScene>::Set(this); }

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
