/*
 * Turns a pointer drag into a swap of two pieces and starts the removals it causes. Each update
 * picks a piece under the held pointer, then a neighbour from the drag, and lets the rule check
 * swap their cells and decide whether the swap stands. An accepted swap is resolved by a timer
 * once the pieces have had time to move, either as ordinary matches or as a pair of specials. The
 * flags isSwitch and checkTrigger keep new input out meanwhile, and finishing the removals does
 * not clear isSwitch.
 */
#include "game/board/CandyChange.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "game/board/Candy.h"
#include "game/board/CandyManage.h"
#include "game/board/GameManage.h"
#include "game/board/LevelManage.h"
#include "game/board_rules/Layers.h"
#include "game/board_rules/RemoveManage.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/core/Timer.h"
#include "game/framework/pool/PoolObject.h"
#include "game/framework/ui/UIManager.h"
#include "game/level/GameSceneSetting.h"

namespace {

struct LockSlot {
  bool locked = false;
};

// Whether a piece may take part in a swap this frame.
bool Swappable(Candy& candy) {
  // Stricter than IsCanMove alone, which also lets through some pieces already in a removal state.
  // The last two calls are virtual, so a piece kind can refuse the swap.
  return candy.state == CandyState::None && candy.moveState == CandyMoveState::None && candy.IsCanMove() &&
         candy.IsCanChange();
}

bool Carries(const Candy& candy, SkillType type) { return candy.nowSkillType == type; }

}  // namespace

// Returns a reference, so callers read and set the same flag; it starts unlocked.
bool& CandyChange::bLockChange() { return EngineLocal<LockSlot>().locked; }

// Remembers the piece together with its recycle count, since a pooled object's handle stays valid
// after it has been parked.
CandyChange::Held::Held(Candy* c) : piece(c) {
  if (const PoolObject* pool = c ? c->gameObject().GetComponent<PoolObject>() : nullptr) recycle = pool->recycleCount();
}

// Null when the piece was destroyed or its recycle count has changed since it was held.
Candy* CandyChange::Held::get() const {
  Candy* c = piece.get();
  if (!c) return nullptr;
  const PoolObject* pool = c->gameObject().GetComponent<PoolObject>();
  if (pool && pool->recycleCount() != recycle) return nullptr;
  return c;
}

void CandyChange::OnUpdata() {
  if (isCanTouch() && !bLockChange() && !UIManager::IsHasUIShowing()) CandySelecter();
}

// A scene without a GameSceneSetting counts as having no settings panel open.
bool CandyChange::isCanTouch() const {
  const GameSceneSetting* setting = GameSceneSetting::Instance();
  return !isSwitch && !checkTrigger && !(setting && setting->isShowSetting);
}

// Works across frames: SelectCandy stays for the whole press, and once ChangeCandy is kept the
// press can start nothing more. Releasing the pointer clears both and allows the next attempt.
void CandyChange::CandySelecter() {
  const engine::Input& input = engine::Current().System<engine::Input>();
  if (!input.pointerHeld()) {
    SelectCandy = nullptr;
    ChangeCandy = nullptr;
    return;
  }
  GameManage* board = GameManage::Instance();
  if (!board || board->GetGameWinByChange()) return;
  const engine::Vec2 pointer = input.pointerPosition();
  const engine::Vec3 point{pointer.x, pointer.y, 0};
  if (!SelectCandy) {
    SelectCandy = CandyManage::CandyTouchChecker(point);
    if (SelectCandy && (!Swappable(*SelectCandy) || !board->GridCanMove(SelectCandy->row, SelectCandy->col)))
      SelectCandy = nullptr;
    // Runs on every frame until a piece is selected, so the drag is measured from where the piece
    // was picked up and not from where the press began.
    startFingerPos = point;
  }
  if (!SelectCandy || ChangeCandy) return;

  nowFingerPos = point;
  ChangeCandy = CandyManage::Instance().GetChangeObj(*SelectCandy, {startFingerPos.x, startFingerPos.y},
                                                     {nowFingerPos.x, nowFingerPos.y});
  // A neighbour that cannot swap now is dropped, so the same press may try again on the next
  // frame. The refusals after this line keep ChangeCandy set and use the press up.
  if (ChangeCandy && !Swappable(*ChangeCandy)) ChangeCandy = nullptr;
  if (!ChangeCandy || !board->GridCanMove(ChangeCandy->row, ChangeCandy->col)) return;
  if (isChange) return;

  // A colour bomb swaps only with candies and specials.
  if ((SelectCandy->candyType == 6 && ChangeCandy->candyType > 6) ||
      (ChangeCandy->candyType == 6 && SelectCandy->candyType > 6))
    return;
  isChange = true;
  LevelManage& level = LevelManage::Instance();
  if (CandyManage::DistanceChecker(SelectCandy->gameObject(), ChangeCandy->gameObject())) {
    if (level.iMove <= 0) {
      level.iMove = 0;
    } else {
      // The target position is read before the rule check, which may start both pieces moving.
      const engine::Vec3 dest = ChangeCandy->transform().position();
      const engine::Vec2 p{dest.x, dest.y};
      const bool valid = ChangeRuleChecker(SelectCandy, ChangeCandy);
      board->SetDelayTime(CandyManage::GetOneTime() + 0.2f);
      if (valid) {
        board->removeIndex = 1;
        // Only an accepted swap costs a move: 12 becomes 11, while a refused one leaves 12.
        level.iMove -= 1;
        board->RefreshMove();
        board->GuideCandyChange();
        board->ResetTipTime();
        board->playCombo = true;
        board->CandyChangeComplete(exChangeSkill, p);
      }
    }
  }
  isChange = false;
}

