// The turn loop's move search, hint and reshuffle: every possible move of the board at rest, the hint of the
// first one, and the random re-deal of the movable colour pieces of a dead board.

#include <array>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Sequence.h"
#include "engine/Tween.h"
#include "game/board/Candy.h"
#include "game/board/CandyGameManage.h"
#include "game/board_rules/Layers.h"
#include "game/board_rules/NeighbourTrace.h"
#include "game/board_rules/RemoveManage.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/pool/PoolObject.h"

namespace {

struct Offset {
  int row, col;
  bool far;  // two cells away: taken from the grid whether at rest or not
};

// Swapping move1 and move2 brings move2 into move1's cell and completes a line of three with the piece and
// its partner.
struct LinePattern {
  Offset move1, move2, partner;
};
constexpr std::array<LinePattern, 16> kLines{{
    {{0, 1, false}, {1, 1, false}, {0, -1, false}},    // row, the gap at the right end
    {{0, 1, false}, {-1, 1, false}, {0, -1, false}},   //
    {{0, 1, false}, {0, 2, true}, {0, -1, false}},     //
    {{0, -1, false}, {1, -1, false}, {0, 1, false}},   // row, the gap at the left end
    {{0, -1, false}, {-1, -1, false}, {0, 1, false}},  //
    {{0, -1, false}, {0, -2, true}, {0, 1, false}},    //
    {{-1, 0, false}, {-1, 1, false}, {1, 0, false}},   // column, the gap at the bottom
    {{-1, 0, false}, {-1, -1, false}, {1, 0, false}},  //
    {{-1, 0, false}, {-2, 0, true}, {1, 0, false}},    //
    {{1, 0, false}, {1, 1, false}, {-1, 0, false}},    // column, the gap at the top
    {{1, 0, false}, {1, -1, false}, {-1, 0, false}},   //
    {{1, 0, false}, {2, 0, true}, {-1, 0, false}},     //
    {{0, 1, false}, {1, 1, false}, {0, 2, true}},      // row, the gap in the middle
    {{0, 1, false}, {-1, 1, false}, {0, 2, true}},     //
    {{1, 0, false}, {1, 1, false}, {2, 0, true}},      // column, the gap in the middle
    {{1, 0, false}, {1, -1, false}, {2, 0, true}},     //
}};

// Swapping move1 and move2 completes a 2x2 square of the piece's colour with its two partners.
struct SquarePattern {
  Offset move1, move2, partner1, partner2;
};
constexpr std::array<SquarePattern, 8> kSquares{{
    {{-1, 0, false}, {-2, 0, true}, {0, -1, false}, {-1, -1, false}},
    {{-1, 0, false}, {-1, 1, false}, {0, -1, false}, {-1, -1, false}},
    {{1, 0, false}, {2, 0, true}, {0, -1, false}, {1, -1, false}},
    {{1, 0, false}, {1, 1, false}, {0, -1, false}, {1, -1, false}},
    {{-1, 0, false}, {-2, 0, true}, {0, 1, false}, {-1, 1, false}},
    {{-1, 0, false}, {-1, -1, false}, {0, 1, false}, {-1, 1, false}},
    {{1, 0, false}, {2, 0, true}, {0, 1, false}, {1, 1, false}},
    {{1, 0, false}, {1, -1, false}, {0, 1, false}, {1, 1, false}},
}};

// Pair neighbours in the order they are tried: right, left, up, down (up is row + 1).
constexpr std::array<Offset, 4> kSides{{{0, 1, false}, {0, -1, false}, {1, 0, false}, {-1, 0, false}}};

void SetSortingOrders(Candy& candy, int order, int skillOrder, engine::MaskInteraction mask) {
  if (engine::SpriteRenderer* sprite = candy.candySprite.get()) {
    sprite->sortingOrder = order;
    sprite->maskInteraction = mask;
  }
  if (engine::SpriteRenderer* skill = candy.candySkillSprite.get()) {
    skill->sortingOrder = skillOrder;
    skill->maskInteraction = mask;
  }
}

}  // namespace

