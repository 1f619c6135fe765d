#include "game/board_rules/RemoveManage.h"

#include <algorithm>
#include <vector>

#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/board/GameManage.h"
#include "game/board_rules/Layers.h"
#include "game/board_rules/NeighbourTrace.h"

namespace {

bool Listed(const std::vector<Candy*>& list, const Candy* c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

// Every piece of the board, rows from the bottom, columns from the left.
template <class F>
void EachCandy(GameManage& board, F&& f) {
  for (int r = 0; r < board.CandyObjArray.rows(); ++r)
    for (int c = 0; c < board.CandyObjArray.cols(); ++c)
      if (Candy* candy = board.GetCandy(r, c)) f(*candy);
}

// The piece layer, read once for a scan that asks each cell several times: a grid read checks two handles
// and a recycle count. The floor layer is asked only for the few cells a run reaches.
// `cells` is the caller's kept buffer: a board at rest is scanned every frame.
class CellSnapshot {
 public:
  CellSnapshot(const GameManage& board, std::vector<Candy*>& cells)
      : board_(board), rows_(board.CandyObjArray.rows()), cols_(board.CandyObjArray.cols()), cells_(cells) {
    cells_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), nullptr);
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) cells_[Index(r, c)] = board.GetCandy(r, c);
  }
  // As GameManage::GetCandy: null outside the board.
  Candy* candy(int r, int c) const { return Inside(r, c) ? cells_[Index(r, c)] : nullptr; }
  bool floor(int r, int c) const { return board_.GetFloor(r, c) != nullptr; }

 private:
  bool Inside(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols_; }
  size_t Index(int r, int c) const {
    return static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c);
  }
  const GameManage& board_;
  int rows_, cols_;
  std::vector<Candy*>& cells_;
};

// Pieces after `x` in one direction that a line through it would take in, as Candy::Run counts them; at most 2.
// `loose` leaves out the costlier may-match test: a count at least as high, for a first sieve.
int RunOf(const CellSnapshot& cells, const Candy& x, int dr, int dc, bool loose) {
  int n = 0;
  for (int r = x.row + dr, c = x.col + dc; n < 2; r += dr, c += dc, ++n) {
    Candy* o = cells.candy(r, c);
    if (!o || o->candyType != x.candyType || !o->GetIsNone() || !cells.floor(r, c) ||
        (!loose && !o->isCanMatchRemove()))
      break;
  }
  return n;
}

}  // namespace

// Whether the scan of CheckRemove can mark anything: some idle piece it groups (type 5 or below) stands in a
// line of three or at the corner of a 2x2 square. Without one, every group's check ends with fewer than three
// pieces listed and changes nothing, so the scan is skipped: a board at rest is scanned this way every frame.
bool RemoveManage::AnyMatchToCheck(GameManage& board) {
  const CellSnapshot cells(board, scanCells_);
  for (int r = 0; r < board.CandyObjArray.rows(); ++r)
    for (int c = 0; c < board.CandyObjArray.cols(); ++c) {
      Candy* x = cells.candy(r, c);
      if (!x || !x->GetIsNone() || x->candyType > 5) continue;
      // First by type and state alone, then as the scan would count.
      for (bool loose : {true, false}) {
        const int across = RunOf(cells, *x, 0, -1, loose) + RunOf(cells, *x, 0, 1, loose);
        const int down = RunOf(cells, *x, 1, 0, loose) + RunOf(cells, *x, -1, 0, loose);
        if (!(across >= 2 || down >= 2 || (across >= 1 && down >= 1))) break;
        if (!loose && x->isCanMatchRemove() && (across >= 2 || down >= 2 || CheckF(*x))) return true;
      }
    }
  return false;
}

void RemoveManage::CheckObj(Candy& mCanady, bool automatic) {
  TraceNeighbourCall("RemoveManage::CheckObj");
  CheckCreateSkillAndRemove(mCanady, automatic);
}

const std::vector<Candy*>& RemoveManage::GetCandyRound(Candy& candy) {
  candylist1.clear();
  for (Candy* n : {candy.GetUpCandy(true, true), candy.GetDownCandy(true, true), candy.GetLeftCandy(true, true),
                   candy.GetRightCandy(true, true)})
    if (n) candylist1.push_back(n);
  return candylist1;
}

