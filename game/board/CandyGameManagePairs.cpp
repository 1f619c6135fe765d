// The merges of two specials swapped together: both pieces draw back and crash into candy1's cell, and at the
// end of the pair's wait candy1 becomes the combination special and starts its removal, while candy2 turns
// back into a plain piece of its colour that leaves without the removal pop.

#include <functional>
#include <string>
#include <utility>

#include "engine/Render.h"
#include "engine/Tween.h"
#include "game/board/Candy.h"
#include "game/board/CandyGameManage.h"
#include "game/board/CandyObj.h"
#include "game/board_rules/EffectManage.h"
#include "game/board_rules/SkillManage.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/Timer.h"

namespace {

engine::Tween Scale(engine::Transform& t, float s, double d) { return engine::TweenScale(t, engine::Vec3{s, s, 0}, d); }

// The target keeps the piece's own z, so a tween across the board does not change its depth.
engine::Vec3 At(engine::Vec2 p, const Candy& c) { return {p.x, p.y, c.transform().localPosition().z}; }

// A step for both pieces in the uses they have now: dropped once either has gone back to its pool.
std::function<void()> ForBoth(Candy& candy1, Candy& candy2, std::function<void(Candy&, Candy&)> f) {
  // A piece that is not a CandyObj reads 0 both times, so for it the handle check alone decides.
  auto useOf = [](Candy& c) {
    const auto* piece = dynamic_cast<CandyObj*>(&c);
    return piece ? piece->UseCount() : 0;
  };
  // The use counts are read now, when the step is scheduled, and compared again when it fires. A
  // pooled object outlives its return to the pool, so its handle would still resolve and the step
  // would act on whatever piece the pool has made of it. A piece scheduled at count 4 and found at
  // count 5 fails the test, and the step is dropped for both pieces.
  return [h1 = engine::Handle<Candy>(&candy1), h2 = engine::Handle<Candy>(&candy2), u1 = useOf(candy1),
          u2 = useOf(candy2), useOf, f = std::move(f)] {
    Candy* c1 = h1.get();
    Candy* c2 = h2.get();
    if (c1 && c2 && useOf(*c1) == u1 && useOf(*c2) == u2) f(*c1, *c2);
  };
}

void SkillScale(Candy& c, float s, double d) {
  if (engine::SpriteRenderer* skill = c.candySkillSprite.get()) Scale(skill->transform(), s, d);
}

// candy1 becomes the combination and starts its removal; candy2 is a plain piece again.
void HandOver(Candy& candy1, Candy& candy2, SkillType combination) {
  // Ends the Move state that both merges set for as long as their tweens and timers run.
  candy1.moveState = candy2.moveState = CandyMoveState::None;
  candy1.nowSkillType = combination;
  // candy2 loses its skill before candy1's removal starts, so that removal never finds it still
  // carrying its special.
  candy2.ChangeToSkill(SkillType::None, false, false);
  candy2.isRemoveScale = false;
  // The state only moves forward: a piece already at ShakeRemove or beyond keeps it, while
  // WaitRemove is called in either case.
  if (candy1.state < CandyState::ShakeRemove) candy1.SetState(CandyState::WaitRemove);
  candy1.WaitRemove(false, candy1.candyType, 0.01f, false);
}

// Times counted from the start of Merge, and tied to each other: drawBack plus the 0.1 crash gives
// wait, fadeDelay equals drawBack so that candy2's skill fades during the crash, and hide falls
// 0.05 before wait. For Skill_3_HV that is 0.65 + 0.1 = 0.75, with the skill sprites changed at
// 0.7. If one value changes, the others must follow, or the effects started at wait no longer fall
// on the moment the pieces meet.
struct MergeLook {
  float wait, fadeDelay, drawBack, hide;
  bool boomBig;  // PlayBBoom, else PlaySBoom; none for the line pair
  bool keepCandy1;
};

MergeLook LookOf(SkillType combination) {
  switch (combination) {
    case SkillType::Skill_3_HV:
      return {0.75f, 0.65f, 0.65f, 0.7f, true, false};
    case SkillType::Skill_3_H:
    case SkillType::Skill_3_V:
      return {0.5f, 0.4f, 0.4f, 0.45f, false, false};
    case SkillType::Skill_F_T:
    case SkillType::Skill_T_T:
      return {0.5f, 0.4f, 0.4f, 0.45f, true, true};
    default:  // the line pair and the square pair
      return {0.5f, 0.4f, 0.4f, 0.45f, true, false};
  }
}

}  // namespace

