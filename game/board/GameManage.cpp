/*
 * Holds one grid per board layer and builds, queries and empties them over the life of a level.
 * InitGame loads the level data first, because that step stores the board size in DataManage, and
 * InitObj then sizes the grids before the layer managers run. During play the state checks scan
 * the candy grid, and CheckNone also waits for delayTime, which SetDelayTime can only push later.
 * ExitGame saves first and then releases the layer objects cell by cell.
 */
#include "game/board/GameManage.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/board/Candy.h"
#include "game/board/CandyManage.h"
#include "game/board/LevelManage.h"
#include "game/board/Resolution.h"
#include "game/board_rules/DropManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/Floor.h"
#include "game/board_rules/Layers.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/tables/DataManage.h"

GameManage* GameManage::Instance() { return StaticInstance<GameManage>::Get(); }

// Until this hook has run, Instance() does not return this board, and LevelManage then sees
// neither its isEditor flag nor its hooks.
void GameManage::OnCreate() { StaticInstance<GameManage>::Set(this); }

void GameManage::SetCandy(int row, int col, Candy* v) { CandyObjArray.Set(row, col, v); }
void GameManage::SetFloor(int row, int col, Floor* v) { FloorObjArray.Set(row, col, v); }
Down* GameManage::GetDown(int row, int col) const { return DownObjArray.Get(row, col); }
void GameManage::SetDown(int row, int col, Down* v) { DownObjArray.Set(row, col, v); }
Top* GameManage::GetTop(int row, int col) const { return TopObjArray.Get(row, col); }
void GameManage::SetTop(int row, int col, Top* v) { TopObjArray.Set(row, col, v); }
Collect* GameManage::GetCollect(int row, int col) const { return CollectObjArray.Get(row, col); }
void GameManage::SetCollect(int row, int col, Collect* v) { CollectObjArray.Set(row, col, v); }
PoolObject* GameManage::GetMask(int row, int col) const { return MaskObjArray.Get(row, col); }
void GameManage::SetMask(int row, int col, PoolObject* v) { MaskObjArray.Set(row, col, v); }
PoolObject* GameManage::GetGuid(int row, int col) const { return GuidObjArray.Get(row, col); }
void GameManage::SetGuid(int row, int col, PoolObject* v) { GuidObjArray.Set(row, col, v); }

// Measures against the size LevelManage stored when it last loaded a level, not against the grids
// themselves.
bool GameManage::OutOfBounds(int row, int col) {
  const DataManage& size = DataManage::Instance();
  return col < 0 || col >= size.GribWidth || row >= size.GribHeight || row < 0;
}

// Columns are centred on x = 0, while rows count upwards from one cell height. On a board 9 wide,
// column 4 lies at x = 0 and column 0 at 0.38 - 3.42 = -3.04; row 0 lies at y = 0.76.
engine::Vec3 GameManage::GetPositionByRowCol(int row, int col) {
  const float width = static_cast<float>(DataManage::Instance().GribWidth);
  return {(static_cast<float>(col) + 0.5f) * kCellSize - width * 0.5f * kCellSize,
          (static_cast<float>(row) + 1) * kCellSize, 0};
}

