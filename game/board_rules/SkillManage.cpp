/*
 * Turns a fired special into timed hits on other pieces, plus sounds, shakes and effects. UseSkill
 * picks the routine: lines walk outward from a cell, blasts take a square, and colour bursts scan
 * the board for one colour. Targets are put in WaitRemove and given a delay, so a routine returns
 * at once and the hits land later. For the blast specials the firing piece's state selects the
 * stage: Remove is the first firing, ShakeRemove the second, after which the piece leaves. Hold
 * sets the board's delay time, and later steps run on timers tied to the board or to the piece's
 * current use.
 */
#include "game/board_rules/SkillManage.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "game/board/Candy.h"
#include "game/board/CandyManage.h"
#include "game/board/CandyObj.h"
#include "game/board/GameManage.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/Floor.h"
#include "game/board_rules/Layers.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/Timer.h"
#include "game/framework/tables/DataManage.h"
#include "game/gamedata/tables/DataGameObj.h"
#include "game/level/GameScene.h"
#include "game/level/GameSceneFX.h"

namespace {

GameManage* Board() { return GameManage::Instance(); }
EffectManage* Fx() { return EffectManage::Instance(); }

// Without a scene the level counts as not won, so the specials run their normal stages.
bool Won() {
  const GameScene* scene = GameScene::Instance();
  return scene && scene->isWin;
}

Candy* At(int row, int col) {
  GameManage* board = Board();
  return board ? board->GetCandy(row, col) : nullptr;
}

bool Covered(int row, int col) {
  GameManage* board = Board();
  return board && board->GetTop(row, col);
}

// Accepts null, so the result of At can be passed in directly. The cast is there because
// RemoveBySkill is called through a non-const piece.
bool Hittable(const Candy* c) { return c && c->GetIsNone() && const_cast<Candy*>(c)->RemoveBySkill(); }

// A blocker under a top does not count, so a line that hits the covered cell carries on past it.
bool IsBlocker(Candy& c) { return c.GetFunction() == 1 && !Covered(c.row, c.col); }

// A hit: removed after delay seconds, by the special's colour.
void Hit(Candy& c, SkillType kind, float delay, const Candy& special) {
  c.SetState(CandyState::WaitRemove);
  c.removeBySkil = kind;
  c.SetCheckGround(true);
  c.WaitRemove(true, special.candyType, delay, special.isAffectD);
}

// The special leaves: after delay seconds, or at once for 0.
void RemoveItself(Candy& c, float delay) {
  // SkilRemove, not the WaitRemove of a hit, marks the piece that fired. A delay of 0 also passes
  // false as the first argument, so even the 0.01 of the single lines takes the delayed route.
  c.SetCheckGround(true);
  c.SetState(CandyState::SkilRemove);
  c.WaitRemove(delay > 0, c.candyType, delay, c.isAffectD);
}

void Hold(float t) {
  if (GameManage* board = Board()) board->SetDelayTime(t);
}

void CameraShake() {
  if (GameScene* scene = GameScene::Instance()) scene->CameraShaker(2, 6, 1);
}

void Sound(const char* key, bool nowPlay = false) { AudioPlayManager::PlaySFX2D(key, nowPlay); }

void SkillTAnim(Candy& c) {
  if (auto* piece = dynamic_cast<CandyObj*>(&c)) piece->PlaySkillTAnim();
}

// A delayed step of the board: dropped with the board (the level was left).
void Later(float t, std::function<void()> f) {
  // With no board the step is dropped here. Otherwise the callback is tied to the board, so it
  // must not rely on running.
  GameManage* board = Board();
  if (!board) return;
  Timer::DelayCallBack(t, TimerCallBack(*board, std::move(f)));
}

// A delayed step for the piece in the use it has now: dropped once it has gone back to its pool.
void LaterForPiece(Candy& c, float t, std::function<void(Candy&)> f) {
  // Board pieces are pooled, so a live pointer may already stand for another piece; ThisUse ties
  // the step to the present use. Other candies fall back to a handle, which checks just that the
  // object still exists.
  if (auto* piece = dynamic_cast<CandyObj*>(&c)) {
    Later(t, piece->ThisUse([f = std::move(f)](CandyObj& p) { f(p); }));
    return;
  }
  Later(t, [h = engine::Handle<Candy>(&c), f = std::move(f)] {
    if (Candy* p = h.get()) f(*p);
  });
}

int Rows() { return DataManage::Instance().GribHeight; }
int Cols() { return DataManage::Instance().GribWidth; }

// A colour above the plain ones becomes the colour of a random spawn key.
int BurstColour(int candyType) {
  // Colours up to 5 pass through unchanged, so 5 stays 5, while 6 draws a random spawn key and
  // reads its id from the table.
  if (candyType <= 5) return candyType;
  const std::string key = CandyManage::Instance().GetRandomCandy(nullptr, -1, -1);
  try {
    return std::stoi(DataGameObj::Instance().GetContentByKeyAndType(key, GameObjType::id));
  } catch (const std::exception&) {
    return 0;  // no spawn key in the table: the first colour
  }
}

}  // namespace