// --- move search ---

void CandyGameManage::Record(std::initializer_list<Candy*> move) {
  if (spareMoves_.empty()) {
    canRemoveCandy.emplace_back(move);
    return;
  }
  canRemoveCandy.push_back(std::move(spareMoves_.back()));
  spareMoves_.pop_back();
  canRemoveCandy.back().assign(move);
}

CandyGameManage::SearchCell* CandyGameManage::Searched(const Candy& candy) {
  if (!searching_ || !CandyObjArray.Inside(candy.row, candy.col)) return nullptr;
  SearchCell& cell = search_[static_cast<size_t>(candy.row * CandyObjArray.cols() + candy.col)];
  return cell.piece == &candy ? &cell : nullptr;
}

Candy* CandyGameManage::SearchCandy(int row, int col) {
  if (!searching_) return GetCandy(row, col);
  if (!CandyObjArray.Inside(row, col)) return nullptr;
  return search_[static_cast<size_t>(row * CandyObjArray.cols() + col)].piece;
}

bool CandyGameManage::Movable(Candy& candy) {
  SearchCell* cell = Searched(candy);
  if (!cell) return candy.IsCanMove();
  if (cell->movable < 0) cell->movable = candy.IsCanMove() ? 1 : 0;
  return cell->movable == 1;
}

bool CandyGameManage::Matchable(Candy& candy) {
  SearchCell* cell = Searched(candy);
  if (!cell) return TopManage::CheckObjMatch(candy.row, candy.col);
  if (cell->matchable < 0) cell->matchable = TopManage::CheckObjMatch(candy.row, candy.col) ? 1 : 0;
  return cell->matchable == 1;
}

bool CandyGameManage::ChekRemoveCandy() {
  for (std::vector<Candy*>& move : canRemoveCandy) spareMoves_.push_back(std::move(move));
  canRemoveCandy.clear();
  const int rows = CandyObjArray.rows(), cols = CandyObjArray.cols();
  search_.assign(static_cast<size_t>(rows * cols), SearchCell{});
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) search_[static_cast<size_t>(r * cols + c)].piece = GetCandy(r, c);
  struct Searching {
    bool& on;
    explicit Searching(bool& flag) : on(flag) { on = true; }
    ~Searching() { on = false; }
  } searching(searching_);

  for (const SearchCell& cell : search_)
    if (cell.piece) CheckSkillC(cell.piece);
  for (const SearchCell& cell : search_)
    if (cell.piece) CheckSkill(cell.piece);
  for (const SearchCell& cell : search_)
    if (cell.piece) CandyCanRemove(cell.piece);
  if (!canRemoveCandy.empty()) return true;

  int movable = 0;
  for (const SearchCell& cell : search_)
    if (cell.piece && cell.piece->candyType < 7 && Movable(*cell.piece)) ++movable;
  // With so few colour pieces left the board counts as alive: only boosters can change it.
  if (movable <= 7) return true;
  engine::LogMessage("死局了");
  return false;
}

void CandyGameManage::CheckSkillC(Candy* candy) {
  if (!candy || candy->candyType != 6 || !Movable(*candy)) return;
  for (const Offset& side : kSides) {
    Candy* other = SearchCandy(candy->row + side.row, candy->col + side.col);
    if (other && other->GetIsNone() && Movable(*other) && other->candyType <= 6) Record({other, candy});
  }
}

void CandyGameManage::CheckSkill(Candy* candy) {
  if (!candy || candy->nowSkillType == SkillType::None || !Movable(*candy)) return;
  for (const Offset& side : kSides) {
    Candy* other = SearchCandy(candy->row + side.row, candy->col + side.col);
    if (other && other->GetIsNone() && Movable(*other) && other->nowSkillType != SkillType::None)
      Record({other, candy});
  }
}

