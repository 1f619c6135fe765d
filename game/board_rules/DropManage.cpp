#include "game/board_rules/DropManage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/CandyManage.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/Floor.h"
#include "game/board_rules/NeighbourTrace.h"
#include "game/framework/core/Timer.h"
#include "game/framework/tables/DataManage.h"

namespace {

engine::Vec2 CellOf(int row, int col) { return {static_cast<float>(row), static_cast<float>(col)}; }
int RowOf(engine::Vec2 cell) { return static_cast<int>(cell.x); }
int ColOf(engine::Vec2 cell) { return static_cast<int>(cell.y); }
bool Same(engine::Vec2 a, engine::Vec2 b) { return RowOf(a) == RowOf(b) && ColOf(a) == ColOf(b); }

int Height() { return DataManage::Instance().GribHeight; }
int Width() { return DataManage::Instance().GribWidth; }

Floor* FloorAt(int row, int col) {
  GameManage* board = GameManage::Instance();
  return board ? board->GetFloor(row, col) : nullptr;
}
Candy* CandyAt(int row, int col) {
  GameManage* board = GameManage::Instance();
  return board ? board->GetCandy(row, col) : nullptr;
}

bool FallThroughHole(Floor* floor) { return floor && floor->IsNull() && floor->isCanBeFall(); }
bool SolidHole(Floor* floor) { return floor && floor->IsNull() && !floor->isCanBeFall(); }
bool ClosedFloor(Floor* floor) { return floor && !floor->IsNull() && !floor->isCanBeFall(); }
bool StopsFalls(Floor* floor) { return floor && !floor->isCanBeFall(); }
bool Droppable(const Candy* candy) { return candy && candy->IsCanDrop(); }

// The portal number of an in-cell ("A#n"), or -1.
int InCellPortal(int row, int col) {
  GameManage* board = GameManage::Instance();
  if (!board) return -1;
  const std::string code = board->GetChuanSong(row, col);
  // Most cells hold no portal: answered before any field is cut out.
  if (code.empty() || code.front() != 'A' || LevelManage::Field(code, 0) != "A") return -1;
  const std::string n = LevelManage::Field(code, 1);
  try {
    size_t used = 0;
    const int value = std::stoi(n, &used);
    return used == n.size() ? value : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

// --- the pass ---

void DropManage::FallingObject() {
  // The turn loop's tests follow the order of a frame's phases through this call.
  TraceNeighbourCall("DropManage::FallingObject");
  const int width = Width();
  if (!fallingIfmList) fallingIfmList.emplace();
  // A level of another width never reuses the counts of the last one, even when it was not left through
  // ExitGame.
  if (!preFillObjects || preFillObjects->size() != static_cast<size_t>(std::max(width, 0)))
    preFillObjects.emplace(static_cast<size_t>(std::max(width, 0)), 0);
  if (CandyChange::HasInstance() && CandyChange::Instance().isDebug) return;
  if (!GameManage::Instance()) return;
  const int height = Height();
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) ObjectFalling(r, c);
  for (int c = 0; c < width; ++c) CreatObjectFillEmpty(c);
  for (int r = 1; r < height; ++r)
    for (int c = 0; c < width; ++c) ChuansongFalling(r, c);
}

void DropManage::ObjectFalling(int row, int col) {
  if (!isCanFall(row, col)) return;
  Candy* candy = CandyAt(row, col);
  if (!fallingIfmList) fallingIfmList.emplace();
  fallingIfmList->clear();
  preFallingToPos = decideFallingIndex(row, col);
  if (fallingIfmList->size() <= 1) return;
  path.clear();
  AppendPathPositions();
  candy->FallingAction(*fallingIfmList, path);
  candy->SetRowAndCol(RowOf(preFallingToPos), ColOf(preFallingToPos));
  for (int r = row + 1; r < Height(); ++r) ObjectFalling(r, col);
  CreatObjectFillEmpty(col);
}

engine::Vec2 DropManage::decideFallingIndex(int row, int col) {
  if (!fallingIfmList) fallingIfmList.emplace();
  std::vector<engine::Vec2>& list = *fallingIfmList;
  // The "H" piece never goes below the collection row. Cut after fall-through holes, its path ends on its
  // last cell that is no hole: a piece cannot stand on a hole.
  if (row < LevelManage::Instance().iDownCollectIndex - 1 && !list.empty()) {
    const Candy* first = CandyAt(RowOf(list.front()), ColOf(list.front()));
    if (first && first->key == "H") {
      while (list.size() > 1) {
        Floor* last = FloorAt(RowOf(list.back()), ColOf(list.back()));
        if (!last || !last->IsNull()) break;
        list.pop_back();
      }
      return list.back();
    }
  }
  list.push_back(CellOf(row, col));
  engine::Vec2 result = CellOf(row, col);
  if (row == 0) return result;

  if (isCanBeFall(row - 1, col)) return decideFallingIndex(row - 1, col);

  fallingIfmList2.clear();
  for (int r = row - 1; r >= 1; --r) {
    if (!FallThroughHole(FloorAt(r, col))) break;
    if (CandyAt(r - 1, col)) break;
    fallingIfmList2.push_back(CellOf(r, col));
    if (isCanBeFall(r - 1, col)) {
      list.insert(list.end(), fallingIfmList2.begin(), fallingIfmList2.end());
      result = decideFallingIndex(r - 1, col);
      break;
    }
  }

  const int d = engine::Current().random().Range(0, 100);
  const int sides[2] = {d < 50 ? -1 : 1, d < 50 ? 1 : -1};
  const int rr = RowOf(result), cc = ColOf(result);
  for (int side : sides) {
    const int r = rr - 1, c = cc + side;
    if (GameManage::OutOfBounds(r, c) || !isCanBeFall(r, c) || ifHavaObjectCanVerticalfallInto(r, c)) continue;
    return decideFallingIndex(r, c);
  }
  return result;
}

// --- cell answers ---

bool DropManage::isCanFall(int row, int col) const {
  Candy* candy = CandyAt(row, col);
  return candy && candy->IsCanMove();
}

bool DropManage::isCanBeFall(int row, int col) const {
  return !FloorManage::isNullGrid(row, col) && !CandyAt(row, col);
}

bool DropManage::CheckTopDown(int row, int col) const {
  Floor* floor = FloorAt(row, col);
  if (!floor || !floor->isCanBeFall() || floor->IsNull()) return true;
  Candy* above = CandyAt(row + 1, col);
  return !above || above->IsCanDrop();
}

bool DropManage::FindUp(int row, int col) {
  GameManage* board = GameManage::Instance();
  if (!board) return true;
  for (int r = row; r < Height(); ++r) {
    if (Candy* candy = board->GetCandy(r, col); candy && !candy->IsCanDrop()) return false;
    if (StopsFalls(board->GetFloor(r, col))) return false;
  }
  return true;
}

bool DropManage::ifHavaObjectCanVerticalfallInto(int row, int col) {
  const int height = Height();
  if (row == height - 2 && !CheckTopDown(row, col)) return false;
  if (FindUp(row, col) || CheckChuansongDrop(row, col)) return true;

  int s = row;
  for (; s < height; ++s) {
    if (Candy* candy = CandyAt(s, col)) {
      if (candy->IsCanDrop()) return true;
      break;
    }
    if (StopsFalls(FloorAt(s, col))) break;
  }
  s = std::min(s, height - 1);

  for (int r = row + 1; r < s; ++r) {
    if (Floor* floor = FloorAt(r, col); floor && floor->IsNull()) break;
    Floor* below = FloorAt(r - 1, col);
    if ((Droppable(CandyAt(r + 1, col - 1)) || Droppable(CandyAt(r + 1, col + 1))) && below && below->isCanBeFall())
      return true;
  }
  return FindPath(row + 1, col);
}

bool DropManage::CheckChuansongDrop(int row, int col) const {
  const int height = Height();
  for (int r = row; r < height; ++r) {
    Floor* floor = FloorAt(r, col);
    if (ClosedFloor(floor)) {
      if (CheckChuanSong(r, col)) return true;
      continue;
    }
    if (SolidHole(floor)) return false;
    if (r < height - 1 && floor) {
      if (Candy* candy = CandyAt(r, col); candy && !candy->IsCanDrop()) return false;
    }
  }
  return false;
}

bool DropManage::CheckChuanSong(int row, int col) const {
  std::vector<engine::Vec2> visited;
  return CheckChuanSong(row, col, visited);
}

bool DropManage::CheckChuanSong(int row, int col, std::vector<engine::Vec2>& visited) const {
  GameManage* board = GameManage::Instance();
  const int n = InCellPortal(row, col);
  if (!board || n < 0 || InPortalRing(row, col)) return false;
  const engine::Vec2 here = CellOf(row, col);
  if (std::any_of(visited.begin(), visited.end(), [here](engine::Vec2 v) { return Same(v, here); })) return false;
  visited.push_back(here);
  const engine::Vec2 out = board->GetChuanSongOut(n);
  if (RowOf(out) < 0) return false;
  const int outCol = ColOf(out);
  for (int r = RowOf(out); r < Height(); ++r) {
    if (ClosedFloor(FloorAt(r, outCol))) return CheckChuanSong(r, outCol, visited);
    if (Candy* candy = CandyAt(r, outCol)) return candy->IsCanDrop();
  }
  return false;
}

bool DropManage::InPortalRing(int row, int col) const {
  GameManage* board = GameManage::Instance();
  if (!board) return false;
  std::vector<engine::Vec2> visited;
  for (int r = row, c = col;;) {
    const int n = InCellPortal(r, c);
    if (n < 0) return false;
    const engine::Vec2 here = CellOf(r, c);
    if (std::any_of(visited.begin(), visited.end(), [here](engine::Vec2 v) { return Same(v, here); }))
      return Same(here, CellOf(row, col));
    visited.push_back(here);
    const engine::Vec2 out = board->GetChuanSongOut(n);
    if (RowOf(out) < 0) return false;
    int next = -1;
    for (int up = RowOf(out); up < Height() && next < 0; ++up)
      if (ClosedFloor(FloorAt(up, ColOf(out)))) next = up;
    if (next < 0) return false;
    r = next;
    c = ColOf(out);
  }
}

bool DropManage::FindPath(int row, int col) {
  if (StopsFalls(FloorAt(row, col))) return false;
  findPathList.clear();
  findPathList.emplace_back(row, col);
  while (!findPathList.empty()) {
    PathGrid& top = findPathList.back();
    if (top.findEnd) return true;
    const int r = top.row, c = top.col;
    if (top.up) {
      top.up = false;
      findPathList.emplace_back(r + 1, c);
    } else if (top.leftup) {
      top.leftup = false;
      findPathList.emplace_back(r + 1, c - 1);
    } else if (top.rightup) {
      top.rightup = false;
      findPathList.emplace_back(r + 1, c + 1);
    } else {
      findPathList.pop_back();
    }
  }
  return false;
}

// --- refill ---

void DropManage::CreatObjectFillEmpty(int col) {
  int entry = -1;
  for (int r = Height() - 1; r >= 0; --r) {
    Floor* floor = FloorAt(r, col);
    if (!floor || FallThroughHole(floor)) continue;
    if (floor->IsNull() || !floor->isCanBeFall()) break;
    entry = r;
    break;
  }
  if (entry >= 0 && isCanBeFall(entry, col)) {
    if (!fallingIfmList) fallingIfmList.emplace();
    fallingIfmList->clear();
    decideFallingIndex(entry, col);
    if (!fallingIfmList->empty()) creatObjectFill(entry, col);
  }
  resetFalling();
}

void DropManage::creatObjectFill(int row, int col) {
  GameManage* board = GameManage::Instance();
  if (!board) return;
  if (!fallingIfmList) fallingIfmList.emplace();
  std::vector<engine::Vec2>& list = *fallingIfmList;
  // Each candy takes one free cell, so a refill never makes more candies than the board has cells.
  for (int left = Width() * Height(); left > 0; --left) {
    if (!preFillObjects || col < 0 || static_cast<size_t>(col) >= preFillObjects->size()) {
      engine::LogMessage("DropManager::creatObjectFill(): row:" + std::to_string(row) + " col:" + std::to_string(col));
      return;
    }
    const int k = ++(*preFillObjects)[static_cast<size_t>(col)];
    list.clear();
    const engine::Vec2 target = decideFallingIndex(row, col);
    const int tr = RowOf(target), tc = ColOf(target);

    std::string key = CandyManage::Instance().GetRandomCandy(nullptr, tr, tc);
    if (board->bCreateTarget && board->iCreateTarget4Num > 0) {
      if (Floor* floor = FloorAt(tr, tc); floor && floor->isCanyFallTarget4()) {
        key = board->sCreateTargetKey;
        board->bCreateTarget = false;
        board->iCreateTarget4Num = 0;
      }
    }

    Candy& candy = CandyManage::Instance().CandyInstantiate(tr, tc, key, false, true);
    candy.transform().SetLocalPosition(GameManage::GetPositionByRowCol(row + k, col));
    path.clear();
    for (int r = row + k; r > row; --r) path.push_back(GameManage::GetPositionByRowCol(r, col));
    AppendPathPositions();
    candy.FallingAction(list, path);

    list.clear();
    decideFallingIndex(row, col);
    if (list.size() <= 1 && !isCanBeFall(row, col)) return;
  }
}

void DropManage::resetFalling() {
  if (preFillObjects) std::fill(preFillObjects->begin(), preFillObjects->end(), 0);
}

// --- portals ---

void DropManage::ChuansongFalling(int row, int col) {
  GameManage* board = GameManage::Instance();
  if (!board) return;
  Floor* inFloor = FloorAt(row, col);
  const int n = InCellPortal(row, col);
  if (!ClosedFloor(inFloor) || n < 0 || CandyAt(row, col) || InPortalRing(row, col)) return;
  const engine::Vec2 out = board->GetChuanSongOut(n);
  const int outRow = RowOf(out), outCol = ColOf(out);
  if (outRow < 0 || !isCanFall(outRow, outCol)) return;
  Floor* outFloor = FloorAt(outRow, outCol);
  if (!fallingIfmList) fallingIfmList.emplace();
  std::vector<engine::Vec2>& list = *fallingIfmList;
  list.clear();
  decideFallingIndex(row, col);
  const int count = static_cast<int>(list.size());
  const float dropSpeed = board->DropSpeed;
  index = 0;
  for (int rep = 0; rep < count; ++rep) {
    const int k = index;
    Candy* candy = CandyAt(outRow + k, outCol);
    if (!candy || !candy->IsCanMove()) return;
    ++index;
    if (!isCanBeFall(row, col)) continue;

    candy->transform().SetLocalPosition(GameManage::GetPositionByRowCol(row + k + 1, col));
    list.clear();
    const engine::Vec2 target = decideFallingIndex(row, col);
    board->SetCandy(outRow + k, outCol, nullptr);
    candy->ChangeRowAndCol(RowOf(target), ColOf(target));

    path.clear();
    for (int r = row + k + 1; r > row; --r) path.push_back(GameManage::GetPositionByRowCol(r, col));
    AppendPathPositions();
    candy->fallingActionChuanSong2(path);

    if (inFloor)
      Timer::DelayCallBack(dropSpeed * static_cast<float>(k) * 0.8f,
                           TimerCallBack(*inFloor, [light = engine::Handle<Floor>(inFloor)] {
                             if (Floor* f = light.get()) f->ShowChuanSongMen();
                           }));

    // The copy that sinks into the out-cell: a piece of the same look, never registered on the board.
    Candy& copy = CandyManage::Instance().CandyInstantiate(outRow + k, outCol, candy->key, true, false);
    if (candy->nowSkillType != SkillType::None) copy.ChangeToSkill(candy->nowSkillType, false, true);
    copy.gameObject().SetActive(true);
    copy.moveState = CandyMoveState::None;
    if (candy->onShaking) copy.CCShake();
    std::vector<engine::Vec3> sink;
    for (int r = outRow + k; r >= outRow - 1; --r) sink.push_back(GameManage::GetPositionByRowCol(r, outCol));
    copy.fallingActionChuanSong(sink);

    CreatObjectFillEmpty(col);
    ObjectFalling(outRow + k + 1, outCol + 1);
    ObjectFalling(outRow + k + 2, outCol - 1);
    ObjectFalling(outRow + k + 2, outCol + 1);
    CreatObjectFillEmpty(outCol);

    if (outFloor)
      Timer::DelayCallBack(dropSpeed * static_cast<float>(k + 1) * 0.8f,
                           TimerCallBack(*outFloor, [light = engine::Handle<Floor>(outFloor)] {
                             if (Floor* f = light.get()) f->ShowChuanSongMen();
                           }));

    const float showAfter = dropSpeed * std::sqrt(static_cast<float>(k)) - 0.1f;
    engine::SpriteRenderer* picture = candy->candySprite.get();
    if (picture && showAfter != 0) {
      picture->gameObject().SetActive(false);
      engine::StartSequence(*board, PlayShow(showAfter, engine::Handle<engine::GameObject>(&picture->gameObject())));
    }
  }
}

engine::Sequence DropManage::PlayShow(float time, engine::Handle<engine::GameObject> obj) {
  co_await engine::WaitForSeconds{time};
  if (engine::GameObject* o = obj.get()) o->SetActive(true);
}

void DropManage::ExitGame() {
  fallingIfmList.reset();
  preFillObjects.reset();
}

void DropManage::AppendPathPositions() {
  if (!fallingIfmList) return;
  for (const engine::Vec2& cell : *fallingIfmList)
    path.push_back(GameManage::GetPositionByRowCol(RowOf(cell), ColOf(cell)));
}
