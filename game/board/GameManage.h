#pragma once
// The board of the level scene. Only what the scene change needs is here so far: the current board
// (Instance) and ExitGame, which the transition calls before the level scene is left.

#include "engine/Object.h"

class GameManage : public engine::Component {
 public:
  // The board of the level scene being shown; null while there is none.
  static GameManage* Instance();

  // Leaving the level: the turn loop stores its task counters, then every pooled board object goes back to its
  // pool (nothing is pooled until the board's layers exist).
  void ExitGame();

  // Hook: the turn loop stores its task counters.
  virtual void SaveTask() {}

  // Creation hook: this is the board.
  void OnCreate() override;
  bool WantsUpdate() const override { return false; }
};
