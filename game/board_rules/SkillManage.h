#pragma once
// The firing of a special. This form fires without hitting anything around the special: a fired special
// marks itself SkilRemove and removes itself; the L/T and square specials first shake (ShakeRemove) and fire
// again from the shake pass; the hairball's burst ends at once.

#include "game/board/BoardTypes.h"
#include "game/framework/core/Singleton.h"

class Candy;

class SkillManage : public Singleton<SkillManage> {
 public:
  // Fires the special `skilltype` of `candy`; candyType is the colour of the hit.
  void UseSkill(Candy& candy, SkillType skilltype, int candyType);
};
