#pragma once
// The rules of the reward tables the sign-in and the free-reward window read, for the table validator:
// reward ids 1-8 with counts of at least 1, the sign-in's optional pairs empty together, and the free-reward
// groups and steps, each of the nine (group, step) lists filled.

#include <map>
#include <string_view>

#include "tests/game/gamedata/TableValidator.h"

namespace tablecheck {

void AddRewardTableRules(std::map<std::string_view, TableRules>& rules);

}  // namespace tablecheck
