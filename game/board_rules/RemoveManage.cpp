#include "game/board_rules/RemoveManage.h"

#include "game/board/Candy.h"
#include "game/board/GameManage.h"
#include "game/board_rules/NeighbourTrace.h"

void RemoveManage::CheckRemove() { TraceNeighbourCall("RemoveManage::CheckRemove"); }

void RemoveManage::ChckShakeRemove() { TraceNeighbourCall("RemoveManage::ChckShakeRemove"); }

void RemoveManage::checkStrawberryLock() { TraceNeighbourCall("RemoveManage::checkStrawberryLock"); }

void RemoveManage::CheckObj(Candy& /*candy*/, bool /*isSkill*/) { TraceNeighbourCall("RemoveManage::CheckObj"); }

bool RemoveManage::CheckF(Candy& candy) {
  GameManage* board = GameManage::Instance();
  if (!board || candy.candyType > 5 || !candy.isCanMatchRemove()) return false;
  auto same = [&](int r, int c) {
    Candy* other = board->GetCandy(r, c);
    return other && other != &candy && other->candyType == candy.candyType && other->GetIsNone() &&
           other->isCanMatchRemove();
  };
  for (int dr : {-1, 1})
    for (int dc : {-1, 1})
      if (same(candy.row + dr, candy.col) && same(candy.row, candy.col + dc) && same(candy.row + dr, candy.col + dc))
        return true;
  return false;
}
