#pragma once
// One cell of the drop-path search: whether a falling piece can reach it from above, above-left or
// above-right, and whether the search may stop here.

class PathGrid {
 public:
  PathGrid(int row, int col);

  int row = 0;
  int col = 0;
  bool up = false;
  bool leftup = false;
  bool rightup = false;
  bool findEnd = false;
};