// The order of the pieces does not matter: line then square and square then line both fit the same
// pair.
bool CandyChange::GetGroup(const Candy& candy1, const Candy& candy2, SkillType type1, SkillType type2) {
  return (Carries(candy1, type1) && Carries(candy2, type2)) || (Carries(candy1, type2) && Carries(candy2, type1));
}

// Colour bombs are tested first because one bomb is enough for EX_C, even beside a plain candy;
// two give EX_C_C.
ExchangeType CandyChange::PairKind(const Candy& candy1, const Candy& candy2) {
  using S = SkillType;
  if (Carries(candy1, S::SkillC) || Carries(candy2, S::SkillC))
    return Carries(candy1, S::SkillC) && Carries(candy2, S::SkillC) ? ExchangeType::EX_C_C : ExchangeType::EX_C;
  // A single special next to a plain candy is no pair, so that swap has to form an ordinary match
  // to be accepted.
  if (candy1.nowSkillType == S::None || candy2.nowSkillType == S::None) return ExchangeType::None;
  if (GetGroup(candy1, candy2, S::SkillH, S::SkillH) || GetGroup(candy1, candy2, S::SkillH, S::SkillV) ||
      GetGroup(candy1, candy2, S::SkillV, S::SkillV))
    return ExchangeType::EX_H_V;
  if (GetGroup(candy1, candy2, S::SkillH, S::SkillT) || GetGroup(candy1, candy2, S::SkillV, S::SkillT))
    return ExchangeType::EX_3_HV;
  if (GetGroup(candy1, candy2, S::SkillH, S::SkillF)) return ExchangeType::EX_3_H;
  if (GetGroup(candy1, candy2, S::SkillV, S::SkillF)) return ExchangeType::EX_3_V;
  if (GetGroup(candy1, candy2, S::SkillF, S::SkillT)) return ExchangeType::EX_F_T;
  if (GetGroup(candy1, candy2, S::SkillT, S::SkillT)) return ExchangeType::EX_T_T;
  if (GetGroup(candy1, candy2, S::SkillF, S::SkillF)) return ExchangeType::EX_F_F;
  return ExchangeType::None;
}

// Swaps the two cells first, because the match test reads the board, and swaps them back when
// nothing comes of it. Returns true only when a resolution has been scheduled.
bool CandyChange::ChangeRuleChecker(Candy* candy1, Candy* candy2) {
  exChangeSkill = checkRemove = isSwitch = false;
  // Marks the dragged piece, which PlaySwopEff uses as its reference.
  candy1->isSelect = true;
  candy2->isSelect = false;
  GameManage* board = GameManage::Instance();
  auto startMoves = [&] {
    // Both targets are read before either piece starts to move, so the second does not aim at a
    // position that has already changed.
    const engine::Vec3 to1 = candy2->transform().position();
    const engine::Vec3 to2 = candy1->transform().position();
    candy1->Spawn(to1, true);
    candy2->Spawn(to2, false);
    PlaySwopEff(candy1, candy2);
  };
  // In debug mode any two pieces trade places, and returning false means no move is charged and no
  // match is looked for.
  if (isDebug) {
    startMoves();
    CandyManage::SwapCandyPosition(*candy1, *candy2);
    return false;
  }
  board->SetDelayTime(CandyManage::GetOneTime() + 0.12f);
  CandyManage::SwapCandyPosition(*candy1, *candy2);

  const bool bothSpecial = candy1->nowSkillType != SkillType::None && candy2->nowSkillType != SkillType::None;
  const bool anyBomb = Carries(*candy1, SkillType::SkillC) || Carries(*candy2, SkillType::SkillC);
  const ExchangeType kind = PairKind(*candy1, *candy2);
  const bool valid =
      anyBomb || bothSpecial || CandyManage::CheckCanRemvoe(*candy1) || CandyManage::CheckCanRemvoe(*candy2);
  if (!valid) {
    // Called while the cells are still swapped, as on the accepted path, so the direction comes
    // out the same way for both.
    PlaySwopEff(candy1, candy2);
    CandyManage::SwapCandyPosition(*candy1, *candy2);
    candy1->SetBackAnimation(candy2, true);
    candy2->SetBackAnimation(candy1, false);
    board->CandyChangeFailure();
    return false;
  }
  startMoves();
  board->SetDelayTime(CandyManage::GetOneTime() + 0.12f);
  // The pieces may be destroyed or recycled during the delay, so the callback holds checked
  // references instead of raw pointers. The pair kind is captured as it was at the swap.
  const Held held1(candy1), held2(candy2);
  Timer::DelayCallBack(CandyManage::GetOneTime() + 0.05f,
                       TimerCallBack(*board, [this, held1, held2, kind] { Resolve(held1, held2, kind); }));
  // The swap is now being resolved (the turn loop ends the move once the board is at rest).
  isSwitch = true;
  checkRemove = true;
  isSwitchMove = true;
  exChangeSkill = kind != ExchangeType::None;
  return true;
}