Candy* RemoveManage::GetSkillCandy(Candy& candy) {
  if (candy.nowSkillType == SkillType::None) return &candy;
  for (Candy* n : {candy.GetLeftCandy(true, true), candy.GetRightCandy(true, true), candy.GetUpCandy(true, true),
                   candy.GetDownCandy(true, true)})
    if (n && n->nowSkillType == SkillType::None) return n;
  return &candy;
}

void RemoveManage::Choose(const std::vector<Candy*>& list, Candy& x) {
  checkTempList = list;
  tempCandy = GetSkillCandy(x);
}

void RemoveManage::SquareBlock() {
  const bool byRow = rowList.size() > colList.size();
  std::vector<Candy*> block = byRow ? rowList : colList;
  const std::vector<Candy*> cross = byRow ? colList : rowList;
  for (Candy* b : cross) {
    const std::vector<Candy*> line = byRow ? b->GetRow(b, false) : b->GetCol(b, false);
    for (Candy* d : line) {
      if (Listed(block, d)) continue;
      block.push_back(d);
      for (Candy* e : byRow ? d->GetCol(d, true) : d->GetRow(d, true))
        if (!Listed(block, e)) block.push_back(e);
    }
  }
  checkTempList = std::move(block);
}

void RemoveManage::CheckCreateSkillAndRemove(Candy& candy, bool automatic) {
  if (!candy.GetIsNone()) return;
  candyList.clear();
  candyList.push_back(&candy);
  if (automatic && candy.candyType <= 5) {
    // Breadth-first over the list itself: it ends as the connected group in visiting order.
    for (size_t i = 0; i < candyList.size(); ++i)
      for (Candy* n : GetCandyRound(*candyList[i]))
        if (!Listed(candyList, n)) candyList.push_back(n);
  }
  checkSkill = SkillType::None;
  checkTempList.clear();
  tempCandy = nullptr;
  if (!(candyList.size() < 3 && automatic)) {
    for (Candy* x : candyList) {
      rowList = x->GetRow(x, true);
      colList = x->GetCol(x, true);
      const auto below = [this](SkillType t) { return static_cast<int>(checkSkill) < static_cast<int>(t); };
      if (rowList.size() >= 5 && below(SkillType::SkillC)) {
        checkSkill = SkillType::SkillC;
        Choose(rowList, *x);
      }
      if (colList.size() >= 5 && below(SkillType::SkillC)) {
        checkSkill = SkillType::SkillC;
        Choose(colList, *x);
      }
      if (rowList.size() >= 3 && colList.size() >= 3 && below(SkillType::SkillT)) {
        checkSkill = SkillType::SkillT;
        std::vector<Candy*> both = rowList;
        for (Candy* c : colList)
          if (!Listed(both, c)) both.push_back(c);
        Choose(both, *x);
      }
      if (rowList.size() >= 4 && below(SkillType::SkillV)) {
        checkSkill = SkillType::SkillV;
        Choose(rowList, *x);
      }
      if (colList.size() >= 4 && below(SkillType::SkillH)) {
        checkSkill = SkillType::SkillH;
        Choose(colList, *x);
      }
      if (!rowList.empty() && !colList.empty() && checkSkill == SkillType::None && CheckF(*x)) {
        checkSkill = SkillType::SkillF;
        SquareBlock();
        tempCandy = GetSkillCandy(*x);
      }
      if (rowList.size() >= 3 && checkSkill == SkillType::None) Choose(rowList, *x);
      if (colList.size() >= 3 && checkSkill == SkillType::None) Choose(colList, *x);
    }
  }
  if (checkTempList.size() >= 3 && tempCandy) {
    Candy& skillCandy = *tempCandy;
    bool jam = AffectD(skillCandy);
    for (Candy* c : checkTempList) jam = jam || AffectD(*c);
    if (checkSkill != SkillType::None) {
      skillCandy.changeToSkillType = checkSkill;
      skillCandy.ChangeToSkilAnim();
    }
    skillCandy.SetState(CandyState::WaitRemove);
    if (jam) skillCandy.isAffectD = true;
    for (Candy* c : checkTempList) {
      if (c == &skillCandy) continue;
      c->SetState(CandyState::WaitRemove);
      if (jam) c->isAffectD = true;
      // Plain candies fly into the new special; specials of the match stay and fire.
      if (checkSkill != SkillType::None && c->nowSkillType == SkillType::None) c->MoveTo(&skillCandy.transform());
    }
  }
  candyList.clear();
  checkTempList.clear();
  rowList.clear();
  colList.clear();
  tempCandy = nullptr;
}

