/*
 * Implements the shared model of a board piece: placing it in the board's grid, guarding its state
 * changes, and finding neighbours, same-colour runs and squares around it. Init prepares a piece
 * for use or reuse by resetting it, registering its cell, binding its view parts and then calling
 * the overridable InitRes. The queries read the current board on each call, so they reflect
 * whatever is registered at that moment. Removal may play a short pop first and then ends in the
 * overridable RemoveFromList.
 */
#include "game/board/Candy.h"

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "game/board/GameManage.h"
#include "game/board_rules/Layers.h"
#include "game/framework/pool/PoolObject.h"

namespace {

// May be null; the callers check it each time and then act as if the cell held nothing.
GameManage* Board() { return GameManage::Instance(); }

}  // namespace

// The order matters: Reset puts iIndex back to 1, so the index is stored after it, and InitRes
// comes last so that an override finds the key, cell, index and view parts set.
void Candy::Init(const std::string& k, int r, int c, bool isSetCandy, int index) {
  Reset();
  row = r;
  col = c;
  key = k;
  if (isSetCandy)
    if (GameManage* board = Board()) board->SetCandy(row, col, this);
  iIndex = index;
  FindViewParts();
  InitRes(isSetCandy, iIndex);
}

// SkillRender and Shadow are looked up below Render, so a piece without Render ends with all three
// handles null.
void Candy::FindViewParts() {
  engine::Transform* render = transform().Find("Render");
  candySprite = render ? render->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
  engine::Transform* skill = render ? render->Find("SkillRender") : nullptr;
  engine::Transform* shadow = render ? render->Find("Shadow") : nullptr;
  candySkillSprite = skill ? skill->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
  candyShadowSprite = shadow ? shadow->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
}

void Candy::ChangeRowAndCol(int r, int c) {
  row = r;
  col = c;
  if (GameManage* board = Board()) board->SetCandy(row, col, this);
}

void Candy::SetRowAndCol(int r, int c) {
  // This must come before ChangeRowAndCol, which overwrites the row and col that still name the
  // old cell. The cell is cleared without checking that this piece is the one registered there.
  if (GameManage* board = Board()) board->SetCandy(row, col, nullptr);
  ChangeRowAndCol(r, c);
}

// None, WaitRemove and Remove may change to any state, but ShakeRemove and SkilRemove only move up
// unless execute is set. So Remove (2) to None (0) is taken, while SkilRemove (4) to Remove (2) is
// ignored. RemoveEnd is final even with execute; only Reset leaves it. isLockShake is raised even
// when the change itself is refused.
void Candy::SetState(CandyState candystate, bool execute) {
  if (candystate == CandyState::ShakeRemove) isLockShake = true;
  if (state == CandyState::RemoveEnd) return;
  if (candystate > state || state < CandyState::ShakeRemove || execute) state = candystate;
}

// What remains is a resting piece in None, ShakeRemove or SkilRemove.
bool Candy::CheckShakeRemove() const {
  return moveState == CandyMoveState::None && state != CandyState::WaitRemove && state != CandyState::Remove &&
         state != CandyState::RemoveEnd;
}

// A top layer object on the cell holds the piece in place; without a board only the piece's own
// flag counts.
bool Candy::IsCanDrop() const {
  GameManage* board = Board();
  return isCanDrop && !(board && board->GetTop(row, col));
}

// WaitRemove and RemoveEnd never pass, and Remove passes only when removeByC is set.
bool Candy::IsCanMove() {
  if (!IsCanDrop() || moveState != CandyMoveState::None) return false;
  return state == CandyState::None || state == CandyState::ShakeRemove || state == CandyState::SkilRemove ||
         (state == CandyState::Remove && removeByC);
}

bool Candy::IsCanProp(int /*propIndex*/) { return GetIsNone() && key != "H"; }

bool Candy::isCanMatchRemove() { return TopManage::CheckObjMatch(row, col) && CanMatch3(); }

