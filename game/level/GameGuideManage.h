#pragma once
// The level tutorial, as far as the board reaches it. No level has tutorial steps yet: no step runs, every
// cell may be swapped and the level's props start when the tutorial would.

#include "game/framework/core/Singleton.h"

class GameGuideManage : public Singleton<GameGuideManage> {
 public:
  bool isGuide = false;  // a tutorial step is running
  // Loads the selected level's tutorial steps.
  void InitGuidData();
  // Starts the tutorial at its first step, or the level's props without one.
  void InitGuid();
  bool GridCanMove(int row, int col);
  // A guided swap was made.
  void CandyChange();
  bool IsGuide() const { return isGuide; }
  // Whether a tap on in-level booster button 4, 5 or 6 may select it.
  bool UseProp(int propIndex);
  // Whether the selected booster may act on this cell.
  bool UseProp2(int row, int col);
  // A single-cell, row or column booster starts acting on a cell.
  void PropEnd();
  // Whether the settings button may open its menu: exactly when no tutorial runs.
  bool UseStting() const { return !isGuide; }
};
