#include "game/board/PathGrid.h"

#include "game/board/Candy.h"
#include "game/board/GameManage.h"
#include "game/board_rules/DropManage.h"
#include "game/board_rules/Floor.h"
#include "game/framework/tables/DataManage.h"

PathGrid::PathGrid(int r, int c) : row(r), col(c) {
  if (DropManage::FindUp(row, col) || row == DataManage::Instance().GribHeight - 1) {
    findEnd = true;
    return;
  }
  GameManage* board = GameManage::Instance();
  if (!board) return;
  auto canDrop = [board](int r2, int c2) {
    Candy* candy = board->GetCandy(r2, c2);
    return candy && candy->IsCanDrop();
  };
  auto falls = [board](int r2, int c2) {
    Floor* floor = board->GetFloor(r2, c2);
    return floor && floor->isCanBeFall();
  };
  if (Floor* above = board->GetFloor(row + 1, col)) {
    if (!above->isCanBeFall()) {
      up = false;
      leftup = falls(row + 1, col - 1) && canDrop(row + 1, col - 1);
      rightup = falls(row + 1, col + 1) && canDrop(row + 1, col + 1);
    } else {
      up = canDrop(row + 1, col);
      leftup = rightup = false;
    }
  }
  if (Candy* here = board->GetCandy(row, col)) {
    if (here->IsCanDrop())
      findEnd = true;
    else
      up = leftup = rightup = false;
  }
}