Candy* Candy::Neighbour(int dRow, int dCol, bool equalType, bool isNone) {
  GameManage* board = Board();
  Candy* other = board ? board->GetCandy(row + dRow, col + dCol) : nullptr;
  // tmpCandy is not set here: nothing reads it, and a handle's store costs more than the whole look-up in the
  // match scans that call this for every cell each frame.
  if (!other) return nullptr;
  if (equalType && other->candyType != candyType) return nullptr;
  if (isNone && !other->GetIsNone()) return nullptr;
  return other;
}

// Walks from the piece in one direction and stops at the first cell that breaks the run: no piece,
// another type, no floor, a piece not at rest, or one that cannot match. The piece itself is not
// in the list. With types 2 2 [2] 2 5 in columns 0 to 4, the left run holds columns 1 and 0, the
// right run column 3.
const std::vector<Candy*>& Candy::Run(std::vector<Candy*>& list, int dRow, int dCol) {
  list.clear();
  GameManage* board = Board();
  if (!board || !isCanMatchRemove()) return list;
  for (int r = row + dRow, c = col + dCol;; r += dRow, c += dCol) {
    Candy* other = board->GetCandy(r, c);
    if (!other || other->candyType != candyType || !board->GetFloor(r, c) || !other->GetIsNone() ||
        !other->isCanMatchRemove())
      break;
    list.push_back(other);
  }
  return list;
}

// Runs are stored nearest first, so reversing l1 gives board order: a left run of columns 2, 1, a
// bonus in column 3 and a right run of column 4 become 1, 2, 3, 4.
std::vector<Candy*> ListPlus(const std::vector<Candy*>& l1, const std::vector<Candy*>& l2, Candy* bonus) {
  std::vector<Candy*> out(l1.rbegin(), l1.rend());
  if (bonus) out.push_back(bonus);
  out.insert(out.end(), l2.begin(), l2.end());
  return out;
}

std::vector<Candy*> Candy::GetRow(Candy* bonus, bool checkNum) {
  const std::vector<Candy*> left = GetLeft();
  const std::vector<Candy*>& right = GetRight();
  // Without this check a piece with no matching neighbours would come back as a list of just the
  // bonus.
  if (checkNum && left.empty() && right.empty()) return {};
  return ListPlus(left, right, bonus);
}

std::vector<Candy*> Candy::GetCol(Candy* bonus, bool checkNum) {
  const std::vector<Candy*> up = GetUp();
  const std::vector<Candy*>& down = GetDown();
  if (checkNum && up.empty() && down.empty()) return {};
  return ListPlus(up, down, bonus);
}

std::vector<Candy*> Candy::GetRound(bool equalType, int index) { return GetRound2(0, equalType, index); }

// Collects a square reaching index cells each way, with one extra column or row on the left (1),
// right (2), lower (3) or upper (4) side. At cell (4, 4) with index 1, type 2 scans rows 3 to 5
// and columns 3 to 6, twelve cells. The piece's own cell is scanned too, and neither state nor
// floor is checked.
std::vector<Candy*> Candy::GetRound2(int type, bool equalType, int index) {
  int rowLo = row - index, rowHi = row + index, colLo = col - index, colHi = col + index;
  switch (type) {
    case 0:
      break;  // GetRound's square
    case 1:
      --colLo;
      break;
    case 2:
      ++colHi;
      break;
    case 3:
      --rowLo;
      break;
    case 4:
      ++rowHi;
      break;
    default:
      return {};
  }
  std::vector<Candy*> out;
  GameManage* board = Board();
  if (!board) return out;
  for (int r = rowLo; r <= rowHi; ++r)
    for (int c = colLo; c <= colHi; ++c)
      if (Candy* other = board->GetCandy(r, c); other && (!equalType || other->candyType == candyType))
        out.push_back(other);
  return out;
}