// Just the colour bomb and MQ receive candyType; the other routines work from the piece's own
// colour. A kind with no case, such as None, does nothing.
void SkillManage::UseSkill(Candy& candy, SkillType skilltype, int candyType) {
  switch (skilltype) {
    case SkillType::SkillF:
      UseSkillF(candy);
      break;
    case SkillType::SkillH:
      UseSkillH(candy);
      break;
    case SkillType::SkillV:
      UseSkillV(candy);
      break;
    case SkillType::SkillT:
      UseSkillT(candy);
      break;
    case SkillType::SkillC:
      UseSkillC(candy, candyType);
      break;
    case SkillType::Skill_HV:
      UseSkillHV(candy);
      break;
    case SkillType::Skill_3_HV:
      UseSkill3HV(candy);
      break;
    case SkillType::Skill_3_H:
      UseSkill3H(candy);
      break;
    case SkillType::Skill_3_V:
      UseSkill3V(candy);
      break;
    case SkillType::Skill_F_T:
      UseSkillFT(candy);
      break;
    case SkillType::Skill_T_T:
      UseSkillTT(candy);
      break;
    case SkillType::Skill_F_F:
      UseSkillFF(candy);
      break;
    case SkillType::Skill_C_F:
      UseSkillCF(candy);
      break;
    case SkillType::Skill_C_C:
      UseSkillCC(candy);
      break;
    case SkillType::Skill_MFG:
      UseSkillMFG(candy);
      break;
    case SkillType::Skill_MQ:
      UseSkillMQ(candy, candyType);
      break;
    default:
      break;
  }
}

// --- lines ---

float SkillManage::LineSide(int row, int col, int dRow, int dCol, Candy& special, SkillType kind, float result) {
  // Starts at k = 1, so the cell the line starts from is left to the caller. Empty cells and
  // pieces that cannot be hit are passed over without stopping the line. With the default step of
  // 0.05, a piece three cells away is hit after 0.15 s.
  for (int k = 1;; ++k) {
    const int r = row + k * dRow, c = col + k * dCol;
    if (r < 0 || r >= Rows() || c < 0 || c >= Cols()) break;
    Candy* target = At(r, c);
    if (!Hittable(target)) continue;
    const float d = delayTime * static_cast<float>(k);
    Hit(*target, kind, d, special);
    // The incoming result is a lower bound, which lets the caller chain both sides and end up with
    // the longer of the two.
    result = std::max(result, d);
    // The blocker takes the hit first and then shields the cells behind it. One that is not
    // hittable was skipped above and shields nothing.
    if (IsBlocker(*target)) break;
  }
  return result;
}

// Handles the starting cell that LineSide leaves out, without delay. It is meant for the side
// lines of the triple specials, whose starting cell holds an ordinary neighbour and not the
// special.
void SkillManage::RemoveSelf(int row, int col, Candy& special, SkillType kind) {
  Candy* self = At(row, col);
  if (!Hittable(self)) return;
  self->removeBySkil = kind;
  self->SetCheckGround(true);
  self->SetState(CandyState::WaitRemove);
  self->WaitRemove(false, special.candyType, 0, special.isAffectD);
}

