#pragma once
// Gravity after removals: every candy that can move falls straight down, through fall-through holes and,
// when nothing can still reach a cell from above, diagonally into it; each column is refilled from its entry
// cell; candies in a portal's out-cell column sink into it and come out at its in-cell. A move is decided on
// the grid at once (the candy is registered at its target before its fall starts), so the next pass already
// sees the settled grid. Cells are (row, col) pairs held in Vec2 (x the row, y the column), as the fall
// animation takes them.

#include <optional>
#include <vector>

#include "engine/Object.h"
#include "engine/Sequence.h"
#include "engine/Types.h"
#include "game/board/PathGrid.h"
#include "game/framework/core/Singleton.h"

class DropManage : public Singleton<DropManage> {
 public:
  // The path of the fall being decided, its first entry the starting cell. Made by the first pass of a level.
  std::optional<std::vector<engine::Vec2>> fallingIfmList;
  // New candies the current refill of each column has made; one entry per column of the level.
  std::optional<std::vector<int>> preFillObjects;
  // Fall-through holes collected while looking below a blocked cell.
  std::vector<engine::Vec2> fallingIfmList2;
  engine::Vec2 preFallingToPos{-1, -1};
  // Board positions of the path handed to the fall animation.
  std::vector<engine::Vec3> path;
  // Candies the current portal transfer has moved.
  int index = 0;
  // Stack of the upward path search.
  std::vector<PathGrid> findPathList;

  // One gravity pass over the whole board (none in free-swap mode).
  void FallingObject();
  // The fall of the candy in the cell, then of every candy above it, then the column's refill.
  void ObjectFalling(int row, int col);
  // Where a candy starting at the cell ends; the cells it passes are appended to fallingIfmList.
  engine::Vec2 decideFallingIndex(int row, int col);
  // Refills one column from its entry cell.
  void CreatObjectFillEmpty(int col);
  // New candies entering at the cell, one per free cell, until the entry is taken.
  void creatObjectFill(int row, int col);
  // Portal transfer into the in-cell.
  void ChuansongFalling(int row, int col);

  // The cell holds a movable candy.
  bool isCanFall(int row, int col) const;
  // The cell is open (a floor that is no hole) and holds no candy.
  bool isCanBeFall(int row, int col) const;
  // Something can still come into the cell from above, so a diagonal slide into it must wait.
  bool ifHavaObjectCanVerticalfallInto(int row, int col);
  bool CheckTopDown(int row, int col) const;
  // From the cell up to the top row: no candy that cannot drop and no floor that lets nothing fall.
  static bool FindUp(int row, int col);
  bool CheckChuansongDrop(int row, int col) const;
  // The cell is a portal's in-cell and that portal can deliver a candy. A portal in a ring delivers nothing.
  bool CheckChuanSong(int row, int col) const;
  // The in-cell's portal feeds itself: from each out-cell up to the first closed floor, the chain of portals
  // comes back to it. Its candies would go round for ever, so such a portal neither feeds nor transfers.
  bool InPortalRing(int row, int col) const;
  bool FindPath(int row, int col);

  void resetFalling();
  // Waits time seconds (a negative time ends on the next frame), then shows obj.
  static engine::Sequence PlayShow(float time, engine::Handle<engine::GameObject> obj);
  // Drops the per-level lists, so the next level makes them for its own width.
  void ExitGame();

 private:
  bool CheckChuanSong(int row, int col, std::vector<engine::Vec2>& visited) const;
  // The positions of the path cells, appended to `path`.
  void AppendPathPositions();
};
