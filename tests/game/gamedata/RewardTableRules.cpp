#include "tests/game/gamedata/RewardTableRules.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <utility>

namespace tablecheck {

namespace {

constexpr long kMaxCount = 100'000;

ColumnRule Int(std::string_view column, long min, long max) { return {column, Kind::Int, min, max, {}, false}; }

size_t Column(const TableShape& shape, std::string_view name) {
  return static_cast<size_t>(std::find(shape.columns.begin(), shape.columns.end(), name) - shape.columns.begin());
}

bool InRange(std::string_view s, long min, long max) {
  long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size() && v >= min && v <= max;
}

void CheckSign7(const Context&, const TableShape& shape, const TableFile& file,
                const std::function<void(int, std::string)>& report) {
  for (size_t k = 0; k < file.rows.size(); ++k) {
    const auto& row = file.rows[k];
    if (row.size() < shape.columns.size()) continue;  // reported as a shape problem
    for (int n = 2; n <= 4; ++n) {
      const std::string reward = "Reward" + std::to_string(n), number = "Number" + std::to_string(n);
      const std::string& r = row[Column(shape, reward)];
      const std::string& c = row[Column(shape, number)];
      if (r.empty() && c.empty()) continue;
      if (r.empty() || c.empty())
        report(file.lineOfRow[k], reward + " and " + number + " are empty together");
      else if (!InRange(r, 1, 8) || !InRange(c, 1, kMaxCount))
        report(file.lineOfRow[k],
               reward + " \"" + r + "\", " + number + " \"" + c + "\": a reward id 1..8 and a count of at least 1");
    }
  }
}

void CheckADSWindow(const Context&, const TableShape& shape, const TableFile& file,
                    const std::function<void(int, std::string)>& report) {
  const size_t typeCol = Column(shape, "type"), posCol = Column(shape, "pos");
  const size_t id2Col = Column(shape, "id2"), num2Col = Column(shape, "num2");
  std::set<std::pair<std::string, std::string>> filled;
  for (size_t k = 0; k < file.rows.size(); ++k) {
    const auto& row = file.rows[k];
    const int line = file.lineOfRow[k];
    if (row.size() < shape.columns.size()) continue;
    const std::string& type = row[typeCol];
    if (type != "type1" && type != "type2" && type != "type3")
      report(line, "type \"" + type + "\": type1, type2 or type3");
    const std::string& pos = row[posCol];
    filled.insert({type, pos});
    if (pos == "3") {
      if (!InRange(row[id2Col], 1, 8) || !InRange(row[num2Col], 1, kMaxCount))
        report(line, "a step-3 row's id2 and num2 are a reward id 1..8 and a count of at least 1");
    } else if (row[id2Col] != "0" || row[num2Col] != "0") {
      report(line, "id2 and num2 are \"0\" below step 3");
    }
  }
  for (const char* type : {"type1", "type2", "type3"})
    for (const char* pos : {"1", "2", "3"})
      if (!filled.count({type, pos}))
        report(0, std::string("no row of ") + type + " for step " + pos + ": the window cannot draw from it");
}

// Every offer position needs a row; the weighted draw gives position 3 one chance less than its weight.
void CheckWinAD(const Context&, const TableShape& shape, const TableFile& file,
                const std::function<void(int, std::string)>& report) {
  const size_t posCol = Column(shape, "Pos"), weightCol = Column(shape, "Weight");
  int rows[3] = {0, 0, 0};
  long lastWeight[3] = {1, 1, 1};
  int lastLine[3] = {0, 0, 0};
  for (size_t k = 0; k < file.rows.size(); ++k) {
    const auto& row = file.rows[k];
    if (row.size() < shape.columns.size()) continue;
    long pos = 0, weight = 0;
    const std::string& p = row[posCol];
    const std::string& w = row[weightCol];
    if (std::from_chars(p.data(), p.data() + p.size(), pos).ec != std::errc() || pos < 1 || pos > 3) continue;
    if (std::from_chars(w.data(), w.data() + w.size(), weight).ec != std::errc()) continue;
    ++rows[pos - 1];
    lastWeight[pos - 1] = weight;
    lastLine[pos - 1] = file.lineOfRow[k];
  }
  for (int pos = 0; pos < 3; ++pos)
    if (rows[pos] == 0) report(0, "no row for offer position " + std::to_string(pos + 1));
  if (rows[2] > 0 && lastWeight[2] < 2)
    report(lastLine[2], "the last row of offer position 3 weighs " + std::to_string(lastWeight[2]) +
                            ": the draw gives that position one chance less than its weight, so at least 2");
}

template <class Check>
void AddExtra(TableRules& rules, Check check) {
  auto earlier = rules.extra;
  rules.extra = [earlier, check](const Context& ctx, const TableShape& shape, const TableFile& file,
                                 const auto& report) {
    if (earlier) earlier(ctx, shape, file, report);
    check(ctx, shape, file, report);
  };
}

}  // namespace

void AddRewardTableRules(std::map<std::string_view, TableRules>& rules) {
  TableRules& sign = rules["ConfigSign7"];
  sign.placeholder = false;
  for (ColumnRule r : {Int("Reward1", 1, 8), Int("Number1", 1, kMaxCount)}) sign.columns.push_back(r);
  AddExtra(sign, CheckSign7);

  TableRules& ads = rules["ConfigADSWindow"];
  ads.placeholder = false;
  for (ColumnRule r : {Int("pos", 1, 3), Int("id1", 1, 8), Int("num1", 1, kMaxCount)}) ads.columns.push_back(r);
  AddExtra(ads, CheckADSWindow);

  TableRules& win = rules["ConfigWinAD"];
  win.placeholder = false;
  for (ColumnRule r : {Int("Pos", 1, 3), Int("Weight", 0, kMaxCount), Int("Reward", 0, 8), Int("Number", 1, kMaxCount)})
    win.columns.push_back(r);
  AddExtra(win, CheckWinAD);
}

}  // namespace tablecheck