float SkillManage::RemoveH(int row, int col, Candy& candy, bool removeMyself, SkillType removeBySkill) {
  // Triple lines at the board's edge ask for a row outside it. They get 0.15 + 0.1 = 0.25, the
  // same time as a line that hits nothing.
  if (row < 0 || row >= Rows()) return 0.25f;
  // The minimum of 0.15 equals three steps, so the time grows from the fourth cell on. A furthest
  // hit six cells away gives 0.30, and 0.40 is returned.
  float result = 0.15f;
  result = LineSide(row, col, 0, -1, candy, removeBySkill, result);
  result = LineSide(row, col, 0, 1, candy, removeBySkill, result);
  if (removeMyself) RemoveSelf(row, col, candy, removeBySkill);
  return result + 0.1f;
}

float SkillManage::RemoveV(int row, int col, Candy& candy, bool removeMyself, SkillType removeBySkill) {
  // Matches a column without hits: 0.15 + 0.4 = 0.55. The tail of 0.4 is longer than the row's
  // 0.1, so a furthest hit six cells away returns 0.70.
  if (col < 0 || col >= Cols()) return 0.55f;
  float result = 0.15f;
  result = LineSide(row, col, 1, 0, candy, removeBySkill, result);
  result = LineSide(row, col, -1, 0, candy, removeBySkill, result);
  if (removeMyself) RemoveSelf(row, col, candy, removeBySkill);
  return result + 0.4f;
}

void SkillManage::UseSkillH(Candy& candy) {
  RemoveH(candy.row, candy.col, candy, false, SkillType::SkillH);
  RemoveItself(candy, 0.01f);
  Sound("line_blast1");
  CameraShake();
  if (EffectManage* fx = Fx()) fx->PlaySkillEff_H(candy.row, candy.col, candy.candyType);
}

void SkillManage::UseSkillV(Candy& candy) {
  // The special's own cell is excluded from the line, because RemoveItself below takes the piece
  // away with its own state and delay.
  const float t = RemoveV(candy.row, candy.col, candy, false, SkillType::SkillV);
  RemoveItself(candy, 0.01f);
  Sound("line_blast1");
  CameraShake();
  if (EffectManage* fx = Fx()) fx->PlaySkillEff_V(candy.row, candy.col, candy.candyType);
  // Fired by another special, the firing special's hold covers it.
  if (candy.removeBySkil == SkillType::None) Hold(t);
}

// --- blasts ---

void SkillManage::Blast(int row, int col, int index, SkillType kind, float delay, Candy& special, bool clearLock) {
  GameManage* board = Board();
  if (!board) return;
  // Index is the radius: 1 gives the 3x3 square and 2 the 5x5. The lock is cleared before the hit,
  // and just for the single L/T special, which is the one caller passing clearLock.
  for (Candy* c : board->GetRound(row, col, index)) {
    if (!Hittable(c)) continue;
    if (clearLock) c->isLock = false;
    Hit(*c, kind, delay, special);
  }
}

void SkillManage::UseSkillT(Candy& candy) {
  GameManage* board = Board();
  // A special standing on a jam-spreading under-layer takes on the jam itself. This has to come
  // before the blast, because the hits copy isAffectD from the special.
  if (!candy.isAffectD && board)
    if (Down* down = board->GetDown(candy.row, candy.col); down && down->isAffectByObj()) candy.isAffectD = true;
  Blast(candy.row, candy.col, 1, SkillType::SkillT, skillDelayTime_T, candy, true);
  SkillTAnim(candy);
  Hold(0.2f);
  if (EffectManage* fx = Fx()) fx->PlaySkillEffT(candy.row, candy.col, candy.candyType);
  // Once the level is won the shaking stage is skipped: the piece goes straight to its last stage
  // and leaves with this one blast.
  if (Won()) candy.SetState(CandyState::ShakeRemove);
  if (candy.state == CandyState::ShakeRemove) {
    candy.removeBySkil = SkillType::SkillT;
    RemoveItself(candy, skillDelayTime_T);
  } else if (candy.state == CandyState::Remove) {
    candy.removeBySkil = SkillType::SkillT;
    candy.SetCheckGround(true);
    candy.CCShake();
    candy.SetState(CandyState::ShakeRemove);
    if (EffectManage* fx = Fx()) fx->PlayTShakeEff(candy);
  } else {
    return;
  }
  Sound("wrapped_explosion3");
  CameraShake();
}

