#pragma once
// Match detection and the removal bookkeeping of the board, as far as the swap and the turn loop reach it.
// Match detection, removal and the firing of shaken specials place nothing yet; the 2x2 test is complete.

#include "game/framework/core/Singleton.h"

class Candy;

class RemoveManage : public Singleton<RemoveManage> {
 public:
  // Match detection and removal of the frame.
  void CheckRemove();
  // Fires the specials that were hit and shaken, once the board is at rest.
  void ChckShakeRemove();
  // Releases the strawberry locks.
  void checkStrawberryLock();
  // Finds the match through the piece, places the new special and marks the matched pieces for removal.
  void CheckObj(Candy& candy, bool isSkill);
  // Whether the piece closes a 2x2 square of idle pieces of its colour that may match.
  bool CheckF(Candy& candy);
};