void CandyGameManage::CandyCanRemove(Candy* candy) {
  if (!candy || candy->candyType < 0 || candy->candyType > 5 || !Matchable(*candy)) return;
  const int type = candy->candyType;
  // A neighbour at rest (of the piece's colour when sameColour); a far piece as it is, of the piece's colour.
  auto at = [&](const Offset& o, bool sameColour) -> Candy* {
    Candy* other = SearchCandy(candy->row + o.row, candy->col + o.col);
    if (!other) return nullptr;
    if (o.far) return other->candyType == type ? other : nullptr;
    if (sameColour && other->candyType != type) return nullptr;
    return other->GetIsNone() ? other : nullptr;
  };
  for (const LinePattern& p : kLines) {
    Candy* partner = at(p.partner, true);
    if (!partner) continue;
    Candy* move2 = at(p.move2, true);
    if (!move2) continue;
    CheckChangeMatch(at(p.move1, false), move2, candy, partner);
  }
  for (const SquarePattern& p : kSquares) {
    Candy* partner1 = at(p.partner1, true);
    if (!partner1) continue;
    Candy* partner2 = at(p.partner2, true);
    if (!partner2) continue;
    Candy* move2 = at(p.move2, true);
    if (!move2) continue;
    CheckChangeMatchF(at(p.move1, false), move2, candy, partner1, partner2);
  }
}

void CandyGameManage::CheckChangeMatch(Candy* move1, Candy* move2, Candy* candy1, Candy* candy2) {
  if (!move1 || !move2 || !candy1 || !candy2) return;
  if (move2->candyType != candy1->candyType || candy2->candyType != candy1->candyType) return;
  if (!Movable(*move1) || !move1->IsCanChange() || !Movable(*move2) || !move2->IsCanChange()) return;
  if (!Matchable(*candy1) || !Matchable(*candy2)) return;
  Record({move1, move2, candy1, candy2});
}

void CandyGameManage::CheckChangeMatchF(Candy* move1, Candy* move2, Candy* candy1, Candy* candy2, Candy* candy3) {
  if (!move1 || !move2 || !candy1 || !candy2 || !candy3) return;
  if (move2->candyType != candy1->candyType || candy2->candyType != candy1->candyType ||
      candy3->candyType != candy1->candyType)
    return;
  if (!Movable(*move1) || !move1->IsCanChange() || !Movable(*move2) || !move2->IsCanChange()) return;
  if (!Matchable(*candy1) || !Matchable(*candy2) || !Matchable(*candy3)) return;
  Record({move1, move2, candy1, candy2, candy3});
}

bool CandyGameManage::IsMatch3(Candy* candy) {
  if (!candy) return false;
  if (candy->GetLeftCandy(true, true) && candy->GetRightCandy(true, true)) return true;
  if (candy->GetUpCandy(true, true) && candy->GetDownCandy(true, true)) return true;
  return RemoveManage::Instance().CheckF(*candy);
}

// --- at-rest checks ---

void CandyGameManage::CheckStalemate() {
  TraceNeighbourCall("CandyGameManage::CheckStalemate");
  const double now = engine().clock().time();
  if (now - stalemateTime < 1) return;
  stalemateTime = now;
  if (StalemateBlocked()) {
    if (!APieceLeftSinceBlock()) return;
    stalemateBlock_.clear();
  }
  if (!ChekRemoveCandy()) engine::StartSequence(*this, GameStalemate());
}

void CandyGameManage::CheckTip() {
  TraceNeighbourCall("CandyGameManage::CheckTip");
  // A reshuffle started by the dead-board check of this very frame: its pieces are about to glide.
  if (isGameStalemate) return;
  const double now = engine().clock().time();
  if (now - tipTime < 5) return;
  tipTime = now;
  if (!ChekRemoveCandy() || canRemoveCandy.empty()) return;
  const std::vector<Candy*>& move = canRemoveCandy.front();
  if (move.size() == 2) {
    move[0]->ShowTip();
    move[1]->ShowTip();
    move[1]->ShowTipMove(move[0], 15);
    return;
  }
  // The piece that would be swapped away is not lit.
  for (size_t i = 1; i < move.size(); ++i) move[i]->ShowTip();
  move[1]->ShowTipMove(move[0], 10);
}

