#include "game/board_rules/SkillManage.h"

#include "game/board/Candy.h"
#include "game/board/CandyObj.h"
#include "game/framework/core/Timer.h"
#include "game/level/GameSceneFX.h"

namespace {

void RemoveItself(Candy& candy, int candyType, float delay) {
  candy.SetState(CandyState::SkilRemove);
  candy.WaitRemove(true, candyType, delay, false);
}

}  // namespace

void SkillManage::UseSkill(Candy& candy, SkillType skilltype, int candyType) {
  switch (skilltype) {
    case SkillType::SkillH:
    case SkillType::SkillV:
    case SkillType::SkillC:
      RemoveItself(candy, candyType, 0.01f);
      break;
    case SkillType::SkillT:
    case SkillType::SkillF:
      // The first firing shakes; the shake pass fires it again.
      if (candy.state == CandyState::Remove) {
        candy.removeBySkil = skilltype;
        candy.CCShake();
        candy.SetState(CandyState::ShakeRemove);
      } else if (candy.state == CandyState::ShakeRemove) {
        candy.removeBySkil = skilltype;
        RemoveItself(candy, candyType, 0.2f);
      }
      break;
    case SkillType::Skill_MQ: {
      if (candy.state != CandyState::Remove) return;
      auto* piece = dynamic_cast<CandyObj*>(&candy);
      if (!piece) return;
      Timer::DelayCallBack(0.1f, TimerCallBack(*piece, piece->ThisUse([](CandyObj& c) {
                             c.MoqiuEnd();
                             if (GameSceneFX* fx = GameSceneFX::Instance()) fx->isUsingMQ = false;
                           })));
      break;
    }
    default:
      break;
  }
}
