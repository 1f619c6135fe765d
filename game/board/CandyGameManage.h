#pragma once
// The turn loop of a level: on its first frame it chooses and builds the level, takes a life and opens the
// HUD; then, every frame, it runs the board's phases in a fixed order (busy gate, settings and booster
// gates, swap input, match detection, gravity at most every 0.02 s, shaken specials, the at-rest checks and
// the end of a move). It fills the board hooks through which shared board code reaches the level scene, the
// tutorial and the player state. Takes GameManage's place on the level scene.

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/board/BoardTypes.h"
#include "game/board/GameManage.h"

class CandyGameManage : public GameManage {
 public:
  // The current turn loop, or null.
  static CandyGameManage* InstanceManage();
  // Told the reason when the level cannot be loaded (the game's log is off in release runs). Belongs to the
  // current engine.
  static std::function<void(const std::string& error)>& OnLevelLoadError();

  bool isInitGame = false;
  double stalemateTime = 0;
  double tipTime = 0;
  bool isGameStalemate = false;
  double delayFallTime = std::numeric_limits<double>::lowest();
  engine::Handle<Candy> tempCandy;
  bool checkStalemate = false;
  bool isNone = true;
  std::vector<std::vector<Candy*>> canRemoveCandy;
  int removeTypeByCC = 1;
  float skillDelayTime = 2;
  float boomTime2 = 0.12f;
  engine::Vec2 move1, move2, pos1, pos2;

  // The level intro is over: the loop starts.
  void InitEnd();
  // The per-frame step (also run once directly by the tutorial's wait for a settled board).
  void UpdateStep();
  // Dead-board check and hint: not built yet.
  virtual void CheckStalemate();
  virtual void CheckTip();

  // --- board hooks ---
  void InitGuidData() override;
  bool GridCanMove(int row, int col) override;
  void GuideCandyChange() override;
  void AddScore() override;
  int GetTarget7() override;
  std::string GetObjFunctionByKey(const std::string& key) override;
  bool GetSutong() override;
  void CandyChangeComplete(bool skillChange, engine::Vec2 pos) override;
  void CandyChangeFailure() override;
  void ResetTipTime() override;
  void SaveTask() override {}
  std::string GetYuliuKey(int col) override;
  void RefreshMove() override;
  bool GetGameWinByChange() override;
  void RefreshTarget1() override;

  // --- pairs of specials (the swap's resolution calls them; candy1 is the dragged piece, in its new cell) ---
  void RemoveC(Candy* candy1, Candy* candy2) override;
  void RemoveCC(Candy* candy1, Candy* candy2) override;
  void RemoveHV(Candy* candy1, Candy* candy2) override;
  void Remove3HV(Candy* candy1, Candy* candy2) override;
  void Remove3H(Candy* candy1, Candy* candy2) override;
  void Remove3V(Candy* candy1, Candy* candy2) override;
  void RemoveFT(Candy* candy1, Candy* candy2) override;
  void RemoveTT(Candy* candy1, Candy* candy2) override;
  void RemoveFF(Candy* candy1, Candy* candy2) override;
  // The meeting point pos1 (candy1's cell) and the draw-back points move1 and move2.
  void SetMovePos(Candy& candy1, Candy& candy2);
  // The meeting point of two colour bombs, half-way, and the pair's direction code (candy2 from candy1).
  void SetMovePosCenter(Candy& candy1, Candy& candy2);
  // The piece over every other, shown regardless of the board mask.
  void SetSortingOrder(Candy& candy);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  bool WantsUpdate() const override { return true; }

 private:
  // Chooses the level and builds it; false when it cannot be loaded.
  bool StartLevel();
  void LeaveAfterLoadError();
  // The merge of the seven shared-sequence pairs.
  void Merge(Candy& candy1, Candy& candy2, SkillType combination);
  bool backToMap_ = false;  // the level could not be loaded; the map is asked for once the cover allows
};