void SkillManage::UseSkillF(Candy& candy) {
  if (Won()) candy.SetState(CandyState::ShakeRemove);
  // Unlike the L/T special, the first firing hits nothing: the piece just starts to shake and
  // waits in ShakeRemove. The blast comes with the second firing, or at once when the level is
  // won.
  if (candy.state == CandyState::Remove) {
    candy.CCShake();
    candy.SetState(CandyState::ShakeRemove);
    if (EffectManage* fx = Fx()) fx->PlayFShakeEff(candy);
    return;
  }
  if (candy.state != CandyState::ShakeRemove) return;
  Blast(candy.row, candy.col, 1, SkillType::SkillF, skillDelayTime_T, candy, false);
  Hold(0.2f);
  if (EffectManage* fx = Fx()) fx->PlaySkillEffT(candy.row, candy.col, candy.candyType);
  SkillTAnim(candy);
  CameraShake();
  Sound("wrapped_explosion3");
  candy.removeBySkil = SkillType::SkillF;
  RemoveItself(candy, skillDelayTime_T);
}

// --- colour bomb and MQ ---

float SkillManage::ColourBurst(Candy& candy, int colour, bool mq) {
  const int rows = Rows(), cols = Cols();
  // A first pass measures the burst: R is the number of rows holding the colour and M the highest
  // count in one row. Both are needed before the first delay can be set, so the counting cannot be
  // merged into the loop below.
  int R = 0, M = 0;
  for (int r = 0; r < rows; ++r) {
    int inRow = 0;
    for (int c = 0; c < cols; ++c)
      if (Candy* p = At(r, c); p && p->candyType == colour) ++inRow;
    if (inRow > 0) ++R;
    M = std::max(M, inRow);
  }
  float D = 0;
  if (!Won()) {
    GameManage* board = Board();
    const engine::Vec3 from = candy.transform().position();
    // A partner special in removeCBySkil makes this a paired burst, whose targets are turned into
    // that special before they go. MQ ignores the partner.
    const bool paired = !mq && candy.removeCBySkil != SkillType::None;
    const SkillType partner = candy.removeCBySkil;
    int rowsWithTarget = 0, n = 0;
    // Runs from the highest row down, and left to right within a row, which is the order in which
    // the effects set out.
    for (int r = rows - 1; r >= 0; --r) {
      int i = 0;
      for (int c = 0; c < cols; ++c) {
        Candy* target = At(r, c);
        if (!target || target->candyType != colour || target == &candy) continue;
        // A covered piece is a target just when its top agrees to be selected by colour.
        if (Top* top = board ? board->GetTop(r, c) : nullptr; top && !top->SelectByC()) continue;
        const float d = engine::Distance(from, target->transform().position());
        // Taken before the Hittable test, so a piece that cannot be hit still lengthens the burst
        // and still counts in i and n.
        D = std::max(D, d);
        if (i == 0) ++rowsWithTarget;
        ++i;
        ++n;
        if (!Hittable(target)) continue;
        // Start staggers the effects by 0.16 s per row and 0.08 s per piece. The first target
        // starts at 0.08, and the first one in the next row with targets at 0.16 + 0.08 = 0.24.
        const float start = static_cast<float>(rowsWithTarget - 1) * 0.16f + static_cast<float>(i) * 0.08f;
        // In a paired burst the targets go off one after another: the fifth target waits 5 x 0.08
        // = 0.4 s longer than it would in a plain burst.
        const float extra = paired ? static_cast<float>(n) : 0.0f;
        // Leaves room for every effect to arrive. With R = 3, M = 4 and D = 9 a plain target waits
        // 0.48 + 0.32 + 0.5 + 0.3 = 1.6 s. D is the largest distance so far, so later targets may
        // wait longer.
        const float delay = static_cast<float>(R) * 0.16f + (static_cast<float>(M) + extra) * 0.08f + D / 18 + 0.3f;
        target->SetState(CandyState::WaitRemove);
        target->WaitRemove(true, candy.candyType, delay, candy.isAffectD);
        // UseSkillV reads this field: a line set off with None holds the board itself, while one
        // marked SkillC does not.
        target->removeBySkil = paired ? SkillType::SkillC : SkillType::None;
        target->SetCheckGround(true);
        target->removeByC = true;
        if (EffectManage* fx = Fx()) {
          if (mq)
            fx->PlaySkillMQEff(candy, *target, start, d / 18);
          else
            fx->PlaySkillCEff(candy, *target, start, d / 18);
        }
        // Conversion happens as the effect arrives, start + d / 18. That is at least 0.16 + 0.08 +
        // 0.3 = 0.54 s before the target's own removal delay ends, so the new special is in place
        // by then.
        if (paired) LaterForPiece(*target, start + d / 18, [this, partner](Candy& t) { ConvertTarget(t, partner); });
      }
    }
  }
  // After a win nothing was hit, so the firing piece needs just a short delay. Otherwise the end
  // lies 0.01 s after the longest delay of a plain burst; paired targets may still be going off
  // after it.
  if (Won()) return 0.1f;
  return static_cast<float>(M) * 0.08f + static_cast<float>(R) * 0.16f + D / 18 + 0.3f + 0.01f;
}