// In Merge the order of the skill sprite does not last: SetMovePos runs later, and its PairOrders
// sets the skill sprites to 12 and 13. What remains of this call is order 20 on candySprite and
// mask interaction None on both sprites.
void CandyGameManage::SetSortingOrder(Candy& candy) {
  if (engine::SpriteRenderer* sprite = candy.candySprite.get()) {
    sprite->sortingOrder = 20;
    sprite->maskInteraction = engine::MaskInteraction::None;
  }
  if (engine::SpriteRenderer* skill = candy.candySkillSprite.get()) {
    skill->sortingOrder = 21;
    skill->maskInteraction = engine::MaskInteraction::None;
  }
}

namespace {

void PairOrders(Candy& candy1, Candy& candy2) {
  if (engine::SpriteRenderer* s = candy1.candySkillSprite.get()) s->sortingOrder = 12;
  if (engine::SpriteRenderer* s = candy2.candySkillSprite.get()) s->sortingOrder = 13;
}

engine::Vec2 CellPos(const Candy& c) {
  const engine::Vec3 p = GameManage::GetPositionByRowCol(c.row, c.col);
  return {p.x, p.y};
}

}  // namespace

// s is the sign of the step from candy1 to candy2, so candy1 backs off by 0.86 and candy2 by 0.2,
// each away from the other. With cells at x 1 and 2 and candy2 in the higher column, move1.x is
// 0.14 and move2.x is 2.2. The pieces must share a row or a column, because otherwise move1 and
// move2 keep their earlier values.
void CandyGameManage::SetMovePos(Candy& candy1, Candy& candy2) {
  PairOrders(candy1, candy2);
  pos1 = CellPos(candy1);
  pos2 = CellPos(candy2);
  if (candy1.row == candy2.row) {
    const float s = candy2.col >= candy1.col ? 1.0f : -1.0f;
    move1 = {pos1.x - s * 0.86f, pos1.y};
    move2 = {pos2.x + s * 0.2f, pos2.y};
  } else if (candy1.col == candy2.col) {
    const float s = candy2.row >= candy1.row ? 1.0f : -1.0f;
    move1 = {pos1.x, pos1.y - s * 0.86f};
    move2 = {pos2.x, pos2.y + s * 0.2f};
  }
}

// Both targets become the midpoint: cells at x 1 and 2 give 1.5 for pos1 and pos2. removeTypeByCC
// records where candy2 lies from candy1: 2 for a higher column, 1 for a lower one, 4 for a higher
// row, 3 for a lower one.
void CandyGameManage::SetMovePosCenter(Candy& candy1, Candy& candy2) {
  PairOrders(candy1, candy2);
  pos1 = CellPos(candy1);
  pos2 = CellPos(candy2);
  int direction = 0;
  if (candy1.row == candy2.row) {
    pos1.x = (pos1.x + pos2.x) / 2;
    direction = candy2.col >= candy1.col ? 2 : 1;
  } else if (candy1.col == candy2.col) {
    pos1.y = (pos1.y + pos2.y) / 2;
    direction = candy2.row >= candy1.row ? 4 : 3;
  } else {
    return;
  }
  pos2 = pos1;
  removeTypeByCC = direction;
}