// --- reshuffle ---

engine::Sequence CandyGameManage::GameStalemate() {
  if (isGameStalemate) co_return;
  AudioPlayManager::PlaySFX2D("candy_shuffling");
  isGameStalemate = true;
  ++stalemateCount;

  moveCandy.clear();
  movePos.clear();
  for (int r = 0; r < CandyObjArray.rows(); ++r)
    for (int c = 0; c < CandyObjArray.cols(); ++c)
      if (Candy* candy = GetCandy(r, c);
          candy && candy->candyType >= 0 && candy->candyType <= 5 && candy->IsCanMove()) {
        moveCandy.emplace_back(candy);
        movePos.push_back({static_cast<float>(r), static_cast<float>(c)});
      }
  stalemate = true;

  engine::Random& random = engine().random();
  std::vector<engine::Handle<Candy>> firstWithMove;  // the first deal that had a move, held a ready match
  for (int deal = 1; stalemate; ++deal) {
    DealStalemate(random, deal > kPlainStalemateDeals);
    co_await engine::WaitForSeconds{0.02};

    moveCandy = std::move(moveCandy2);
    moveCandy2.clear();
    if (ChekRemoveCandy()) {
      bool readyMatch = false;
      for (const engine::Handle<Candy>& h : moveCandy)
        if (IsMatch3(h.get())) {
          engine::LogMessage("  ======= 新地方能进行三消 ======== ");
          readyMatch = true;
        }
      if (!readyMatch) {
        engine::LogMessage("  ======= 找到新位置了 ======== ");
        stalemate = false;
      } else if (firstWithMove.empty()) {
        firstWithMove = moveCandy;
      }
    }
    if (stalemate && deal >= kMaxStalemateDeals) {
      ++stalemateCapHits;
      stalemate = false;
      if (!firstWithMove.empty()) {
        // Its ready match clears as a cascade once the turn loop runs again.
        moveCandy = std::move(firstWithMove);
        for (size_t i = 0; i < moveCandy.size(); ++i)
          if (Candy* candy = moveCandy[i].get())
            candy->ChangeRowAndCol(static_cast<int>(movePos[i].x), static_cast<int>(movePos[i].y));
        engine::LogWarning("CandyGameManage: reshuffle stopped after " + std::to_string(kMaxStalemateDeals) +
                           " deals; it keeps the first one with a move, which holds a ready match");
      } else {
        // The last deal stays; no further reshuffle until a piece leaves the board, or it would loop.
        ++stalemateCapNoMove;
        for (int r = 0; r < CandyObjArray.rows(); ++r)
          for (int c = 0; c < CandyObjArray.cols(); ++c)
            if (Candy* candy = GetCandy(r, c)) {
              PoolObject* pool = candy->gameObject().GetComponent<PoolObject>();
              stalemateBlock_.push_back({candy, pool, pool ? pool->recycleCount() : 0, pool != nullptr});
            }
        engine::LogWarning("CandyGameManage: reshuffle stopped after " + std::to_string(kMaxStalemateDeals) +
                           " deals without a move; no reshuffle until a piece is removed");
      }
    }
  }

  for (const engine::Handle<Candy>& h : moveCandy) {
    Candy* candy = h.get();
    if (!candy) continue;
    // Over the board mask while it glides, back under it on arrival.
    SetSortingOrders(*candy, 20, 21, engine::MaskInteraction::None);
    PoolObject* pool = candy->gameObject().GetComponent<PoolObject>();
    const uint64_t use = pool ? pool->recycleCount() : 0;
    engine::TweenLocalPosition(candy->transform(), GetPositionByRowCol(candy->row, candy->col), 1)
        .OnComplete([h, poolHandle = engine::Handle<PoolObject>(pool), use] {
          Candy* c = h.get();
          PoolObject* p = poolHandle.get();
          if (c && (!p || p->recycleCount() == use))
            SetSortingOrders(*c, 6, 7, engine::MaskInteraction::VisibleInsideMask);
        });
  }
  engine::StartSequence(*this, GameStalemateEnd(2));
}