void SkillManage::ConvertTarget(Candy& target, SkillType partner) {
  // Time has passed since the burst, so a target that is no longer in Remove is left alone.
  if (target.state != CandyState::Remove) return;
  if (target.nowSkillType == SkillType::None) {
    SkillType kind = partner;
    // For a line partner the direction is drawn anew for each target, at about even odds,
    // whichever way the partner itself pointed.
    if (partner == SkillType::SkillH || partner == SkillType::SkillV)
      kind = engine::Current().random().Range(0, 1000) < 500 ? SkillType::SkillH : SkillType::SkillV;
    target.ChangeToSkill(kind, false, false);
  } else if (target.nowSkillType == SkillType::SkillF && partner == SkillType::SkillF) {
    target.ChangeToSkill(SkillType::SkillF, false, false);
  }
}

void SkillManage::UseSkillC(Candy& candy, int candyType) {
  if (candy.state != CandyState::Remove) return;
  const int colour = BurstColour(candyType);
  // The targets are marked first because the bomb's own removal time is the end of the burst.
  const float end = ColourBurst(candy, colour, false);
  candy.removeByC = true;
  candy.SetState(CandyState::SkilRemove);
  candy.WaitRemove(true, candy.candyType, end, candy.isAffectD);
  if (engine::SpriteRenderer* skill = candy.candySkillSprite.get()) {
    skill->sortingOrder = 10;
    // Ten yoyo passes of 0.4 s last 4 s, and the even number brings the sprite back to its
    // starting scale.
    engine::TweenScale(skill->transform(), 1.2f, 0.4)
        .SetEase(engine::Ease::Linear)
        .SetLoops(10, engine::LoopType::Yoyo);
  }
  if (EffectManage* fx = Fx())
    if (engine::GameObject* parent = candy.fxParent.get()) fx->PlayCaiqiuLight(*parent);
  Later(end, [] {
    CameraShake();
    Sound("magic_compose");
  });
}

void SkillManage::UseSkillMQ(Candy& candy, int candyType) {
  if (candy.state != CandyState::Remove) return;
  const int colour = BurstColour(candyType);
  const float end = ColourBurst(candy, colour, true);
  if (EffectManage* fx = Fx())
    if (engine::GameObject* parent = candy.fxParent.get()) fx->PlayMQLight(*parent, end);
  // MQ does not remove itself here: MoqiuEnd finishes the piece, and isUsingMQ is cleared in the
  // same step. Both depend on the piece still being in this use, whereas the shake and sound below
  // need just the board.
  LaterForPiece(candy, end, [](Candy& c) {
    if (auto* piece = dynamic_cast<CandyObj*>(&c)) piece->MoqiuEnd();
    if (GameSceneFX* fx = GameSceneFX::Instance()) fx->isUsingMQ = false;
  });
  Later(end, [] {
    CameraShake();
    Sound("magic_compose");
  });
}

// --- MFG ---

void SkillManage::PlayAffectD(float time, int _row, int _col, Candy& candy) {
  if (candy.candyType > 5) return;
  // Captures the cell and not the piece, which may be gone when the timer fires.
  Later(time, [_row, _col] { DownManage::Instance().AffectD(_row, _col); });
}