std::string GameManage::GetChuanSong(int row, int col) const {
  const auto& grid = LevelManage::Instance().chuansong;
  // The bounds test comes first so that a negative index never reaches the casts to size_t, and
  // the row is checked before grid[row] is read for its length.
  if (OutOfBounds(row, col) || static_cast<size_t>(row) >= grid.size() ||
      static_cast<size_t>(col) >= grid[static_cast<size_t>(row)].size())
    return {};
  return grid[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// Scans from row 0 upwards and returns the first match, with the row in the first component and
// the column in the second. For index 3 the code "B#3" matches.
engine::Vec2 GameManage::GetChuanSongOut(int index) const {
  const auto& grid = LevelManage::Instance().chuansong;
  for (size_t r = 0; r < grid.size(); ++r) {
    for (size_t c = 0; c < grid[r].size(); ++c) {
      const std::string& code = grid[r][c];
      if (LevelManage::Field(code, 0) != "B") continue;
      const std::string n = LevelManage::Field(code, 1);
      try {
        size_t used = 0;
        // Comparing used with the length rejects trailing text: "3x" parses as 3 but uses one of
        // two characters. Text without a leading number makes stoi throw, and the scan goes on
        // with the next cell.
        if (!n.empty() && std::stoi(n, &used) == index && used == n.size())
          return {static_cast<float>(r), static_cast<float>(c)};
      } catch (const std::exception&) {
        // not a portal number: no portal
      }
    }
  }
  return {-1, -1};
}

// If the board is held until 12 and the clock shows 10, a call with 1 gives 11 and changes
// nothing, while a call with 5 moves the hold to 15.
void GameManage::SetDelayTime(float time) {
  const double until = engine().clock().time() + static_cast<double>(time);
  if (until > delayTime) delayTime = until;
}

// Stops at the first piece that fails f, so f may not see the whole board. Empty cells are
// skipped, and a board without pieces passes.
template <class F>
bool GameManage::AllPieces(F&& f) const {
  for (int r = 0; r < CandyObjArray.rows(); ++r)
    for (int c = 0; c < CandyObjArray.cols(); ++c)
      if (Candy* candy = GetCandy(r, c); candy && !f(*candy)) return false;
  return true;
}

bool GameManage::CheckNone(bool shake) const {
  const bool idle = AllPieces([shake](Candy& c) { return shake ? c.CheckShakeRemove() : c.GetIsNone(); });
  // Idle pieces are not enough: a running delay keeps the board busy even when each piece passes
  // the test.
  return idle && engine().clock().time() >= delayTime;
}

bool GameManage::CheckShake() const {
  return AllPieces([](Candy& c) { return c.state != CandyState::ShakeRemove; });
}

bool GameManage::CheckMove() const {
  return AllPieces([](Candy& c) { return c.moveState == CandyMoveState::None; });
}

// Picks at random among pieces of types 0 to 5 that have no skill and no top layer object on their
// cell. Returns null when there is none.
Candy* GameManage::GetNoneCandy() const {
  std::vector<Candy*> plain;
  for (int r = 0; r < CandyObjArray.rows(); ++r)
    for (int c = 0; c < CandyObjArray.cols(); ++c)
      if (Candy* candy = GetCandy(r, c); candy && candy->candyType >= 0 && candy->candyType <= 5 &&
                                         candy->nowSkillType == SkillType::None && !GetTop(r, c))
        plain.push_back(candy);
  if (plain.empty()) return nullptr;
  return plain[static_cast<size_t>(engine().random().Range(0, static_cast<int>(plain.size())))];
}

// Collects row by row the pieces of a square with side 2 * index + 1, centre included, so index 1
// gives at most 9. The loops do not clip at the edge: around (0, 0) they ask for row -1 and rely
// on GetCandy answering null.
std::vector<Candy*> GameManage::GetRound(int row, int col, int index) const {
  std::vector<Candy*> out;
  for (int r = row - index; r <= row + index; ++r)
    for (int c = col - index; c <= col + index; ++c)
      if (Candy* candy = GetCandy(r, c)) out.push_back(candy);
  return out;
}

engine::GameObject* GameManage::InstantiateGameObj(const engine::GameObject& original) {
  return &engine().Instantiate(original);
}

void GameManage::InitGame(int level, int loseNum, bool isDifficultLevel) {
  delayTime = 0;
  // Has to be set before InitData, because LevelManage reads this flag from the board to choose
  // between the developer folder and the shipped files.
  isEditor = LevelManage::DevFolder().has_value();
  InitData(level, loseNum, isDifficultLevel);
  if (GameManage* board = Instance()) board->InitGuidData();
  gameObject().GetOrAddComponent<Resolution>().InitScale();
  InitObj();
}

// A LevelLoadError is not caught here, so it also ends InitGame before the grids are reset.
void GameManage::InitData(int level, int loseNum, bool isDifficultLevel) {
  LevelManage& data = LevelManage::Instance();
  data.Init();
  data.LoadLevelData(level, loseNum, isDifficultLevel);
}

void GameManage::InitObj() {
  const DataManage& size = DataManage::Instance();
  // The grids share one size, which ExitGame relies on when it walks them all by the candy grid's
  // dimensions.
  MaskObjArray.Reset(size.GribHeight, size.GribWidth);
  FloorObjArray.Reset(size.GribHeight, size.GribWidth);
  CandyObjArray.Reset(size.GribHeight, size.GribWidth);
  DownObjArray.Reset(size.GribHeight, size.GribWidth);
  TopObjArray.Reset(size.GribHeight, size.GribWidth);
  CollectObjArray.Reset(size.GribHeight, size.GribWidth);
  GuidObjArray.Reset(size.GribHeight, size.GribWidth);

  FloorManage::Instance().InitFloor();
  CandyManage::Instance().InitCandy();
  DownManage::Instance().InitDown();
  TopManage::Instance().InitTop();
  CollectManage::Instance().InitCollect();
  CandyManage::Instance().Refresh();

  downCollectIndex = LevelManage::Instance().iDownCollectIndex;
  // The index counts rows from 1, and 0 or less means no marker. Index 1 puts the marker at the
  // height of row 0, y = 0.76, and x = 0 is the middle of the columns.
  if (downCollectIndex > 0) {
    engine::GameObject& marker = GameObjectManager::CreateGameObject(kDownCollectObj);
    marker.transform().SetParent(FloorObjParent ? &FloorObjParent->transform() : nullptr, false);
    marker.transform().SetLocalPosition({0, GetPositionByRowCol(downCollectIndex - 1, 0).y, 0});
    if (auto* zone = marker.GetComponent<DownCollect>()) zone->Init(downCollectIndex);
  }
}

void GameManage::ExitGame() {
  // Runs while the grids still hold their pieces, so an override can still look at the board.
  SaveTask();
  // Takes null for an empty cell, and leaves an object without a PoolObject component alone.
  auto park = [](engine::Component* c) {
    if (!c) return;
    if (auto* pooled = c->gameObject().GetComponent<PoolObject>()) GameObjectManager::DestroyPoolObject(*pooled);
  };
  for (int r = 0; r < CandyObjArray.rows(); ++r) {
    for (int c = 0; c < CandyObjArray.cols(); ++c) {
      // Each slot is cleared right after its object is released, so the grid keeps no pointer to
      // an object the pool may hand out again.
      park(GetMask(r, c));
      SetMask(r, c, nullptr);
      park(GetFloor(r, c));
      SetFloor(r, c, nullptr);
      park(GetCandy(r, c));
      SetCandy(r, c, nullptr);
      if (Down* down = GetDown(r, c)) engine().Destroy(down->gameObject());
      SetDown(r, c, nullptr);
      park(GetTop(r, c));
      SetTop(r, c, nullptr);
      park(GetCollect(r, c));
      SetCollect(r, c, nullptr);
    }
  }
  // Effects and piece copies whose timed return is still pending: the next scene drops every timer.
  EffectManage::ReturnEffectsOut();
  DropManage::Instance().ExitGame();
}
