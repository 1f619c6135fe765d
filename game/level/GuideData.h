#pragma once
// One step of a level's tutorial, as its guide file gives it.

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/JsonFwd.h"
#include "engine/Types.h"

// A guide file that cannot be used: the message names the step and the key.
class GuideFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GuideData {
 public:
  int guideType = 1;
  bool showPanel = true;  // kept with the step; the panel shows for every step
  std::string panelText;
  engine::Vec2 panelPos{0, 0};
  // Cell texts [row][col], row 0 the bottom row like the board; only swap, booster-cell and info steps
  // (types 1, 6, 7) read them. "0" is a plain cell, anything else a marked one.
  std::vector<std::vector<std::string>> candyObj;

  // Fills the step from the member "Step<step>" of the document's "GuideList" on a board of height x
  // width. Throws GuideFileError when a key the step needs is missing, an integer does not read as one, or
  // "GuideCandy" has fewer than height rows of width cells (the file's first row is the top board row).
  void InitGuide(int step, const engine::Json& doc, int height, int width);
  // The same on the board being played (DataManage's GribHeight x GribWidth).
  void InitGuide(int step, const engine::Json& doc);

  // The cell's text; empty outside the grid.
  const std::string& Cell(int row, int col) const;
  // Whether the step reads its "GuideCandy".
  static bool HasCells(int type) { return type == 1 || type == 6 || type == 7; }
  // A value's decimal text read as an integer: a JSON number or a string of digits alike.
  static int ReadInt(const engine::Json& value, const std::string& where);
};
