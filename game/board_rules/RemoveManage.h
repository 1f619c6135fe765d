#pragma once
// Match detection and the removal bookkeeping of the board: which candies a match removes, which special it
// makes and on which candy, the per-frame removal pass that starts the marked removals and scores them, the
// second firing of shaken specials, and the release of the strawberry locks. It never removes a candy itself:
// it marks candies and calls their WaitRemove.

#include <vector>

#include "game/board/BoardTypes.h"
#include "game/framework/core/Singleton.h"

class Candy;
class GameManage;
class Top;

class RemoveManage : public Singleton<RemoveManage> {
 public:
  // Working state of one check; the lists keep their storage between checks.
  Candy* tempCandy = nullptr;  // during a match check: the candy that will carry the new special
  std::vector<Candy*> candyList;
  std::vector<Candy*> candylist1;
  SkillType checkSkill = SkillType::None;
  std::vector<Candy*> checkTempList;
  std::vector<Candy*> rowList;
  std::vector<Candy*> colList;
  Top* tempTop = nullptr;
  bool isCheck = false;

  void CheckObj(Candy& mCanady, bool automatic);
  // The match check of one candy: with automatic, its whole connected group of idle same-colour candies.
  void CheckCreateSkillAndRemove(Candy& candy, bool automatic);
  // The same-colour idle neighbours, up, down, left, right, in candylist1.
  const std::vector<Candy*>& GetCandyRound(Candy& candy);
  // The candy that carries a new special decided by `candy`.
  Candy* GetSkillCandy(Candy& candy);
  // Whether the piece closes a 2x2 square of idle pieces of its colour that may match.
  bool CheckF(Candy& candy);
  // Whether the removal pass's scan can find a match on this board (see RemoveManage.cpp).
  bool AnyMatchToCheck(GameManage& board);
  // Whether the cell's under-layer spreads jam.
  bool AffectD(Candy& candy);

  // The removal pass of the frame.
  void CheckRemove();
  void SetLockFlase();
  // The win sequence's pass: starts the marked removals without a step or score.
  void WinCheckRemove();
  // Fires the shaken specials once the board is still, at the second still pass.
  void ChckShakeRemove();
  void ShakeRemove();
  // Releases the strawberry locks once nothing on the board is being removed.
  void checkStrawberryLock();

 private:
  // The pieces of a whole-board scan (AnyMatchToCheck, checkStrawberryLock), kept between the scans of every
  // frame; neither scan calls the other.
  std::vector<Candy*> scanCells_;
  // The square block of x (rowList and colList hold its runs).
  void SquareBlock();
  void Choose(const std::vector<Candy*>& list, Candy& x);
};
