#pragma once
// The rules of the three chest tables (star, level and limited-time chest), for the table validator: each
// card position 1 to 3 has a row, rewards are ids 1 to 8 with counts of at least 1, weights are whole numbers,
// and the last row of a position with two or more rows weighs at least 2 (the draw gives the last row one
// chance less than its weight).

#include <map>
#include <string_view>

#include "tests/game/gamedata/TableValidator.h"

namespace tablecheck {

void AddChestTableRules(std::map<std::string_view, TableRules>& rules);

}  // namespace tablecheck