bool SkillManage::MFGCell(int row, int col, int k, float& result) {
  GameManage* board = Board();
  if (!board) return false;
  const float d = delayTime * static_cast<float>(k);
  Candy* c = board->GetCandy(row, col);
  if (c && c->RemoveBySkill()) {
    // The jam for a plain uncovered piece is timed to the moment the line reaches its cell. It
    // does not wait for the GetIsNone test, so a busy piece's cell is jammed too.
    if (c->candyType <= 5 && !board->GetTop(row, col)) PlayAffectD(d, row, col, *c);
    if (c->GetIsNone()) {
      c->SetState(CandyState::WaitRemove);
      c->removeBySkil = SkillType::Skill_MFG;
      c->SetCheckGround(true);
      c->WaitRemove(true, 49, d, true);
      result = std::max(result, d);
      if (IsBlocker(*c)) return false;
    }
  } else if (Floor* floor = board->GetFloor(row, col); floor && !floor->IsNull()) {
    DownManage::Instance().AffectD(row, col);
  }
  return true;
}

float SkillManage::RemoveMFGH(int row, int col) {
  // The minimum of 0.2 covers four steps of 0.05. A furthest hit eight cells away gives 0.4, and
  // 0.5 is returned.
  float result = 0.2f;
  for (int k = 1; col - k >= 0; ++k)
    if (!MFGCell(row, col - k, k, result)) break;
  for (int k = 1; col + k < Cols(); ++k)
    if (!MFGCell(row, col + k, k, result)) break;
  return result + 0.1f;
}

float SkillManage::RemoveMFGV(int row, int col) {
  float result = 0.2f;
  for (int k = 1; row + k < Rows(); ++k)
    if (!MFGCell(row + k, col, k, result)) break;
  for (int k = 1; row - k >= 0; ++k)
    if (!MFGCell(row - k, col, k, result)) break;
  return result + 0.4f;
}

