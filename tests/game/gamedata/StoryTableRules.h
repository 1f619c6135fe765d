#pragma once
// The rules of the story tables the dialogue panel reads and of the chunk map's level points, for the table
// validator: portraits that exist, the talk rows' "|" slots with one "@" speaker per line, and six sections
// of 60 points whose path climbs.

#include <map>
#include <string_view>

#include "tests/game/gamedata/TableValidator.h"

namespace tablecheck {

// The slots the shipped dialogue panel has on each side.
inline constexpr size_t kTalkSlots = 3;

void AddStoryTableRules(std::map<std::string_view, TableRules>& rules);

}  // namespace tablecheck
