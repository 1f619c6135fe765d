// The least forms of the level tutorial that the board reaches; each reports its call.

#include "game/board_rules/NeighbourTrace.h"
#include "game/level/GameGuideManage.h"
#include "game/level/GameScene.h"

void GameGuideManage::InitGuidData() { TraceNeighbourCall("GameGuideManage::InitGuidData"); }
// No level has tutorial steps yet: the level's props start at once.
void GameGuideManage::InitGuid() {
  TraceNeighbourCall("GameGuideManage::InitGuid");
  if (GameScene* scene = GameScene::Instance()) scene->InitProp();
}
bool GameGuideManage::GridCanMove(int /*row*/, int /*col*/) { return true; }
void GameGuideManage::CandyChange() { TraceNeighbourCall("GameGuideManage::CandyChange"); }
bool GameGuideManage::UseProp(int /*propIndex*/) { return true; }
bool GameGuideManage::UseProp2(int /*row*/, int /*col*/) { return true; }
void GameGuideManage::PropEnd() { TraceNeighbourCall("GameGuideManage::PropEnd"); }