// A pending target check becomes a creation request once the swap is processed, even when one of
// the pieces was lost.
void CandyChange::Resolve(const Held& candy1, const Held& candy2, ExchangeType kind) {
  CandyProcess(candy1.get(), candy2.get(), kind);
  if (GameManage* board = GameManage::Instance(); board && board->bCheckCreateTarget) {
    board->bCreateTarget = true;
    board->bCheckCreateTarget = false;
  }
}

// The code tells where the other piece lies from the selected one: 1 left, 2 right, 3 below, 4
// above. With the cells already swapped, a piece dragged from column 2 to column 3 finds the other
// one in column 2 and gets 1.
void CandyChange::PlaySwopEff(Candy* candy1, Candy* candy2) {
  Candy* ref = candy1->isSelect ? candy1 : candy2;
  const Candy* other = ref == candy1 ? candy2 : candy1;
  int code = 0;
  if (other->row == ref->row)
    code = other->col < ref->col ? 1 : 2;
  else
    code = other->row < ref->row ? 3 : 4;
  ref->PlaySwop(code);
}

void CandyChange::CandyProcess(Candy* Candy1, Candy* Candy2, ExchangeType type) {
  // A piece gone during the delay ends the swap without any removal.
  if (!Candy1 || !Candy2) {
    checkRemove = false;
    isSwitchMove = false;
    return;
  }
  GameManage* board = GameManage::Instance();
  if (type == ExchangeType::None) {
    RemoveManage& remove = RemoveManage::Instance();
    // With a null bonus the lists leave out the piece itself, so more than one entry means at
    // least three in line. Both pieces get this test before either is tried with CheckF.
    for (Candy* c : {Candy1, Candy2})
      if (c->GetCol(nullptr, true).size() > 1 || c->GetRow(nullptr, true).size() > 1) remove.CheckObj(*c, false);
    for (Candy* c : {Candy1, Candy2})
      if (remove.CheckF(*c)) remove.CheckObj(*c, false);
  } else if (board) {
    // Has to run before the removal call, so that the pieces already carry the flag when it
    // starts.
    CheckAffectD(Candy1, Candy2, 2);
    switch (type) {
      case ExchangeType::EX_C:
        board->RemoveC(Candy1, Candy2);
        break;
      case ExchangeType::EX_C_C:
        board->RemoveCC(Candy1, Candy2);
        break;
      case ExchangeType::EX_H_V:
        board->RemoveHV(Candy1, Candy2);
        break;
      case ExchangeType::EX_3_HV:
        board->Remove3HV(Candy1, Candy2);
        break;
      case ExchangeType::EX_3_H:
        board->Remove3H(Candy1, Candy2);
        break;
      case ExchangeType::EX_3_V:
        board->Remove3V(Candy1, Candy2);
        break;
      case ExchangeType::EX_F_T:
        board->RemoveFT(Candy1, Candy2);
        break;
      case ExchangeType::EX_T_T:
        board->RemoveTT(Candy1, Candy2);
        break;
      case ExchangeType::EX_F_F:
        board->RemoveFF(Candy1, Candy2);
        break;
      case ExchangeType::None:
        break;
    }
  }
  isSwitchMove = false;
  checkRemove = false;
}

// One affecting object under either cell marks both pieces. The flag is only raised here;
// Candy::Reset lowers it.
void CandyChange::CheckAffectD(Candy* candy1, Candy* candy2, int /*type*/) {
  GameManage* board = GameManage::Instance();
  if (!board) return;
  Down* d1 = board->GetDown(candy1->row, candy1->col);
  Down* d2 = board->GetDown(candy2->row, candy2->col);
  if ((d1 && d1->isAffectByObj()) || (d2 && d2->isAffectByObj())) {
    candy1->isAffectD = true;
    candy2->isAffectD = true;
  }
}

// Drops the selection and every swap flag, which opens input again as far as isCanTouch is
// concerned. The separate lock of bLockChange is left as it is.
void CandyChange::ResetSwapState() {
  SelectCandy = nullptr;
  ChangeCandy = nullptr;
  checkRemove = false;
  isSwitch = false;
  checkTrigger = false;
  isSwitchMove = false;
  isChange = false;
  exChangeSkill = false;
}
