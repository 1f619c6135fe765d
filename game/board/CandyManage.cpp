/*
 * Fills the board with pieces and answers questions about them for spawning, touch input and
 * removal. InitCandy places the level's fixed pieces, then random ones, then re-rolls the random
 * cells that complete a pattern. New keys come from GetRandomCandy, a weighted pick that can leave
 * out keys already tried or keys that would match the neighbours. Pieces are taken from the pool
 * and looked up again through the GameManage board, which must exist before anything is placed.
 * The member lists used on the way are scratch space that later calls overwrite, and rows count
 * upwards.
 */
#include "game/board/CandyManage.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "game/board/Candy.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/Floor.h"
#include "game/board_rules/RemoveManage.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/tables/DataManage.h"

namespace {

// Turns a missing board into an exception, whereas KeyAt and GetObjByRowCol treat it as an empty
// cell.
GameManage& Board() {
  GameManage* board = GameManage::Instance();
  if (!board) throw std::logic_error("CandyManage: there is no board");
  return *board;
}

// There is no bounds check, and a negative index would turn into a huge size_t, so the cell has to
// be known to lie on the board, as CandyInstantiate ensures with OutOfBounds.
const std::string& ObjCode(int row, int col) {
  return LevelManage::Instance().obj[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

bool Contains(const std::vector<std::string>& list, const std::string& key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// "0" yields a special for key "G" alone; with another key, or with an unknown field, the piece
// stays plain.
SkillType PresetSkill(const std::string& key, const std::string& skill) {
  if (skill == "1") return SkillType::SkillH;
  if (skill == "2") return SkillType::SkillV;
  if (skill == "3") return SkillType::SkillT;
  if (skill == "4") return SkillType::SkillF;
  if (skill == "0" && key == "G") return SkillType::SkillC;
  return SkillType::None;
}

}  // namespace

// randomRange, when set, replaces the engine's generator. Callers count on max being excluded:
// RandomInt(0, 100) < 50 is then an even split, and the weighted pick always lands on a key.
int CandyManage::RandomInt(int min, int max) {
  if (randomRange) return randomRange(min, max);
  return engine::Current().random().Range(min, max);
}

void CandyManage::InitCandy() {
  const DataManage& size = DataManage::Instance();
  iCandyNum = 0;
  for (int r = 0; r < size.GribHeight; ++r) {
    for (int c = 0; c < size.GribWidth; ++c) {
      if (FloorManage::isNullGrid(r, c)) continue;
      // Counted before the "@" test, so the total covers every non-null cell, including one that
      // never receives a piece.
      ++iCandyNum;
      const std::string& code = ObjCode(r, c);
      const std::string key = LevelManage::GetObjKeyByID(code);
      if (key == "@") continue;
      Candy& candy = CandyInstantiate(r, c, key, true, true);
      const SkillType skill = PresetSkill(key, LevelManage::GetObjSkillByID(code));
      if (skill != SkillType::None) candy.ChangeToSkill(skill, false, true);
    }
  }
  // With -1 for row and column the pick ignores the neighbours. Patterns are left to the next
  // pass, which looks in all directions and therefore needs the whole board filled first.
  for (int r = 0; r < size.GribHeight; ++r)
    for (int c = 0; c < size.GribWidth; ++c)
      if (!FloorManage::isNullGrid(r, c) && FloorManage::isCreateCandy(r, c) &&
          LevelManage::GetObjKeyByID(ObjCode(r, c)) == "@")
        CandyInstantiate(r, c, GetRandomCandy(nullptr, -1, -1), true, true);
  // Only "@" cells re-roll, so a pattern made of the level's fixed pieces alone stays. The order,
  // by row and then by column, is the one that later() in InPattern assumes, so the two must
  // change together.
  for (int r = 0; r < size.GribHeight; ++r) {
    for (int c = 0; c < size.GribWidth; ++c) {
      if (FloorManage::isNullGrid(r, c) || LevelManage::GetObjKeyByID(ObjCode(r, c)) != "@") continue;
      if (Candy* candy = Board().GetCandy(r, c)) Reroll(*candy);
    }
  }
}

// Tests whether the piece is the middle of a line of three, the end of one, or a corner of a two
// by two square. With settledOnly, a pattern that still holds a cell to be re-rolled does not
// count.
bool CandyManage::InPattern(Candy& candy, bool settledOnly) {
  const bool plain = candy.candyType < 6;
  const int r = candy.row, c = candy.col;
  // A plain cell that the pass reaches later re-rolls out of any pattern it is in; a piece of another type
  // only tests the column through its middle, so that a later end cell might not see the line.
  const bool deferrable = settledOnly && plain;
  GameManage& board = Board();
  // Seen from (2, 3), the cells (2, 4) and (3, 0) are still to come if the level marks them "@",
  // while (2, 2) and (1, 5) have been passed.
  auto later = [&](int rr, int cc) {
    if (!deferrable || rr < r || (rr == r && cc <= c) || !board.GetCandy(rr, cc)) return false;
    return !FloorManage::isNullGrid(rr, cc) && LevelManage::GetObjKeyByID(ObjCode(rr, cc)) == "@";
  };
  // Only the upper cell is checked with later(), since the pass has already been through the row
  // below.
  if (candy.GetUpCandy(true, true) && candy.GetDownCandy(true, true) && !later(r + 1, c)) return true;
  if (!plain) return false;
  if (candy.GetLeftCandy(true, true) && candy.GetRightCandy(true, true) && !later(r, c + 1)) return true;
  auto sameIdle = [&](int rr, int cc) {
    Candy* other = board.GetCandy(rr, cc);
    return other && other->candyType == candy.candyType && other->GetIsNone();
  };
  // The piece as the end of a line: the next two cells in one direction must both match.
  for (auto [dr, dc] : {std::pair{1, 0}, {-1, 0}, {0, -1}, {0, 1}})
    if (sameIdle(r + dr, c + dc) && sameIdle(r + 2 * dr, c + 2 * dc) && !later(r + dr, c + dc) &&
        !later(r + 2 * dr, c + 2 * dc))
      return true;
  // Each diagonal step names one of the four squares that have this piece in a corner.
  for (auto [dr, dc] : {std::pair{1, -1}, {1, 1}, {-1, -1}, {-1, 1}})
    if (sameIdle(r + dr, c + dc) && sameIdle(r + dr, c) && sameIdle(r, c + dc) && !later(r + dr, c + dc) &&
        !later(r + dr, c) && !later(r, c + dc))
      return true;
  return false;
}

// Each key that completes a pattern goes into candykey and is left out of the next pick. With
// spawn keys A, B and C, where A and B both match, the list grows to A, then A and B, and the
// third key C ends the loop.
void CandyManage::Reroll(Candy& candy) {
  candykey.clear();
  const auto& spawn = LevelManage::Instance().gemSpawnChance;
  const int cap = RerollCap(spawn.size());
  for (int tries = 0; InPattern(candy); ++tries) {
    if (tries == cap) {
      // Every spawn key has been tried and completes a pattern here. Settle for the first key whose patterns
      // each hold a cell the pass has still to reach: that cell re-rolls out of them in its turn. Only a cell
      // where no key does starts in a pattern, and only that counts as a hit.
      const std::string last = candy.key;
      for (const LevelObject& o : spawn) {
        candy.ChangeTo(o.key);
        if (!InPattern(candy, true)) {
          engine::LogWarning("CandyManage::InitCandy(): re-roll cap at (" + std::to_string(candy.row) + ", " +
                             std::to_string(candy.col) + "), kept " + o.key);
          return;
        }
      }
      ++rerollCapHits;
      // The trials above left the piece on the last spawn key, so the key it had before them is
      // put back.
      candy.ChangeTo(last);
      engine::LogWarning("CandyManage::InitCandy(): re-roll cap at (" + std::to_string(candy.row) + ", " +
                         std::to_string(candy.col) + "), no key fits, kept " + last);
      return;
    }
    if (!Contains(candykey, candy.key)) candykey.push_back(candy.key);
    candy.ChangeTo(GetRandomCandy(&candykey, -1, -1));
  }
}

// A reused pool object may still sit where its last use left it, so a caller that passes
// setPostion as false has to place it. ObjTmp keeps pointing at the latest object taken.
Candy& CandyManage::CandyInstantiate(int row, int col, const std::string& key, bool setPostion, bool isSetCandy) {
  GameManage& board = Board();
  PoolObject& pooled = GameObjectManager::GetPoolObject(CandyObj::kTemplate);
  ObjTmp = &pooled;
  pooled.transform().SetParent(board.CandyObjParent ? &board.CandyObjParent->transform() : nullptr, false);
  if (setPostion) pooled.transform().SetLocalPosition(GameManage::GetPositionByRowCol(row, col));
  // The index stays 1 unless the whole field parses as a number: "12" gives 12, but "3x" stops
  // after the 3 and is ignored.
  int index = 1;
  if (!GameManage::OutOfBounds(row, col)) {
    const std::string field = LevelManage::GetObjIndexByID(ObjCode(row, col));
    if (field != "@") {
      int value = 0;
      const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
      if (ec == std::errc() && end == field.data() + field.size()) index = value;
    }
  }
  Candy* candy = pooled.GetComponent<Candy>();
  if (!candy) throw std::runtime_error(std::string("CandyManage: ") + CandyObj::kTemplate + " carries no piece");
  candy->Init(key, row, col, isSetCandy, index);
  return *candy;
}

// A column of -1 skips the column's preset key and the level type 7 rule; the neighbour test needs
// both row and column. A preset other than "@" wins over all the rest.
std::string CandyManage::GetRandomCandy(const std::vector<std::string>* candyKey, int row, int col) {
  const LevelManage& level = LevelManage::Instance();
  if (col != -1) {
    GameManage& board = Board();
    std::string preset = board.GetYuliuKey(col);
    if (preset != "@") return preset;
    if (level.iLevelType == 7) {
      int fish4 = 0, fish45 = 0;
      for (int r = 0; r < board.CandyObjArray.rows(); ++r)
        for (int c = 0; c < board.CandyObjArray.cols(); ++c)
          if (Candy* candy = board.GetCandy(r, c)) {
            fish4 += candy->iFuction == 4;
            fish45 += candy->iFuction == 4 || candy->iFuction == 5;
          }
      // With need 2, one piece of function 4 and one of function 5 pass the test, 1 < 2 and 2 <=
      // 2, and a YU key is returned. One more piece of function 5 makes 3 > 2, and the weighted
      // pick takes over.
      const int need = board.GetTarget7();
      if (fish4 < need && fish45 <= need) {
        // After a YU5 or YU6 has raised noFishBox to 1, the next pick here is YU2 or YU3 and
        // resets the counter, so the first two do not come twice running.
        if (noFishBox == 1) {
          noFishBox = 0;
          return RandomInt(0, 100) < 50 ? "YU2" : "YU3";
        }
        if (RandomInt(0, 100) < 50) {
          ++noFishBox;
          return RandomInt(0, 100) < 50 ? "YU6" : "YU5";
        }
        noFishBox = 0;
        return RandomInt(0, 100) < 50 ? "YU3" : "YU2";
      }
    }
  }
  gemSpawnChance.clear();
  outKey.clear();
  if (row != -1 && col != -1) {
    // Collects the keys that would complete a line of three or a square if placed in this cell.
    for (const std::string& k : {GetLeft(row, col), GetRight(row, col), GetUp(row, col), GetDown(row, col),
                                 GetLeftUP(row, col), GetRightUP(row, col), GetLeftDown(row, col),
                                 GetRightDown(row, col), GetLeftRight(row, col), GetUpDown(row, col)})
      if (!k.empty()) outKey.push_back(k);
  }
  for (const LevelObject& o : level.gemSpawnChance)
    if (!(candyKey && Contains(*candyKey, o.key)) && !Contains(outKey, o.key)) gemSpawnChance.push_back(o);
  // The first key whose running sum exceeds the draw wins. Weights of 30, 20 and 50 for A, B and C
  // give a total of 100; a draw of 30 passes over A, since 30 > 30 fails, and takes B at 50.
  _iCount = 0;
  for (const LevelObject& o : gemSpawnChance) _iCount += o.value;
  _index = _iCount > 0 ? RandomInt(0, _iCount) : 0;
  _keyValue = 0;
  for (const LevelObject& o : gemSpawnChance) {
    _keyValue += o.value;
    if (_keyValue > _index) return o.key;
  }
  // Reached when the candidates have no weight in total or none are left. In the second case the
  // level's first key is returned even though it was excluded.
  if (!gemSpawnChance.empty()) return gemSpawnChance.front().key;
  if (level.gemSpawnChance.empty())
    throw std::logic_error("CandyManage::GetRandomCandy(): the level has no spawn keys");
  return level.gemSpawnChance.front().key;
}

void CandyManage::Refresh() {
  GameManage& board = Board();
  for (int r = 0; r < board.CandyObjArray.rows(); ++r)
    for (int c = 0; c < board.CandyObjArray.cols(); ++c)
      if (Candy* candy = board.GetCandy(r, c)) candy->RefreshAnim();
}

// The result refers to candylist1, which the next call clears, so copy it before doing anything
// that may call this again.
const std::vector<Candy*>& CandyManage::GetCandyRound(Candy& candy) {
  candylist1.clear();
  for (Candy* n : {candy.GetUpCandy(false, true), candy.GetDownCandy(false, true), candy.GetLeftCandy(false, true),
                   candy.GetRightCandy(false, true)})
    if (n) candylist1.push_back(n);
  return candylist1;
}

// Passes a removal in this cell on to its direct neighbours. It reads the piece from the board, so
// it has to run while that piece still stands in the cell.
void CandyManage::CheckRemoveGround(int row, int col, SkillType skillType, int byCandyType) {
  GameManage& board = Board();
  Candy* candy = board.GetCandy(row, col);
  if (!candy || board.GetObjFunctionByKey(candy->key) == "3") return;
  // The hits may change the neighbours' cells; the list is copied first. A neighbour that an earlier hit sent
  // back to the pool keeps a valid handle, so its recycle count tells it apart.
  struct Hit {
    engine::Handle<Candy> piece;
    engine::Handle<PoolObject> pool;
    uint64_t recycle = 0;
  };
  std::vector<Hit> hits;
  for (Candy* n : GetCandyRound(*candy)) {
    PoolObject* pool = n->gameObject().GetComponent<PoolObject>();
    hits.push_back({n, pool, pool ? pool->recycleCount() : 0});
  }
  for (Hit& h : hits) {
    Candy* n = h.piece.get();
    if (!n || (h.pool && h.pool->recycleCount() != h.recycle)) continue;
    // The lock is read at the moment of the hit, so a change made by an earlier hit in this loop
    // counts.
    if (!n->isLock) n->RemoveByGround(skillType != SkillType::None, skillType, byCandyType);
  }
}

std::string CandyManage::KeyAt(int row, int col) const {
  GameManage* board = GameManage::Instance();
  Candy* candy = board ? board->GetCandy(row, col) : nullptr;
  return candy ? candy->key : std::string();
}

// Returns the key shared by all the cells, or an empty string once one is vacant or differs: A and
// A give A, A and B give nothing. GetRandomCandy drops the empty results.
std::string CandyManage::Same(std::initializer_list<std::pair<int, int>> cells) const {
  std::string common;
  for (auto [r, c] : cells) {
    std::string k = KeyAt(r, c);
    if (k.empty() || (!common.empty() && k != common)) return {};
    common = std::move(k);
  }
  return common;
}

// In these helpers up is row + 1 and down is row - 1. The straight ones read the two cells beyond
// (r, c), so the shared key would make (r, c) the end of a line.
std::string CandyManage::GetLeft(int r, int c) const { return Same({{r, c - 1}, {r, c - 2}}); }
std::string CandyManage::GetRight(int r, int c) const { return Same({{r, c + 1}, {r, c + 2}}); }
std::string CandyManage::GetUp(int r, int c) const { return Same({{r + 1, c}, {r + 2, c}}); }
std::string CandyManage::GetDown(int r, int c) const { return Same({{r - 1, c}, {r - 2, c}}); }
// The diagonal helpers read the other three cells of a square that has (r, c) in one corner.
std::string CandyManage::GetLeftUP(int r, int c) const { return Same({{r, c - 1}, {r + 1, c}, {r + 1, c - 1}}); }
std::string CandyManage::GetRightUP(int r, int c) const { return Same({{r, c + 1}, {r + 1, c}, {r + 1, c + 1}}); }
std::string CandyManage::GetLeftDown(int r, int c) const { return Same({{r, c - 1}, {r - 1, c}, {r - 1, c - 1}}); }
std::string CandyManage::GetRightDown(int r, int c) const { return Same({{r, c + 1}, {r - 1, c}, {r - 1, c + 1}}); }
// These last two read both sides of (r, c), for a piece that would close a line from the middle.
std::string CandyManage::GetLeftRight(int r, int c) const { return Same({{r, c - 1}, {r, c + 1}}); }
std::string CandyManage::GetUpDown(int r, int c) const { return Same({{r - 1, c}, {r + 1, c}}); }

// NONE leaves both offsets at 0 and so returns the piece in the cell itself.
Candy* CandyManage::GetObjByRowCol(int row, int col, OrientationType type) {
  int dr = 0, dc = 0;
  switch (type) {
    case OrientationType::NONE:
      break;
    case OrientationType::Up:
      dr = 1;
      break;
    case OrientationType::Down:
      dr = -1;
      break;
    case OrientationType::Left:
      dc = -1;
      break;
    case OrientationType::Right:
      dc = 1;
      break;
    case OrientationType::LeftUp:
      dr = 1, dc = -1;
      break;
    case OrientationType::LeftDown:
      dr = -1, dc = -1;
      break;
    case OrientationType::RightUp:
      dr = 1, dc = 1;
      break;
    case OrientationType::RightDown:
      dr = -1, dc = 1;
      break;
  }
  GameManage* board = GameManage::Instance();
  return board ? board->GetCandy(row + dr, col + dc) : nullptr;
}

Candy* CandyManage::GetObjByOrientation(const Candy& candy, OrientationType type) {
  return GetObjByRowCol(candy.row, candy.col, type);
}

// Nothing here is random: it returns the most frequent key among the pieces that pass the tests
// below, or "A" when none does.
std::string CandyManage::GetRandomCandy2() const {
  GameManage& board = Board();
  std::vector<std::pair<std::string, int>> counts;
  std::string best = "A";
  int bestCount = 0;
  for (int r = 0; r < board.CandyObjArray.rows(); ++r) {
    for (int c = 0; c < board.CandyObjArray.cols(); ++c) {
      Candy* candy = board.GetCandy(r, c);
      if (!candy || !candy->GetIsNone() || !candy->isCanMatchRemove() || !candy->RemoveBySkill()) continue;
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == candy->key; });
      if (it == counts.end()) it = counts.insert(counts.end(), {candy->key, 0});
      // Strictly greater, so on a tie the key that reached the count first wins. Scanning A, B, B,
      // A gives B, because A's second piece only equals 2.
      if (++it->second > bestCount) {
        bestCount = it->second;
        best = it->first;
      }
    }
  }
  return best;
}

// The time for a step of one cell, taken from the distance between two adjacent cells: a distance
// of 1 with fSpeed at 0.1 gives 0.12.
float CandyManage::GetOneTime() {
  const engine::Vec3 a = GameManage::GetPositionByRowCol(0, 0);
  const engine::Vec3 b = GameManage::GetPositionByRowCol(0, 1);
  const float d = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
  return 0.02f + d * DataManage::Instance().fSpeed;
}

// Null both when the point hits no collider and when the collider's object carries no piece.
Candy* CandyManage::CandyTouchChecker(engine::Vec3 screenPoint) {
  engine::Engine& eng = engine::Current();
  engine::Collider2D* hit = eng.System<engine::Physics2D>().OverlapScreenPoint({screenPoint.x, screenPoint.y});
  return hit ? hit->gameObject().GetComponent<Candy>() : nullptr;
}

// The longer axis decides, and a tie goes to the vertical one. A drag of (60, 50) picks the right
// neighbour and (45, -45) the lower one. A drag of exactly 40 is still too short and returns null.
Candy* CandyManage::GetChangeObj(const Candy& candy, engine::Vec2 start, engine::Vec2 now) {
  const float dx = now.x - start.x;
  const float dy = now.y - start.y;
  xMoveDistance = std::abs(dx);
  yMoveDistance = std::abs(dy);
  OrientationType side = OrientationType::NONE;
  if (xMoveDistance > yMoveDistance) {
    if (dx > 40)
      side = OrientationType::Right;
    else if (dx < -40)
      side = OrientationType::Left;
  } else {
    if (dy > 40)
      side = OrientationType::Up;
    else if (dy < -40)
      side = OrientationType::Down;
  }
  return side == OrientationType::NONE ? nullptr : GetObjByOrientation(candy, side);
}

// True for direct neighbours and also for the same cell, at distance 0. A diagonal neighbour is
// about 1.41 away and fails.
bool CandyManage::DistanceChecker(const engine::GameObject& obj1, const engine::GameObject& obj2) {
  const Candy* a = obj1.GetComponent<Candy>();
  const Candy* b = obj2.GetComponent<Candy>();
  if (!a || !b) return false;
  const double dr = a->row - b->row;
  const double dc = a->col - b->col;
  return std::sqrt(dr * dr + dc * dc) <= 1.0;
}

// candy1's cell is saved first because ChangeRowAndCol moves it before candy2 needs the old
// values.
void CandyManage::SwapCandyPosition(Candy& candy1, Candy& candy2) {
  const int row1 = candy1.row, col1 = candy1.col;
  candy1.ChangeRowAndCol(candy2.row, candy2.col);
  candy2.ChangeRowAndCol(row1, col1);
  candy1.isSelect = false;
  candy2.isSelect = false;
}

// Types above 5 are rejected at once. For the others the column and row are tried first, and
// CheckF is asked only when neither holds more than one entry.
bool CandyManage::CheckCanRemvoe(Candy& obj1) {
  if (obj1.candyType > 5) return false;
  if (obj1.GetCol(nullptr, true).size() > 1 || obj1.GetRow(nullptr, true).size() > 1) return true;
  return RemoveManage::Instance().CheckF(obj1);
}