void CandyGameManage::DealStalemate(engine::Random& random, bool avoidMatches) {
  moveCandy2.clear();
  const int cols = CandyObjArray.cols();
  // Cells of the deal not dealt yet: their pieces are about to change.
  std::vector<char> open;
  if (avoidMatches) {
    open.assign(static_cast<size_t>(CandyObjArray.rows() * cols), 0);
    for (const engine::Vec2& cell : movePos)
      open[static_cast<size_t>(static_cast<int>(cell.x) * cols + static_cast<int>(cell.y))] = 1;
  }
  auto same = [&](int r, int c, int type) {
    if (!CandyObjArray.Inside(r, c) || open[static_cast<size_t>(r * cols + c)]) return false;
    const Candy* other = GetCandy(r, c);
    return other && other->candyType == type && other->GetIsNone();
  };
  // Whether a piece of the type at (r, c) completes a line of three or a 2x2 square.
  auto completes = [&](int r, int c, int type) {
    auto s = [&](int dr, int dc) { return same(r + dr, c + dc, type); };
    return (s(0, -2) && s(0, -1)) || (s(0, -1) && s(0, 1)) || (s(0, 1) && s(0, 2)) || (s(-2, 0) && s(-1, 0)) ||
           (s(-1, 0) && s(1, 0)) || (s(1, 0) && s(2, 0)) || (s(1, -1) && s(1, 0) && s(0, -1)) ||
           (s(1, 1) && s(1, 0) && s(0, 1)) || (s(-1, -1) && s(-1, 0) && s(0, -1)) || (s(-1, 1) && s(-1, 0) && s(0, 1));
  };
  std::vector<int> fits;
  for (const engine::Vec2& cell : movePos) {
    const int r = static_cast<int>(cell.x), c = static_cast<int>(cell.y);
    int i = 0;
    if (avoidMatches) {
      fits.clear();
      for (size_t k = 0; k < moveCandy.size(); ++k) {
        const Candy* candy = moveCandy[k].get();
        if (!candy || !completes(r, c, candy->candyType)) fits.push_back(static_cast<int>(k));
      }
      // Where every piece completes one, any will do: the deal is then turned down like a uniform one.
      i = fits.empty() ? random.Range(0, static_cast<int>(moveCandy.size()))
                       : fits[static_cast<size_t>(random.Range(0, static_cast<int>(fits.size())))];
      open[static_cast<size_t>(r * cols + c)] = 0;
    } else {
      i = random.Range(0, static_cast<int>(moveCandy.size()));
    }
    if (Candy* candy = moveCandy[static_cast<size_t>(i)].get()) candy->ChangeRowAndCol(r, c);
    moveCandy2.push_back(moveCandy[static_cast<size_t>(i)]);
    moveCandy.erase(moveCandy.begin() + i);
  }
}

engine::Sequence CandyGameManage::GameStalemateEnd(float time) {
  co_await engine::WaitForSeconds{time};
  isGameStalemate = false;
}

bool CandyGameManage::APieceLeftSinceBlock() const {
  for (const PieceUse& u : stalemateBlock_) {
    Candy* candy = u.piece.get();
    if (!candy) return true;
    if (const PoolObject* pool = u.pool.get(); u.pooled && (!pool || pool->recycleCount() != u.use)) return true;
    if (GetCandy(candy->row, candy->col) != candy) return true;
  }
  return false;
}
