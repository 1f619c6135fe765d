#pragma once
// The turn loop of a level: on its first frame it chooses and builds the level, takes a life and opens the
// HUD; then, every frame, it runs the board's phases in a fixed order (busy gate, settings and booster
// gates, swap input, match detection, gravity at most every 0.02 s, shaken specials, the at-rest checks and
// the end of a move); at rest, the move search, the hint and the reshuffle of a dead board. Once the level is
// lost it takes no input, hint or reshuffle, but lets what is under way come to rest. It fills the board
// hooks through which shared board code reaches the level scene, the tutorial and the player state.
// Takes GameManage's place on the level scene.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "game/board/BoardTypes.h"
#include "game/board/GameManage.h"

namespace engine {
class Sequence;
class Random;
}  // namespace engine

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
  // The moves of the last search, in the order found: [neighbour, piece] for a pair, [move1, move2, piece,
  // partner] for a line, [move1, move2, piece, partner1, partner2] for a square. Read it right after a search:
  // the board may change the next frame.
  std::vector<std::vector<Candy*>> canRemoveCandy;
  int removeTypeByCC = 1;
  float skillDelayTime = 2;
  float boomTime2 = 0.12f;
  engine::Vec2 move1, move2, pos1, pos2;

  // The level intro is over: the loop starts.
  void InitEnd();
  // The per-frame step (also run once directly by the tutorial's wait for a settled board).
  void UpdateStep();
  // --- move search, hint and reshuffle ---
  // Deals of one reshuffle before it settles for what it has: a board with no arrangement that has a move
  // and no ready match would otherwise be dealt again every 0.02 s for ever. The first kPlainStalemateDeals
  // are uniform; on a large board of few colours nearly every uniform deal holds a ready match, so the rest
  // deal each cell a piece that completes no line or square with the cells dealt before it.
  static constexpr int kPlainStalemateDeals = 50;
  static constexpr int kMaxStalemateDeals = 100;

  // The reshuffle's pieces, their cells (x row, y col) and whether no arrangement is accepted yet.
  std::vector<engine::Handle<Candy>> moveCandy, moveCandy2;
  std::vector<engine::Vec2> movePos;
  bool stalemate = false;
  // Reshuffles that reached kMaxStalemateDeals, and of those the ones that found no arrangement with a
  // move (the board then waits for a piece to be removed before it reshuffles again). Headless play reads
  // them: the log is off in release runs.
  int stalemateCapHits = 0;
  int stalemateCapNoMove = 0;
  // Reshuffles started, and specials made by matches (the level-start bonus and presets not counted): the
  // bot's measures.
  int stalemateCount = 0;
  int skillsMade = 0;

  // The move search: fills canRemoveCandy; false for a dead board (no move and more than 7 movable colour
  // pieces).
  bool ChekRemoveCandy();
  void CheckSkillC(Candy* candy);
  void CheckSkill(Candy* candy);
  void CandyCanRemove(Candy* candy);
  void CheckChangeMatch(Candy* move1, Candy* move2, Candy* candy1, Candy* candy2);
  void CheckChangeMatchF(Candy* move1, Candy* move2, Candy* candy1, Candy* candy2, Candy* candy3);
  // The piece stands in a ready match of its colour.
  bool IsMatch3(Candy* candy);
  // The at-rest checks: the dead-board check at most once a second, the hint at most once every 5 s.
  virtual void CheckStalemate();
  virtual void CheckTip();
  engine::Sequence GameStalemate();
  engine::Sequence GameStalemateEnd(float time);
  // A reshuffle that found no arrangement with a move waits for this before another may start.
  bool StalemateBlocked() const { return !stalemateBlock_.empty(); }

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
  // A cell of the board that holds no piece (a removal left it for the next fall pass, or no fall reaches it).
  bool HasHoleToFill() const;
  // Chooses the level and builds it; false when it cannot be loaded.
  bool StartLevel();
  void LeaveAfterLoadError();
  // The merge of the seven shared-sequence pairs.
  void Merge(Candy& candy1, Candy& candy2, SkillType combination);
  bool backToMap_ = false;  // the level could not be loaded; the map is asked for once the cover allows

  // The pieces on the board when a reshuffle gave up without a move; the block lifts once one of them has
  // left the board.
  struct PieceUse {
    engine::Handle<Candy> piece;
    engine::Handle<PoolObject> pool;
    uint64_t use = 0;
    bool pooled = false;
  };
  std::vector<PieceUse> stalemateBlock_;
  bool APieceLeftSinceBlock() const;
  // One deal of moveCandy over movePos into moveCandy2, uniform or avoiding ready matches where it can.
  void DealStalemate(engine::Random& random, bool avoidMatches);

  // The board as the running search reads it: the grid's pieces and, worked out on first use, whether a
  // cell's piece can move and whether the cell lets its piece match. The board does not change during a
  // search; outside one the pattern tests read the board itself.
  struct SearchCell {
    Candy* piece = nullptr;
    int8_t movable = -1;
    int8_t matchable = -1;
  };
  std::vector<SearchCell> search_;
  bool searching_ = false;
  // The lists of the last search's moves, kept for the next one.
  std::vector<std::vector<Candy*>> spareMoves_;
  SearchCell* Searched(const Candy& candy);
  Candy* SearchCandy(int row, int col);
  bool Movable(Candy& candy);
  bool Matchable(Candy& candy);
  void Record(std::initializer_list<Candy*> move);
};
