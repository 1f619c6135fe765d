#pragma once
// Checks level files ("Data/Level/lv<N>") and their preset refill lists ("Data/CandyList/lv<N>") against the
// board tables, reporting each problem as "<file>: <what>" or "<file>: <layer>[row][col] "<code>": <what>",
// rows and columns counted from 0 as the file lists them (row 0 the top row).
//
// What is checked: every key present with its JSON type; grids of exactly height x width strings, at most
// 9 x 9; well-formed codes naming table rows (three fields on every obj cell that is not a hole); level types
// 1-8 and 11 with a target each can reach; stars positive and rising; 4 or more colour spawn keys and no
// piece in the spawn list that must not spawn; no preset line of three or 2x2 square; enough free candies;
// collect blocks on iced cells; proper 2x2 cakes; J under covers; ingredients that can come down; portals
// paired, in-cells on closed floors under a hole, no ring; every column fed from the top or a portal; no
// cell starved by covered or static cells above it; covers and under-layers only where a piece stands.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/game/gamedata/TableValidator.h"

namespace levelcheck {

// The five board tables the checks read, as the shipped files give them.
struct BoardTables {
  tablecheck::TableCells obj, floor, top, down, collect;
};

// Reads GameObj, GameFloor, GameTop, GameDown and GameCollect through `ctx`.
BoardTables LoadBoardTables(const tablecheck::Context& ctx);

struct LevelSource {
  std::string displayName;  // the level file, as messages show it
  int number = 0;           // the level number, for the rules tied to it
  std::string text;
  std::string candyListName;             // the preset refill list, as messages show it
  std::optional<std::string> candyList;  // its text, when the level has one
};

// Problems of one level; empty when it is sound.
std::vector<std::string> ValidateLevel(const BoardTables& tables, const LevelSource& level);

// What a sound level uses: "type 3", "top A2", "down ICE1", "collect I2_2", "floor X", "floor K",
// "portal", "portal chain", "down-collect row 2", "obj MB", "colours 5", "refill list".
std::set<std::string> FeaturesOf(const BoardTables& tables, const LevelSource& level);

}  // namespace levelcheck
