/*
 * Supplies the rules for the PlotExpression, PlotTalk and MapLevelPoint tables. Limits on a single
 * cell are stored as column rules, while a check that compares cells, rows or tables is an extra
 * function that ValidateTable runs after them. Such a function is handed the rows in key order,
 * short ones included, so each loop skips a row with too few cells before it indexes by column.
 */
#include "tests/game/gamedata/StoryTableRules.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <vector>

namespace tablecheck {

namespace {

// An unknown name gives columns.size(), one past the last cell of a full row, so callers must pass
// a column the table declares.
size_t Column(const TableShape& shape, std::string_view name) {
  return static_cast<size_t>(std::find(shape.columns.begin(), shape.columns.end(), name) - shape.columns.begin());
}

// The loop runs one step past the end so that the last piece is kept: "a||b" gives "a", "" and
// "b", and an empty text gives one empty piece. The pieces are views into `text`.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == sep) {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// The end check refuses "12x", where from_chars stops at the x with 12 already in `v`; use `v`
// only after a true result.
bool Whole(std::string_view s, long& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

void CheckExpression(const Context& ctx, const TableShape& shape, const TableFile& file,
                     const std::function<void(int, std::string)>& report) {
  const size_t path = Column(shape, "Path");
  for (size_t k = 0; k < file.rows.size(); ++k) {
    if (file.rows[k].size() < shape.columns.size()) continue;  // a shape problem
    const std::string& p = file.rows[k][path];
    // A context without the sprite look-up skips this check instead of failing every path.
    if (!p.empty() && ctx.spriteExists && !ctx.spriteExists(p))
      report(file.lineOfRow[k], "Path \"" + p + "\" is no sprite (leave it empty for no picture)");
  }
}

void CheckTalk(const Context&, const TableShape& shape, const TableFile& file,
               const std::function<void(int, std::string)>& report) {
  const TableShape* expressions = FindTable("PlotExpression");
  auto known = [&](std::string_view code) {
    return expressions &&
           std::find(expressions->keys.begin(), expressions->keys.end(), code) != expressions->keys.end();
  };
  for (size_t k = 0; k < file.rows.size(); ++k) {
    const auto& row = file.rows[k];
    if (row.size() < shape.columns.size()) continue;
    const int line = file.lineOfRow[k];
    int speakers = 0;
    for (std::string_view side : {"Left", "Right"}) {
      const std::vector<std::string_view> entries = Split(row[Column(shape, side)], '|');
      if (entries.size() > kTalkSlots)
        report(line, std::string(side) + " names " + std::to_string(entries.size()) + " slots; the panel has " +
                         std::to_string(kTalkSlots));
      // A new set for each side: a code may stand on both Left and Right, but not twice on one
      // side, with or without its @.
      std::set<std::string> codes;
      for (std::string_view entry : entries) {
        if (entry.empty()) continue;
        const auto marks = std::count(entry.begin(), entry.end(), '@');
        // Summed over both sides, so "a@|b" on Left with "c@" on Right makes two speakers and is
        // reported below.
        speakers += static_cast<int>(marks);
        std::string code(entry);
        std::erase(code, '@');
        if (marks > 1) report(line, std::string(side) + " entry \"" + std::string(entry) + "\" has more than one @");
        if (!known(code)) report(line, std::string(side) + " entry \"" + std::string(entry) + "\" names no expression");
        if (!codes.insert(code).second) report(line, std::string(side) + " names " + code + " twice");
      }
    }
    if (speakers != 1)
      report(line, "a line has one speaker (one @ over Left and Right), not " + std::to_string(speakers));
  }
}

void CheckLevelPoints(const Context&, const TableShape& shape, const TableFile& file,
                      const std::function<void(int, std::string)>& report) {
  const size_t section = Column(shape, "MapIndex"), y = Column(shape, "Y");
  long previous = 0;
  for (size_t k = 0; k < file.rows.size(); ++k) {
    const auto& row = file.rows[k];
    if (row.size() < shape.columns.size()) continue;
    long s = 0, v = 0;
    // Rows 0 to 59 belong to section 0 and row 60 starts section 1. A cell that is no number is
    // left to the column rule.
    if (Whole(row[section], s) && s != static_cast<long>(k / 60))
      report(file.lineOfRow[k], "MapIndex is " + std::to_string(k / 60) + ": 60 points a section, in order");
    if (!Whole(row[y], v)) continue;
    // The first point of a section has no earlier point to compare with, so row 60 may have a
    // higher Y than row 59.
    if (k % 60 != 0 && v >= previous)
      report(file.lineOfRow[k],
             "Y must fall along a section (the path climbs); the point before is at " + std::to_string(previous));
    previous = v;
  }
}

}  // namespace

void AddStoryTableRules(std::map<std::string_view, TableRules>& rules) {
  TableRules& expression = rules["PlotExpression"];
  expression.placeholder = false;
  expression.columns = {{"EN", Kind::NonEmpty, 0, 0, {}, false}};
  expression.extra = CheckExpression;

  TableRules& talk = rules["PlotTalk"];
  talk.placeholder = false;
  talk.columns = {{"EN", Kind::NonEmpty, 0, 0, {}, false}};
  talk.extra = CheckTalk;

  TableRules& points = rules["MapLevelPoint"];
  points.placeholder = false;
  points.columns = {{"MapIndex", Kind::Int, 0, 5, {}, false},
                    {"X", Kind::Int, 100, 900, {}, false},
                    {"Y", Kind::Int, 0, 100000, {}, false},
                    {"IsLevel", Kind::Int, 1, 1, {}, false}};
  points.extra = CheckLevelPoints;
}

}  // namespace tablecheck