// Row, col, key, candyType and the view handles are left alone; Init sets the cell and key and
// looks up the view again.
void Candy::Reset() {
  transform().SetLocalScale(engine::Vec3::One());
  state = CandyState::None;
  moveState = CandyMoveState::None;
  oldSkillType = nowSkillType = changeToSkillType = SkillType::None;
  isSelect = false;
  Anim.reset();
  Anim2.reset();
  animPath.clear();
  strawberryNum = 0;
  mqLevel = 1;
  onShaking = false;
  isCanDrop = isCanChange = true;
  isStopCheck = isLock = isLockShake = false;
  removeBySkil = removeCBySkil = SkillType::None;
  removeByC = false;
  removeByCandyType = -1;
  skillCompoundMove = false;
  removeTypeByCC = 1;
  isAffectD = false;
  isCheckGround = isRemoveScale = true;
  isWinRandomCandy = false;
  iIndex = 1;
  bStrawberryLock = bFishLock = false;
  checkNextLevel = true;
  iFuction = 0;
  breadmakerIndex = 0;
  strawberryList.clear();
  if (fxParent) engine().DestroyChildren(*fxParent);

  // Tweens from the piece's previous use would otherwise keep writing over the values restored
  // here.
  engine::KillTweens(transform());
  if (engine::SpriteRenderer* sprite = candySprite.get()) {
    engine::KillTweens(sprite->transform());
    engine::KillTweens(*sprite);
    sprite->sortingOrder = 6;
    sprite->color = engine::Color::White();
    sprite->sprite = nullptr;
    sprite->transform().SetLocalScale(engine::Vec3::One());
    sprite->transform().SetLocalPosition({});
  }
  if (engine::SpriteRenderer* shadow = candyShadowSprite.get()) {
    shadow->sprite = nullptr;
    shadow->transform().SetLocalScale(engine::Vec3::One());
    shadow->transform().SetLocalPosition({});
  }
  if (engine::SpriteRenderer* skill = candySkillSprite.get()) {
    engine::KillTweens(skill->transform());
    engine::KillTweens(*skill);
    skill->sortingOrder = 7;
    skill->sprite = nullptr;
    skill->transform().SetLocalScale(engine::Vec3::One());
    // The alpha returns through a very short tween, which must start after the KillTweens calls
    // above or it would be stopped at once.
    engine::TweenAlpha(*skill, 1, 0.01);
    skill->transform().SetLocalPosition({});
  }
}

// Compound moves, unscaled removals and types above 5 leave the board at once. Types 0 to 5 shrink
// to 0.4 and spring to 1.2, 0.02 seconds each, and leave when that ends.
void Candy::RemoveObj(bool isScale) {
  onShaking = false;
  if (skillCompoundMove || !isScale || candyType > 5) {
    RemoveFromList();
    return;
  }
  transform().SetLocalScale(engine::Vec3::One());
  engine::SpriteRenderer* sprite = candySprite.get();
  if (!sprite) {
    RemoveFromList();
    return;
  }
  // A piece parked while its pop plays (the level was left) is not taken off the board again.
  engine::Handle<Candy> self(this);
  engine::Handle<PoolObject> pool(GetComponent<PoolObject>());
  // A piece without a PoolObject has no count to compare, so for it only the handle decides. If
  // the count read 7 here and 8 at completion, the object has been reused and the callback does
  // nothing.
  const uint64_t recycle = pool ? pool->recycleCount() : 0;
  engine::MakeTweenSequence()
      .Append(engine::TweenScale(sprite->transform(), 0.4f, 0.02))
      .Append(engine::TweenScale(sprite->transform(), 1.2f, 0.02).SetEase(engine::Ease::OutBack))
      .OnComplete([self, pool, recycle] {
        Candy* c = self.get();
        if (c && (!pool || pool->recycleCount() == recycle)) c->RemoveFromList();
      });
}

std::string CellCode(const Candy& piece) {
  const char* skill = nullptr;
  switch (piece.nowSkillType) {
    case SkillType::SkillH:
      skill = "1";
      break;
    case SkillType::SkillV:
      skill = "2";
      break;
    case SkillType::SkillT:
      skill = "3";
      break;
    case SkillType::SkillF:
      skill = "4";
      break;
    default:
      break;
  }
  // The index is written even when it is 1, so the skill stays the third part: key X with index 1
  // and SkillH gives "X#1#1". Without a skill, index 2 gives "X#2" and index 1 just "X". Kinds not
  // listed above, such as SkillC, add no skill part.
  if (skill) return piece.key + "#" + std::to_string(piece.iIndex) + "#" + skill;
  return piece.iIndex != 1 ? piece.key + "#" + std::to_string(piece.iIndex) : piece.key;
}
