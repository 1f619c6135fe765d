#pragma once
// The level tutorial's step machine. A level's guide file lists its steps; each step shows the overlay's
// panel (most also cover the board and highlight cells) and waits for one action: the guided swap, the
// panel's continue button, one booster button, or the selected booster on a marked cell. While a step is
// current the board takes only that action; the level's start proper (GameScene::InitProp) runs after the
// last step, or at once without a guide. Nothing is stored: every attempt plays the whole guide again.

#include <string>
#include <vector>

#include "engine/Sequence.h"
#include "game/framework/core/Singleton.h"
#include "game/level/GuideData.h"

namespace engine {
class GameObject;
}

class GameGuideManage : public Singleton<GameGuideManage> {
 public:
  static constexpr int kRaisedOrder = 46;  // a canvas the step points at
  static constexpr int kNormalOrder = 21;

  bool isGuide = true;  // a guide is running (set from InitGuid with a guide until it ends)
  std::vector<GuideData> guideList;
  int iGuidCount = 0;           // "GuideCount" of the current file, 0 without one
  int iStep = 1;                // the current step, counted from 1
  bool checkNextGuide = false;  // a guided swap was made; waiting for the board to settle

  // While the board is set up, the level file read: loads the selected level's guide; iStep 1.
  void InitGuidData();
  // Reads "Guid_<level>": a file that does not parse or lacks what a step needs is logged and gives no guide.
  void InitData(int level);
  // The level start is complete: the first step, or without a guide the level's start proper.
  void InitGuid();
  // Shows the next step, or ends the guide.
  void NextStep();
  // A step is current (false from InitGuidData until InitGuid, and once the guide has ended).
  bool IsGuide() const { return Current() != nullptr; }
  // Whether the piece in this cell may take part in a swap.
  bool GridCanMove(int row, int col);
  // A valid swap was made and counted as a move.
  void CandyChange();
  // The settle wait after a guided swap, owned by the level scene.
  engine::Sequence CheckNextLevel();
  // First thing on a tap on in-level booster button 4, 5 or 6: false refuses the tap.
  bool UseProp(int propIndex);
  // The selected booster is about to act on this cell: false refuses the cell.
  bool UseProp2(int row, int col);
  // A single-cell, row or column booster starts acting on a cell.
  void PropEnd();
  // Whether the settings button may open its menu: exactly when no step is current.
  bool UseStting() const { return Current() == nullptr; }

  // The current step, or null (no guide, not started yet, or ended).
  const GuideData* Current() const;
  // The booster button (4, 5 or 6) of the level scene, or null.
  static engine::GameObject* PropButton(int propIndex);
  // The guide file's asset path and developer-folder file for a level.
  static std::string AssetPath(int level) { return "Data/Guide/Guid_" + std::to_string(level); }

 private:
  void ShowStep(const GuideData& step);
  static void SetCanvasOrder(engine::GameObject* obj, int order);
  static void ShowGuideMask(bool show);
  static void StartLevel();
  bool pending_ = false;  // loaded for the coming level, not started yet
};
