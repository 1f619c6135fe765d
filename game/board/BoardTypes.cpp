/*
 * Turns special kinds and removal states into the spelling of their enumerators, with "?" for a
 * value that matches none of them.
 */
#include "game/board/BoardTypes.h"

const char* SkillTypeName(SkillType t) {
  // There is no default case, so compilers that check switches over enums can report an enumerator
  // added without a name here.
  switch (t) {
    case SkillType::None:
      return "None";
    case SkillType::SkillF:
      return "SkillF";
    case SkillType::SkillH:
      return "SkillH";
    case SkillType::SkillV:
      return "SkillV";
    case SkillType::SkillT:
      return "SkillT";
    case SkillType::SkillC:
      return "SkillC";
    case SkillType::Skill_HV:
      return "Skill_HV";
    case SkillType::Skill_3_HV:
      return "Skill_3_HV";
    case SkillType::Skill_3_H:
      return "Skill_3_H";
    case SkillType::Skill_3_V:
      return "Skill_3_V";
    case SkillType::Skill_F_T:
      return "Skill_F_T";
    case SkillType::Skill_T_T:
      return "Skill_T_T";
    case SkillType::Skill_F_F:
      return "Skill_F_F";
    case SkillType::Skill_C_F:
      return "Skill_C_F";
    case SkillType::Skill_C_C:
      return "Skill_C_C";
    case SkillType::Skill_MFG:
      return "Skill_MFG";
    case SkillType::Skill_MQ:
      return "Skill_MQ";
  }
  return "?";
}

// The result is a string literal: it stays valid for the whole run and must not be freed. The text
// keeps the enumerator's spelling, so SkilRemove has one "l" here too.
const char* CandyStateName(CandyState s) {
  switch (s) {
    case CandyState::None:
      return "None";
    case CandyState::WaitRemove:
      return "WaitRemove";
    case CandyState::Remove:
      return "Remove";
    case CandyState::ShakeRemove:
      return "ShakeRemove";
    case CandyState::SkilRemove:
      return "SkilRemove";
    case CandyState::RemoveEnd:
      return "RemoveEnd";
  }
  return "?";
}