void CandyGameManage::RemoveC(Candy* candy1, Candy* candy2) {
  if (!candy1 || !candy2) return;
  // Unless candy1 holds SkillC, candy2 is taken to be the bomb without a test, so the caller must
  // pass at least one SkillC piece.
  Candy& bomb = candy1->nowSkillType == SkillType::SkillC ? *candy1 : *candy2;
  Candy& partner = &bomb == candy1 ? *candy2 : *candy1;
  bomb.removeCBySkil = partner.nowSkillType;
  if (bomb.state < CandyState::ShakeRemove) bomb.SetState(CandyState::WaitRemove);
  bomb.WaitRemove(false, partner.candyType, 0.01f, false);
}

// Both pieces meet after 0.2, then candy1 pulses through nine scales of 0.12 each, so the sequence
// ends at 1.28. The hand-over comes at 0.2 + boomTime2 + 0.8, and SetDelayTime gets 0.4 more than
// that.
void CandyGameManage::RemoveCC(Candy* c1, Candy* c2) {
  if (!c1 || !c2) return;
  Candy& candy1 = *c1;
  Candy& candy2 = *c2;
  skillDelayTime = 0.2f;
  const float W = skillDelayTime;
  Scale(candy1.transform(), 1.2f, 0.01);
  Scale(candy2.transform(), 1.2f, 0.01);
  candy1.moveState = candy2.moveState = CandyMoveState::Move;
  if (engine::SpriteRenderer* skill = candy2.candySkillSprite.get())
    engine::TweenAlpha(*skill, 0.1f, 0.2).SetDelay(0.2);
  SetMovePosCenter(candy1, candy2);
  // Copied because pos1 is a member that another merge would overwrite before the timers below
  // fire.
  const engine::Vec2 meet = pos1;
  engine::TweenLocalPosition(candy1.transform(), At(meet, candy1), 0.2);
  auto seq = engine::MakeTweenSequence();
  seq.Append(engine::TweenLocalPosition(candy2.transform(), At(meet, candy2), 0.2));
  for (float s : {1.1f, 0.9f, 1.15f, 0.95f, 1.2f, 0.96f, 1.22f, 0.98f, 1.25f})
    seq.Append(Scale(candy1.transform(), s, 0.12));
  if (EffectManage* fx = EffectManage::Instance()) fx->PlaySkillSwopCC(meet.x, meet.y);
  AudioPlayManager::PlaySFX2D("magic_double");
  SetDelayTime(W + boomTime2 + 0.4f + 0.8f);
  Timer::DelayCallBack(0.1f, TimerCallBack(*this, [meet] {
                         if (EffectManage* fx = EffectManage::Instance()) fx->PlaySkillComposeCC(meet.x, meet.y);
                       }));
  Timer::DelayCallBack(W + boomTime2 + 0.8f,
                       TimerCallBack(*this, ForBoth(candy1, candy2, [this, meet](Candy& a, Candy& b) {
                         if (EffectManage* fx = EffectManage::Instance()) fx->PlaySkillComposeCCEnd(meet.x, meet.y);
                         // The direction has to be on the piece before HandOver, which starts the
                         // removal.
                         a.removeTypeByCC = removeTypeByCC;
                         HandOver(a, b, SkillType::Skill_C_C);
                       })));
}

