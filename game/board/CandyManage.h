#pragma once
// Places a level's pieces at its start so that no random candy begins inside a line of three or a 2x2
// square, creates every piece from the pool, chooses the key of every new random candy, and passes the hit
// of a removed piece on to its four neighbours.

#include <functional>
#include <string>
#include <vector>

#include "game/board/BoardTypes.h"
#include "game/framework/core/Singleton.h"
#include "game/framework/pool/PoolObject.h"

class Candy;

class CandyManage : public Singleton<CandyManage> {
 public:
  engine::Handle<PoolObject> ObjTmp;
  int iCandyNum = 0;
  std::vector<std::string> candykey;
  float xMoveDistance = 0;
  float yMoveDistance = 0;
  int _keyValue = 0;
  int _iCount = 0;
  int _index = 0;
  std::vector<LevelObject> gemSpawnChance;
  std::vector<std::string> outKey;
  int noFishBox = 0;
  engine::Handle<Candy> tmpCandy;
  std::vector<Candy*> candylist1;  // valid until the next GetCandyRound

  // Where the spawn choice takes its numbers, [min, max); the engine's shared generator when empty.
  std::function<int(int, int)> randomRange;

  void InitCandy();
  Candy& CandyInstantiate(int row, int col, const std::string& key, bool setPostion, bool isSetCandy);
  // candyKey: keys to leave out (may be null); row and col are -1 when the draw is not for a cell.
  std::string GetRandomCandy(const std::vector<std::string>* candyKey, int row, int col);
  void Refresh();
  void CheckRemoveGround(int row, int col, SkillType skillType, int byCandyType);
  const std::vector<Candy*>& GetCandyRound(Candy& candy);

  // The key that would complete a pattern at (row, col), or empty.
  std::string GetLeft(int row, int col) const;
  std::string GetRight(int row, int col) const;
  std::string GetUp(int row, int col) const;
  std::string GetDown(int row, int col) const;
  std::string GetLeftUP(int row, int col) const;
  std::string GetRightUP(int row, int col) const;
  std::string GetLeftDown(int row, int col) const;
  std::string GetRightDown(int row, int col) const;
  std::string GetLeftRight(int row, int col) const;
  std::string GetUpDown(int row, int col) const;

  // The time unit of a swap: 0.02 s plus the cell pitch times the move-time factor.
  static float GetOneTime();
  static Candy* GetObjByRowCol(int row, int col, OrientationType type);
  static Candy* GetObjByOrientation(const Candy& candy, OrientationType type);
  std::string GetRandomCandy2() const;

  // --- the swap gesture ---
  // The piece whose 2-D collider holds the screen point (pixels, origin bottom-left) seen through the main
  // camera, or null.
  static Candy* CandyTouchChecker(engine::Vec3 screenPoint);
  // The neighbour in the drag's main direction once it passes 40 px, or null; keeps the drag distances.
  Candy* GetChangeObj(const Candy& candy, engine::Vec2 start, engine::Vec2 now);
  // Whether the two pieces' cells are at most one apart.
  static bool DistanceChecker(const engine::GameObject& obj1, const engine::GameObject& obj2);
  // The two pieces trade cells in the grid at once; both lose their selection.
  static void SwapCandyPosition(Candy& candy1, Candy& candy2);
  // Whether a colour piece stands in a line of three or closes a 2x2 square of its colour.
  static bool CheckCanRemvoe(Candy& obj1);

  // Re-rolls of one start-fill cell before it settles for the best key it has.
  static int RerollCap(size_t spawnKeys) { return static_cast<int>(2 * spawnKeys) + 4; }
  // Start-fill cells where no spawn key fits, so that the cell starts in a pattern (the bot reads it: the log is
  // off in release runs).
  int rerollCapHits = 0;

 private:
  int RandomInt(int min, int max);
  std::string KeyAt(int row, int col) const;
  std::string Same(std::initializer_list<std::pair<int, int>> cells) const;
  // Whether the piece is in a line of three or a 2x2 square of its type (the start fill's re-roll test); with
  // settledOnly, a pattern that holds a random cell the pass reaches later does not count.
  static bool InPattern(Candy& candy, bool settledOnly = false);
  void Reroll(Candy& candy);
};
