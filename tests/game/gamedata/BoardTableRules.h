#pragma once
// The rules of the board element tables (pieces, floors, covers, under-layers, collectables), for the table
// validator: the column kinds their readers need and the checks across rows and assets.

#include <map>
#include <string_view>

#include "tests/game/gamedata/TableValidator.h"

namespace tablecheck {

void AddBoardTableRules(std::map<std::string_view, TableRules>& rules);

}  // namespace tablecheck