void SkillManage::UseSkillMFG(Candy& candy) {
  // The piece's own cell is jammed here because both lines start one cell away from it.
  DownManage::Instance().AffectD(candy.row, candy.col);
  const float a = RemoveMFGH(candy.row, candy.col);
  const float b = RemoveMFGV(candy.row, candy.col);
  // The diagonal neighbours in the 3x3 square's order: bottom-left, bottom-right, top-left, top-right. A
  // blocker among them ends the step, so it shields the diagonals after it.
  static constexpr std::array<std::pair<int, int>, 4> kDiagonals{{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
  // The diagonals hit at step 1, after 0.05 s, which is below the 0.2 minimum of both lines, so
  // their result cannot change the hold.
  float unused = 0;
  for (const auto& [dr, dc] : kDiagonals) {
    const int r = candy.row + dr, c = candy.col + dc;
    if (!At(r, c)) continue;  // an empty diagonal cell gets nothing
    if (!MFGCell(r, c, 1, unused)) break;
  }
  Hold(std::max(a, b));
}

// --- pairs of lines ---

void SkillManage::UseSkillHV(Candy& candy) {
  // The row's time is dropped, and the hold follows the column, which has the longer tail.
  RemoveH(candy.row, candy.col, candy, false, SkillType::SkillH);
  const float t = RemoveV(candy.row, candy.col, candy, false, SkillType::SkillV);
  RemoveItself(candy, 0);
  Sound("line_blast2");
  Hold(t);
  CameraShake();
  if (EffectManage* fx = Fx()) {
    fx->PlaySkillEff_H(candy.row, candy.col, candy.candyType);
    fx->PlaySkillEff_V(candy.row, candy.col, candy.candyType);
  }
}

void SkillManage::UseSkill3H(Candy& candy) {
  const float t = RemoveH(candy.row, candy.col, candy, false, SkillType::SkillH);
  // The side rows pass removeMyself because their starting cells, directly above and below the
  // special, are not reached by the middle row. A side row outside the board returns early.
  RemoveH(candy.row + 1, candy.col, candy, true, SkillType::SkillH);
  RemoveH(candy.row - 1, candy.col, candy, true, SkillType::SkillH);
  RemoveItself(candy, 0);
  Sound("line_blast3");
  Hold(t);
  CameraShake();
  if (EffectManage* fx = Fx()) fx->PlaySkillEff_3H(candy.row, candy.col, candy.candyType);
}

void SkillManage::UseSkill3V(Candy& candy) {
  const float t = RemoveV(candy.row, candy.col, candy, false, SkillType::SkillV);
  // As with the three rows, the side columns must also clear their own starting cells, left and
  // right of the special.
  RemoveV(candy.row, candy.col - 1, candy, true, SkillType::SkillV);
  RemoveV(candy.row, candy.col + 1, candy, true, SkillType::SkillV);
  RemoveItself(candy, 0);
  Sound("line_blast3");
  Hold(t);
  CameraShake();
  if (EffectManage* fx = Fx()) fx->PlaySkillEff_3V(candy.row, candy.col, candy.candyType);
}

void SkillManage::UseSkill3HV(Candy& candy) {
  const int row = candy.row, col = candy.col, colour = candy.candyType;
  // First of two stages: three rows now, three columns after t. The piece stays on the board
  // between them, so RemoveItself is left to the second stage, and the extra 0.2 s of hold bridges
  // the gap.
  const float t = RemoveH(row, col, candy, false, SkillType::SkillH);
  RemoveH(row + 1, col, candy, true, SkillType::SkillH);
  RemoveH(row - 1, col, candy, true, SkillType::SkillH);
  Sound("line_blast3");
  Hold(t + 0.2f);
  CameraShake();
  if (EffectManage* fx = Fx()) fx->PlaySkillEff_3H(row, col, colour);
  LaterForPiece(candy, t, [this, row, col, colour](Candy& c) { UseSkill3HV2(row, col, colour, c); });
}

void SkillManage::UseSkill3HV2(int row, int col, int candyType, Candy& candy) {
  const float x = RemoveV(row, col, candy, false, SkillType::SkillV);
  // The side columns leave out their starting cells, because these lie on the middle row and were
  // within reach of the first stage at step 1.
  RemoveV(row, col - 1, candy, false, SkillType::SkillV);
  RemoveV(row, col + 1, candy, false, SkillType::SkillV);
  Sound("line_blast3", true);
  Hold(x + 0.2f);
  RemoveItself(candy, 0);
  CameraShake();
  if (EffectManage* fx = Fx()) fx->PlaySkillEff_3V(row, col, candyType);
}

void SkillManage::Skill3HVMove(Candy& candy) {
  GameManage* board = Board();
  if (!board) return;
  for (Candy* c : board->GetRound(candy.row, candy.col, 1)) {
    // Takes just plain, idle, uncovered pieces of colours 0 to 5. Specials and blockers beside the
    // piece stay in place for the lines that follow.
    if (c == &candy || c->candyType < 0 || c->candyType > 5 || !c->GetIsNone() || board->GetTop(c->row, c->col) ||
        c->nowSkillType != SkillType::None)
      continue;
    c->SetState(CandyState::WaitRemove);
    c->removeBySkil = SkillType::Skill_3_HV;
    c->SetCheckGround(true);
    c->WaitRemove(false, candy.candyType, 0, candy.isAffectD);
  }
}

// --- pairs of blasts ---

void SkillManage::UseSkillFT(Candy& candy) {
  if (Won()) candy.SetState(CandyState::ShakeRemove);
  EffectManage* fx = Fx();
  // Two firings of growing size: a 3x3 blast that leaves the piece shaking, then a 5x5 blast with
  // which it leaves. A won level goes straight to the larger one.
  if (candy.state == CandyState::Remove) {
    Blast(candy.row, candy.col, 1, SkillType::SkillT, skillDelayTime_T, candy, false);
    candy.SetSkillSprite();
    if (fx) fx->PlayTShakeEff(candy);
    candy.CCShake();
    candy.SetState(CandyState::ShakeRemove);
    Sound("wrapped_explosion3");
    CameraShake();
    Hold(0.2f);
    if (fx) fx->PlaySkillEffT(candy.row, candy.col, candy.candyType);
    SkillTAnim(candy);
  } else if (candy.state == CandyState::ShakeRemove) {
    Blast(candy.row, candy.col, 2, SkillType::SkillT, skillDelayTime_T, candy, false);
    if (fx) {
      fx->PlayBoomAnim2(candy, 0.2f);
      fx->PlaySkillEffT2(candy.row, candy.col, candy.candyType);
    }
    Hold(0.2f);
    RemoveItself(candy, skillDelayTime_T);
    SkillTAnim(candy);
    Sound("wrapped_explosion5");
    CameraShake();
  }
}

void SkillManage::UseSkillTT(Candy& candy) {
  if (Won()) candy.SetState(CandyState::ShakeRemove);
  EffectManage* fx = Fx();
  const int row = candy.row, col = candy.col, colour = candy.candyType;
  if (candy.state == CandyState::Remove) {
    if (fx) fx->PlayBoomAnim2(candy, 0.2f);
    struct Step {
      int dr, dc;
      float s;
    };
    // Four 3x3 blasts centred on the diagonals together cover the 5x5 square. With the default
    // blast delay of 0.2 they hit after 0.2, 0.35, 0.5 and 0.65 s, each 0.2 s after its effect.
    static constexpr Step kSteps[] = {{1, -1, 0}, {-1, 1, 0.15f}, {1, 1, 0.3f}, {-1, -1, 0.45f}};
    for (const Step& step : kSteps) {
      const int r = row + step.dr, c = col + step.dc;
      Blast(r, c, 1, SkillType::SkillT, skillDelayTime_T + step.s, candy, false);
      // The first blast shows its effect at once, and its shake is the one after the loop; the
      // others get theirs from the timer.
      if (step.s == 0) {
        if (fx) fx->PlaySkillEffT(r, c, colour);
        continue;
      }
      Later(step.s, [r, c, colour] {
        if (EffectManage* e = Fx()) e->PlaySkillEffT(r, c, colour);
        CameraShake();
        Sound("wrapped_explosion3");
      });
    }
    candy.CCShake();
    candy.SetState(CandyState::ShakeRemove);
    SkillTAnim(candy);
    if (fx) fx->PlayTShakeEff(candy);
    Hold(0.45f);
    CameraShake();
    return;
  }
  // Second firing, or the first one after a win: one 5x5 blast, and the piece leaves. Any state
  // other than Remove ends up here.
  Blast(row, col, 2, SkillType::SkillT, skillDelayTime_T, candy, false);
  if (fx) fx->PlayBoomAnim2(candy, 0.2f);
  Hold(0.2f);
  RemoveItself(candy, skillDelayTime_T);
  SkillTAnim(candy);
  if (fx) fx->PlaySkillEffT2(row, col, colour);
  CameraShake();
  Sound("wrapped_explosion5");
}

void SkillManage::UseSkillFF(Candy& candy) {
  GameManage* board = Board();
  if (board)
    for (Candy* c : board->GetRound(candy.row, candy.col, 2)) {
      if (!Hittable(c)) continue;
      c->SetState(CandyState::WaitRemove);
      c->removeBySkil = SkillType::SkillT;
      c->WaitRemove(false, candy.candyType, 0, candy.isAffectD);
    }
  EffectManage* fx = Fx();
  if (fx) fx->PlayBoomAnim2(candy, 0.2f);
  RemoveItself(candy, 0);
  SkillTAnim(candy);
  if (fx) fx->PlaySkillEffT2(candy.row, candy.col, candy.candyType);
  CameraShake();
  Sound("wrapped_explosion5");
}

void SkillManage::UseSkillCF(Candy& candy) {
  // The hits copy the piece's colour and jam flag, so they are set before RemoveItself. The piece
  // leaves at once, while its targets follow after the blast delay.
  Blast(candy.row, candy.col, 1, SkillType::SkillF, skillDelayTime_T, candy, false);
  if (EffectManage* fx = Fx()) fx->PlaySkillEffT(candy.row, candy.col, candy.candyType);
  CameraShake();
  Sound("magic_blast");
  RemoveItself(candy, 0);
}

// --- two colour bombs ---

void SkillManage::UseSkillCC(Candy& candy) {
  // Spreads outward in nine rings 0.1 s apart: ring 1 goes after 0.1 s and ring 9 after 0.9 s.
  for (int k = 1; k <= 9; ++k)
    for (Candy* c : candy.GetRound2(candy.removeTypeByCC, false, k)) {
      if (!Hittable(c)) continue;
      c->SetCheckGround(true);
      c->SetState(CandyState::WaitRemove);
      c->WaitRemove(true, candy.candyType, 0.1f * static_cast<float>(k), candy.isAffectD);
    }
  ccCameraShakerIndex = 1;
  PlayCCCameraShaker();
  RemoveItself(candy, 0);
}

void SkillManage::PlayCCCameraShaker() {
  CameraShake();
  // Starting from 1, the index reaches 9 before this stops the chain, which makes nine shakes at
  // 0.1 s intervals, from 0 to 0.8 s. The counter is shared, so UseSkillCC must reset it before
  // each run.
  if (ccCameraShakerIndex > 8) return;
  ++ccCameraShakerIndex;
  Later(0.1f, [this] { PlayCCCameraShaker(); });
}
