#include "game/board_rules/Layers.h"

#include "engine/Engine.h"
#include "game/board/Candy.h"
#include "game/board/GameManage.h"
#include "game/board_rules/Floor.h"

bool TopManage::CheckObjMatch(int row, int col) {
  GameManage* board = GameManage::Instance();
  Top* top = board ? board->GetTop(row, col) : nullptr;
  return !top || top->isDownMatch();
}

bool DropManage::FindUp(int row, int col) {
  GameManage* board = GameManage::Instance();
  if (!board) return true;
  for (int r = row; r < DataManage::Instance().GribHeight; ++r) {
    if (Candy* candy = board->GetCandy(r, col); candy && !candy->IsCanDrop()) return false;
    if (Floor* floor = board->GetFloor(r, col); floor && !floor->isCanBeFall()) return false;
  }
  return true;
}

void RegisterLayerTemplates(engine::Assets& assets) {
  if (assets.HasTemplate(GameManage::kDownCollectObj)) return;
  assets.RegisterTemplate(GameManage::kDownCollectObj,
                          [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
                            engine::GameObject& obj = eng.CreateObject("DownCollectObj", parent);
                            obj.AddComponent<DownCollect>();
                            return obj;
                          });
}
