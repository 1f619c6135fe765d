/*
 * Registers the column ranges of three chest tables and one cross-row check that they share. The
 * column rules judge each cell alone; the shared check then walks the rows once, keeping for each
 * card position the row count and the last row's weight, and judges the three positions at the
 * end.
 */
#include "tests/game/gamedata/ChestTableRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace tablecheck {

namespace {

// Index of a declared column. CheckPools uses it on the rows too, so row cells have to follow the
// declared order.
size_t Column(const TableShape& shape, std::string_view name) {
  return static_cast<size_t>(std::find(shape.columns.begin(), shape.columns.end(), name) - shape.columns.begin());
}

bool ToLong(std::string_view s, long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

void CheckPools(const Context&, const TableShape& shape, const TableFile& file,
                const std::function<void(int, std::string)>& report) {
  const size_t posCol = Column(shape, "Pos"), weightCol = Column(shape, "Weight");
  struct Last {
    int rows = 0;
    long weight = 0;
    int line = 0;
  };
  std::array<Last, 3> pools{};
  for (size_t k = 0; k < file.rows.size(); ++k) {
    const auto& row = file.rows[k];
    long pos = 0, weight = 0;
    if (row.size() < shape.columns.size() || !ToLong(row[posCol], pos) || !ToLong(row[weightCol], weight))
      continue;  // reported by the column rules
    // Keeps pos - 1 a valid index into the three slots.
    if (pos < 1 || pos > 3) continue;
    Last& p = pools[static_cast<size_t>(pos - 1)];
    ++p.rows;
    // Overwritten by each later row, so after the loop it holds the weight of the position's last
    // row in file order.
    p.weight = weight;
    p.line = file.lineOfRow[k];
  }
  const int end = file.lineOfRow.empty() ? 1 : file.lineOfRow.back();
  for (size_t pos = 0; pos < pools.size(); ++pos) {
    const Last& p = pools[pos];
    if (p.rows == 0)
      report(end, "no row for card position " + std::to_string(pos + 1) + ": opening the chest would fail");
    else if (p.rows > 1 && p.weight < 2)
      report(p.line, "the last row of card position " + std::to_string(pos + 1) + " weighs " +
                         std::to_string(p.weight) + ": it is drawn one time less than its weight, so at least 2");
  }
}

}  // namespace

void AddChestTableRules(std::map<std::string_view, TableRules>& rules) {
  for (std::string_view table : {"ConfigStarChest", "ConfigLevelChest", "ConfigTreasureChest"}) {
    TableRules& r = rules[table];
    r.placeholder = false;
    r.columns = {{"Pos", Kind::Int, 1, 3, {}, false},
                 {"Name", Kind::NonEmpty, 0, 0, {}, false},
                 {"Reward", Kind::Int, 1, 8, {}, false},
                 {"Number", Kind::Int, 1, 100000, {}, false},
                 {"Weight", Kind::Int, 0, 100000, {}, false}};
    r.extra = CheckPools;
  }
}

}  // namespace tablecheck