bool RemoveManage::CheckF(Candy& candy) {
  GameManage* board = GameManage::Instance();
  if (!board) return false;
  auto same = [&](int r, int c) {
    Candy* other = board->GetCandy(r, c);
    return other && other != &candy && other->candyType == candy.candyType && other->GetIsNone() &&
           other->isCanMatchRemove();
  };
  // Up-left, down-left, up-right, down-right (up is row + 1).
  for (int dc : {-1, 1})
    for (int dr : {1, -1})
      if (same(candy.row + dr, candy.col + dc) && same(candy.row, candy.col + dc) && same(candy.row + dr, candy.col))
        return true;
  return false;
}

bool RemoveManage::AffectD(Candy& candy) {
  GameManage* board = GameManage::Instance();
  Down* down = board ? board->GetDown(candy.row, candy.col) : nullptr;
  return down && down->isAffectByObj();
}

void RemoveManage::CheckRemove() {
  TraceNeighbourCall("RemoveManage::CheckRemove");
  GameManage* board = GameManage::Instance();
  if (!board) return;
  if (CandyChange::HasInstance()) {
    const CandyChange& swap = CandyChange::Instance();
    if (swap.isDebug || swap.isSwitchMove) return;
  }
  // Candies marked earlier in the scan are no longer idle and are skipped.
  if (AnyMatchToCheck(*board))
    EachCandy(*board, [this](Candy& c) {
      if (c.GetIsNone()) CheckCreateSkillAndRemove(c, true);
    });
  int started = 0;
  bool locked = false;
  // A lock is noted as the scan finds it, so the locks this pass's removals set last until the next pass.
  EachCandy(*board, [&](Candy& c) {
    locked = locked || c.isLock;
    if (c.GetIsWaitRemove()) {
      ++started;
      c.WaitRemove(false, c.candyType, 0.01f, false);
    }
  });
  if (started > 0) {
    ++board->removeIndex;
    board->AddScore();
  }
  if (locked) SetLockFlase();
}

void RemoveManage::SetLockFlase() {
  GameManage* board = GameManage::Instance();
  if (!board) return;
  for (int r = 0; r < board->TopObjArray.rows(); ++r)
    for (int c = 0; c < board->TopObjArray.cols(); ++c) {
      if (Candy* candy = board->GetCandy(r, c)) candy->isLock = false;
      if (Top* top = board->GetTop(r, c)) {
        tempTop = top;
        top->isLock = false;
      }
    }
  tempTop = nullptr;
}

void RemoveManage::WinCheckRemove() {
  GameManage* board = GameManage::Instance();
  if (!board) return;
  EachCandy(*board, [](Candy& c) {
    if (c.GetIsWaitRemove()) c.WaitRemove(false, c.candyType, 0.01f, false);
  });
}

void RemoveManage::ChckShakeRemove() {
  TraceNeighbourCall("RemoveManage::ChckShakeRemove");
  GameManage* board = GameManage::Instance();
  if (!board || !board->CheckNone(true)) return;
  isCheck = true;
  EachCandy(*board, [this](Candy& c) { isCheck = isCheck && !c.isLockShake; });
  if (isCheck) {
    ShakeRemove();
    return;
  }
  EachCandy(*board, [](Candy& c) { c.isLockShake = false; });
}

void RemoveManage::ShakeRemove() {
  GameManage* board = GameManage::Instance();
  if (!board) return;
  EachCandy(*board, [](Candy& c) {
    if (c.state == CandyState::ShakeRemove && !c.isLockShake) c.WaitRemove(false, c.removeByCandyType, 0.01f, false);
  });
}

void RemoveManage::checkStrawberryLock() {
  TraceNeighbourCall("RemoveManage::checkStrawberryLock");
  GameManage* board = GameManage::Instance();
  if (!board) return;
  // Stops at the first piece still busy; the pieces seen are kept for the second pass (a grid read checks two
  // handles and a recycle count).
  std::vector<Candy*>& seen = scanCells_;
  seen.clear();
  for (int r = 0; r < board->CandyObjArray.rows(); ++r)
    for (int c = 0; c < board->CandyObjArray.cols(); ++c)
      if (Candy* candy = board->GetCandy(r, c)) {
        if (candy->state != CandyState::None && candy->state != CandyState::ShakeRemove) return;
        seen.push_back(candy);
      }
  for (Candy* candy : seen) candy->bStrawberryLock = false;
}
