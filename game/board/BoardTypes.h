#pragma once
// Kinds shared by every board class: specials, removal and movement states, directions, and the key-value
// pair of a spawn weight or a level target.

#include <string>

enum class SkillType {
  None = 0,
  SkillF = 1,  // 2x2 square
  SkillH = 2,
  SkillV = 3,
  SkillT = 4,  // L or T
  SkillC = 5,  // colour bomb
  Skill_HV = 6,
  Skill_3_HV = 7,
  Skill_3_H = 8,
  Skill_3_V = 9,
  Skill_F_T = 10,
  Skill_T_T = 11,
  Skill_F_F = 12,
  Skill_C_F = 13,
  Skill_C_C = 14,
  Skill_MFG = 15,
  Skill_MQ = 16,
};

// In increasing order; SetState compares them.
enum class CandyState { None = 0, WaitRemove = 1, Remove = 2, ShakeRemove = 3, SkilRemove = 4, RemoveEnd = 5 };

enum class CandyMoveState { None = 0, Move = 1 };

// Up is row + 1.
enum class OrientationType { NONE = 0, Up, Down, Left, Right, LeftUp, LeftDown, RightUp, RightDown };

struct LevelObject {
  std::string key;
  int value = 0;
  bool operator==(const LevelObject&) const = default;
};

const char* SkillTypeName(SkillType t);
const char* CandyStateName(CandyState s);