void CandyGameManage::Merge(Candy& candy1, Candy& candy2, SkillType combination) {
  const MergeLook look = LookOf(combination);
  SetSortingOrder(candy2);
  SetSortingOrder(candy1);
  AudioPlayManager::PlaySFX2D("skill_combo");
  skillDelayTime = look.wait;
  const float W = skillDelayTime;
  Scale(candy1.transform(), 1.2f, 0.01);
  Scale(candy2.transform(), 1.2f, 0.01);
  candy1.moveState = candy2.moveState = CandyMoveState::Move;
  if (engine::SpriteRenderer* skill = candy2.candySkillSprite.get())
    engine::TweenAlpha(*skill, 0.1f, 0.1).SetDelay(look.fadeDelay);
  EffectManage* fx = EffectManage::Instance();
  // Skill_HV has its own light and boom effects, so it is kept out of the PlayBBoom branch below
  // although its LookOf row has boomBig set.
  if (combination == SkillType::Skill_HV && fx) {
    fx->PlayCandySkillComposeHVLight(candy1, W + 2);
    fx->PlayCandySkillComposeHVLight(candy2, W + 2);
  } else if (combination == SkillType::Skill_3_HV) {
    SkillManage::Instance().Skill3HVMove(candy1);
  }
  // Has to come before the two sequences, which take move1, move2 and pos1 as their targets. Both
  // end at pos1, so the argument order decides where the combination stands.
  SetMovePos(candy1, candy2);
  engine::MakeTweenSequence()
      .Append(engine::TweenLocalPosition(candy1.transform(), At(move1, candy1), look.drawBack))
      .Append(engine::TweenLocalPosition(candy1.transform(), At(pos1, candy1), 0.1));
  engine::MakeTweenSequence()
      .Append(engine::TweenLocalPosition(candy2.transform(), At(move2, candy2), look.drawBack))
      .Append(engine::TweenLocalPosition(candy2.transform(), At(pos1, candy2), 0.1));
  SetDelayTime(W + boomTime2 + 0.1f);
  if (combination != SkillType::Skill_HV && fx) {
    if (look.boomBig)
      fx->PlayBBoom(candy1, candy2, W);
    else
      fx->PlaySBoom(candy1, candy2, W);
  }
  const bool keep = look.keepCandy1;
  // Fires halfway through the 0.1 crash. A kept candy1 goes from 1.2 back to its normal size;
  // otherwise its skill sprite shrinks to nothing, as candy2's does in both cases.
  Timer::DelayCallBack(look.hide, TimerCallBack(*this, ForBoth(candy1, candy2, [keep](Candy& a, Candy& b) {
                         if (keep) {
                           Scale(a.transform(), 1, 0.01);
                           SkillScale(a, 1, 0.01);
                         } else {
                           SkillScale(a, 0, 0.01);
                         }
                         SkillScale(b, 0, 0.01);
                       })));
  if (combination == SkillType::Skill_HV)
    Timer::DelayCallBack(W, TimerCallBack(*this, ForBoth(candy1, candy2, [](Candy& a, Candy&) {
                           if (EffectManage* e = EffectManage::Instance()) e->PlayCandySkillComposeHVBoom(a);
                         })));
  Timer::DelayCallBack(W + boomTime2, TimerCallBack(*this, ForBoth(candy1, candy2, [combination](Candy& a, Candy& b) {
                         HandOver(a, b, combination);
                       })));
}

// As in the wrappers below, a null piece means nothing happens. The order of the arguments
// matters: candy1 becomes the combination, candy2 reverts to a plain piece.
void CandyGameManage::RemoveHV(Candy* candy1, Candy* candy2) {
  if (candy1 && candy2) Merge(*candy1, *candy2, SkillType::Skill_HV);
}
void CandyGameManage::Remove3HV(Candy* candy1, Candy* candy2) {
  if (candy1 && candy2) Merge(*candy1, *candy2, SkillType::Skill_3_HV);
}
void CandyGameManage::Remove3H(Candy* candy1, Candy* candy2) {
  if (candy1 && candy2) Merge(*candy1, *candy2, SkillType::Skill_3_H);
}
void CandyGameManage::Remove3V(Candy* candy1, Candy* candy2) {
  if (candy1 && candy2) Merge(*candy1, *candy2, SkillType::Skill_3_V);
}
void CandyGameManage::RemoveFT(Candy* candy1, Candy* candy2) {
  if (candy1 && candy2) Merge(*candy1, *candy2, SkillType::Skill_F_T);
}
void CandyGameManage::RemoveTT(Candy* candy1, Candy* candy2) {
  if (candy1 && candy2) Merge(*candy1, *candy2, SkillType::Skill_T_T);
}
void CandyGameManage::RemoveFF(Candy* candy1, Candy* candy2) {
  if (candy1 && candy2) Merge(*candy1, *candy2, SkillType::Skill_F_F);
}
