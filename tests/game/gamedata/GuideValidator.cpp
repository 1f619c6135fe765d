/*
 * Checks the JSON text of one guide and returns its problems as messages, an empty list meaning
 * none were found. Broken outer structure ends the check at once, while a faulty step is reported
 * and the loop goes on to the next one. Within a step the shape of the cell grid is settled first,
 * because the rules about marked cells count on every cell having been read.
 */
#include "tests/game/gamedata/GuideValidator.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/Json.h"

namespace guidecheck {

namespace {

// Accepts 12 and "12" alike. The whole string has to be digits with an optional minus, so "",
// "+3", " 3" and "3x" give nullopt, and so does the number 3.0.
std::optional<long> IntOf(const engine::Json& v) {
  if (v.is_number_integer()) return v.get<long>();
  if (!v.is_string()) return std::nullopt;
  const std::string s = v.get<std::string>();
  long out = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return out;
}

// Turns the integer 2 into "2", so the marks can be compared as text whichever way the file writes
// them.
std::optional<std::string> CellOf(const engine::Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long>());
  return std::nullopt;
}

}  // namespace

std::vector<std::string> ValidateGuide(const std::string& name, const std::string& text, int height, int width) {
  std::vector<std::string> problems;
  auto fail = [&](const std::string& what) { problems.push_back(name + ": " + what); };
  engine::Json doc;
  try {
    doc = engine::Json::parse(text);
  } catch (const std::exception& e) {
    fail(std::string("not JSON: ") + e.what());
    return problems;
  }
  if (!doc.is_object()) {
    fail("not a JSON object");
    return problems;
  }
  const std::optional<long> count = doc.contains("GuideCount") ? IntOf(doc["GuideCount"]) : std::nullopt;
  if (!count) fail("\"GuideCount\" is missing or not an integer");
  if (!doc.contains("GuideList") || !doc["GuideList"].is_object()) {
    fail("\"GuideList\" is missing or not an object");
    return problems;
  }
  const engine::Json& list = doc["GuideList"];
  // A negative count is clamped to 0 before the cast, which would otherwise wrap it to a huge
  // unsigned value.
  if (count && static_cast<size_t>(std::max(*count, 0L)) != list.size())
    fail("\"GuideCount\" is " + std::to_string(*count) + " but \"GuideList\" has " + std::to_string(list.size()) +
         " steps");
  // Runs over the real number of members, not GuideCount, so a list holding Step1 and Step3 is
  // told that Step2 is missing.
  for (size_t n = 1; n <= list.size(); ++n) {
    const std::string key = "Step" + std::to_string(n);
    const std::string at = "GuideList." + key;
    if (!list.contains(key) || !list[key].is_object()) {
      fail(at + " is missing or not an object");
      continue;
    }
    const engine::Json& s = list[key];
    for (const char* k : {"GuideType", "ShowPanel", "PanelPosX", "PanelPosY"})
      if (!s.contains(k) || !IntOf(s[k])) fail(at + "." + k + " is missing or not an integer");
    if (!s.contains("PanelText") || !s["PanelText"].is_string()) fail(at + ".PanelText is missing or not a text");
    // A missing or unreadable type becomes 0, which the range test below rejects.
    const long type = s.contains("GuideType") ? IntOf(s["GuideType"]).value_or(0) : 0;
    if (type < 1 || type > 7) {
      fail(at + ".GuideType " + std::to_string(type) + " is not 1 to 7");
      continue;
    }
    if (type != 1 && type != 6 && type != 7) continue;
    if (!s.contains("GuideCandy") || !s["GuideCandy"].is_array() ||
        s["GuideCandy"].size() != static_cast<size_t>(height)) {
      fail(at + ".GuideCandy is not " + std::to_string(height) + " rows");
      continue;
    }
    std::vector<std::pair<int, int>> twos;
    int marked = 0;
    // Lets the loops report every bad row and cell before the step is dropped.
    bool cellsOk = true;
    for (int r = 0; r < height; ++r) {
      const engine::Json& row = s["GuideCandy"][static_cast<size_t>(r)];
      const std::string rowAt = at + ".GuideCandy[" + std::to_string(r) + "]";
      if (!row.is_array() || row.size() != static_cast<size_t>(width)) {
        fail(rowAt + " is not " + std::to_string(width) + " cells");
        cellsOk = false;
        continue;
      }
      for (int c = 0; c < width; ++c) {
        const std::optional<std::string> cell = CellOf(row[static_cast<size_t>(c)]);
        if (!cell) {
          fail(rowAt + "[" + std::to_string(c) + "] is not a text or an integer");
          cellsOk = false;
          continue;
        }
        marked += *cell != "0";
        if (*cell == "2") twos.emplace_back(r, c);
      }
    }
    if (!cellsOk) continue;
    // The size test comes first, so both elements exist when they are read. The distance is rows
    // plus columns: (2,3) and (2,4) give 1, while diagonal cells give 2 and are reported.
    if (type == 1 &&
        (twos.size() != 2 || std::abs(twos[0].first - twos[1].first) + std::abs(twos[0].second - twos[1].second) != 1))
      fail(at + " is a swap step without exactly two neighbouring \"2\" cells");
    if (type == 6 && marked != 1)
      fail(at + " is a booster-cell step marking " + std::to_string(marked) + " cells, not one");
  }
  return problems;
}

}  // namespace guidecheck
