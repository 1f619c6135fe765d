/*
 * Checks one level file, with its optional refill list, against the board tables and collects
 * messages instead of stopping at the first problem. The text is parsed once into a record, the
 * cell codes are looked up in the tables, and only a level that passes both stages reaches the
 * rules about play. Those rules share the parsed grids, the problem list and a count of collect
 * blocks, so the collect check has to run before the rules by level type. The same parsed record
 * can instead be turned into a set of feature labels.
 */
#include "tests/game/gamedata/LevelValidator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

#include "engine/Json.h"

namespace levelcheck {

namespace {

// Empty fields are kept and the result has at least one element: "a##b" gives "a", "", "b", and an
// empty text gives one empty string. The loop goes one past the end so that the last field is
// closed as if a separator followed it.
std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == sep) {
      out.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// Index 0 exists even for an empty code, because Split returns at least one field. "CM#1#0" gives
// "CM".
std::string Field0(std::string_view code) { return Split(code, '#')[0]; }

// The whole text has to be a number. "3x" returns false although out may already hold 3, so a
// caller that needs a default has to look at the result.
bool ParseInt(std::string_view s, long& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The order has to match the Layer enum below: a Layer value indexes both these names and
// Parsed::grids.
constexpr std::array<std::string_view, 6> kLayers = {"floor", "top", "obj", "down", "chuansong", "collect"};
enum Layer { kFloor, kTop, kObj, kDown, kPortal, kCollect };

// Ordered by row and then column, so that a position can be a map key.
struct Pos {
  int r = 0, c = 0;
  bool operator<(const Pos& o) const { return r != o.r ? r < o.r : c < o.c; }
};

// One level file, read as far as it goes.
struct Parsed {
  // Set only when every field was read and each grid has the board's size. The cell helpers index
  // the grids without a bounds test and depend on it.
  bool ok = false;
  // downCollect counts rows from the bottom of the board, while grid rows count from the top.
  long imove = 0, type = 0, downCollect = 0, width = 0, height = 0;
  long stars[3] = {0, 0, 0};
  std::optional<std::pair<std::string, long>> target;
  std::vector<std::pair<std::string, long>> spawn;
  // Indexed by layer, row and column; row 0 is the top of the board, so r - 1 is the cell above.
  std::array<std::vector<std::vector<std::string>>, 6> grids;
  std::optional<std::vector<std::vector<std::string>>> candyList;
};

class Checker {
 public:
  Checker(const BoardTables& t, const LevelSource& src) : t_(t), src_(src), name_(src.displayName) {}

  // Parsing and code errors each end the run, since later rules would index missing cells or look
  // up unknown keys. After that the rules all run, so one pass can report several independent
  // problems.
  std::vector<std::string> Run() {
    Parse();
    if (!p_.ok) return problems_;
    CheckCodes();
    if (!problems_.empty()) return problems_;  // the rules below need readable codes
    CheckObjective();
    CheckSpawn();
    CheckPresets();
    CheckCakes();
    CheckCollects();
    CheckPortals();
    CheckColumns();
    CheckStarving();
    CheckTypeRules();
    CheckCandyList();
    return problems_;
  }

  // Needs only a level that parses; the code and play rules are not run. Cells without a code in a
  // layer add no label for it, and random candies ("@") add none either.
  std::set<std::string> Features() {
    Parse();
    std::set<std::string> f;
    if (!p_.ok) return f;
    f.insert("type " + std::to_string(p_.type));
    if (p_.type == 4) f.insert("down-collect row " + std::to_string(p_.downCollect));
    long colours = 0;
    for (const auto& [key, weight] : p_.spawn) colours += IsColour(key) && weight > 0;
    f.insert("colours " + std::to_string(colours));
    if (p_.candyList) f.insert("refill list");
    ForCells([&](int r, int c) {
      f.insert("floor " + Field0(G(kFloor, r, c)));
      if (G(kTop, r, c) != "N") f.insert("top " + Field0(G(kTop, r, c)));
      if (G(kDown, r, c) != "N") f.insert("down " + Field0(G(kDown, r, c)));
      if (G(kCollect, r, c) != "N") f.insert("collect " + Field0(G(kCollect, r, c)));
      if (!IsHole(r, c) && ObjKey(r, c) != "@") f.insert("obj " + ObjKey(r, c));
      if (G(kPortal, r, c) != "N") f.insert("portal");
    });
    if (!PortalEdges().empty()) f.insert("portal chain");
    return f;
  }

 private:
  // --- reading ---
  void Report(std::string what) { problems_.push_back(name_ + ": " + std::move(what)); }
  // Quotes the code found in the cell, so the position has to be on the board and the grids have
  // to be read.
  void At(Layer layer, int r, int c, const std::string& what) {
    Report(std::string(kLayers[layer]) + "[" + std::to_string(r) + "][" + std::to_string(c) + "] \"" + G(layer, r, c) +
           "\": " + what);
  }

  // A missing member and an explicit null look the same here, because Member returns null for
  // both.
  bool Int(const engine::Json& j, std::string_view name, long& out) {
    if (!j.is_number_integer()) {
      Report(std::string(name) + (j.is_null() ? ": missing" : ": not an integer"));
      return false;
    }
    out = j.get<long>();
    return true;
  }

  // Returns a shared null value when the parent is not an object or lacks the key. Lookups can
  // therefore be nested without tests in between: a missing "board" surfaces as a missing width
  // and height. The reference points into j, which has to outlive it.
  static const engine::Json& Member(const engine::Json& j, std::string_view key) {
    static const engine::Json none;
    if (!j.is_object()) return none;
    auto it = j.find(key);
    return it == j.end() ? none : *it;
  }

  // Goes on after a wrong size or cell so that the whole grid is reported in one run. out may then
  // be ragged, and only a true result means that it is exactly height by width.
  bool ReadGrid(const engine::Json& j, const std::string& name, std::vector<std::vector<std::string>>& out) {
    if (!j.is_array()) {
      Report(name + (j.is_null() ? ": missing" : ": not an array of rows"));
      return false;
    }
    bool ok = true;
    if (static_cast<long>(j.size()) != p_.height) {
      Report(name + ": " + std::to_string(j.size()) + " rows; the board is " + std::to_string(p_.height) + " high");
      ok = false;
    }
    for (size_t r = 0; r < j.size(); ++r) {
      const auto& row = j[r];
      const std::string where = name + "[" + std::to_string(r) + "]";
      if (!row.is_array()) {
        Report(where + ": not an array of cells");
        ok = false;
        continue;
      }
      if (static_cast<long>(row.size()) != p_.width) {
        Report(where + ": " + std::to_string(row.size()) + " cells; the board is " + std::to_string(p_.width) +
               " wide");
        ok = false;
      }
      std::vector<std::string> cells;
      for (size_t c = 0; c < row.size(); ++c) {
        if (!row[c].is_string()) {
          Report(where + "[" + std::to_string(c) + "]: not a string");
          ok = false;
          // An empty placeholder keeps the cells after it at their own column index.
          cells.emplace_back();
        } else {
          cells.push_back(row[c].get<std::string>());
        }
      }
      out.push_back(std::move(cells));
    }
    return ok;
  }

  // The flag makes a second call harmless: the spawn list and the problems would otherwise be
  // added twice.
  void Parse() {
    if (parsed_) return;
    parsed_ = true;
    // With exceptions turned off, malformed text gives a discarded value. That is not an object
    // either, so it gets the same message as a wrong root.
    const engine::Json doc = engine::Json::parse(src_.text, nullptr, false);
    if (!doc.is_object()) return Report("not a JSON object");
    bool ok = true;
    const auto& objective = Member(doc, "Objective");
    // The &= form runs each read even after a failure, so all missing fields are reported
    // together.
    ok &= Int(Member(objective, "imove"), "Objective.imove", p_.imove);
    ok &= Int(Member(objective, "levelTpye"), "Objective.levelTpye", p_.type);
    const auto& target = Member(objective, "target");
    if (!target.is_array()) {
      Report(target.is_null() ? "Objective.target: missing" : "Objective.target: not an array");
      ok = false;
    } else {
      for (const auto& item : target) {
        if (!item.is_object()) {
          Report("Objective.target: an element that is not an object");
          ok = false;
          continue;
        }
        for (const auto& [key, value] : item.items()) {
          if (!value.is_number_integer()) {
            Report("Objective.target." + key + ": not an integer");
            ok = false;
          } else {
            p_.target = {key, value.get<long>()};  // the last pair wins
          }
        }
      }
    }
    ok &= Int(Member(doc, "iDownCollectIndex"), "iDownCollectIndex", p_.downCollect);
    for (int s = 0; s < 3; ++s) {
      const std::string name = "levelMasteryScore" + std::to_string(s + 1);
      ok &= Int(Member(doc, name), name, p_.stars[s]);
    }
    const auto& spawn = Member(doc, "gemSpawnChance");
    if (!spawn.is_object()) {
      Report(spawn.is_null() ? "gemSpawnChance: missing" : "gemSpawnChance: not an object");
      ok = false;
    } else {
      for (const auto& [key, value] : spawn.items()) {
        if (!value.is_number_integer()) {
          Report("gemSpawnChance." + key + ": not an integer");
          ok = false;
        } else {
          p_.spawn.emplace_back(key, value.get<long>());
        }
      }
    }
    const auto& board = Member(doc, "board");
    const auto& size = Member(board, "visibleSize");
    ok &= Int(Member(size, "width"), "board.visibleSize.width", p_.width);
    ok &= Int(Member(size, "height"), "board.visibleSize.height", p_.height);
    // The grids are compared with width and height, so they are read only once those are known. An
    // earlier failure elsewhere also stops here, and grid errors then show up in the next run.
    if (!ok) return;
    if (p_.width < 1 || p_.width > 9 || p_.height < 1 || p_.height > 9) {
      Report("board " + std::to_string(p_.width) + " x " + std::to_string(p_.height) +
             ": a board is 1 to 9 cells wide and high (9 fill the screen's width)");
      return;
    }
    for (size_t l = 0; l < kLayers.size(); ++l)
      ok &= ReadGrid(Member(board, kLayers[l]), "board." + std::string(kLayers[l]), p_.grids[l]);
    if (src_.candyList) {
      const engine::Json list = engine::Json::parse(*src_.candyList, nullptr, false);
      std::vector<std::vector<std::string>> grid;
      name_ = src_.candyListName;  // messages name the list's file while it is read
      // Counting the messages catches both kinds of failure below, a wrong root and a bad grid,
      // without a flag for each.
      const size_t before = problems_.size();
      if (!list.is_object())
        Report("not a JSON object");
      else if (ReadGrid(Member(list, "candy"), "candy", grid))
        p_.candyList = std::move(grid);
      name_ = src_.displayName;
      ok &= problems_.size() == before;
    }
    p_.ok = ok;
  }

  // --- cells ---
  const std::string& G(Layer l, int r, int c) const { return p_.grids[l][r][c]; }
  // Visits rows from the top and cells from the left. A return inside the callback skips the rest
  // of that cell only, not the walk.
  template <class F>
  void ForCells(F&& f) const {
    for (int r = 0; r < p_.height; ++r)
      for (int c = 0; c < p_.width; ++c) f(r, c);
  }
  bool OnBoard(int r, int c) const { return r >= 0 && c >= 0 && r < p_.height && c < p_.width; }
  // An unknown row or column gives an empty text, so the comparisons with "Y" or "1" below come
  // out false.
  static std::string Cell(const tablecheck::TableCells& t, std::string_view key, std::string_view column) {
    const std::string* cell = t.Get(key, column);
    return cell ? *cell : std::string();
  }
  std::string FloorKey(int r, int c) const { return Field0(G(kFloor, r, c)); }
  // Two table flags give four kinds of floor: a hole that lets pieces fall through, a solid hole,
  // a plain floor and a closed floor. The helpers below name these combinations, and the feeding
  // rules depend on telling them apart.
  bool IsHole(int r, int c) const { return Cell(t_.floor, FloorKey(r, c), "isnull") == "Y"; }
  bool PassesDown(int r, int c) const { return Cell(t_.floor, FloorKey(r, c), "ismovedown") == "Y"; }
  bool IsPlain(int r, int c) const { return !IsHole(r, c) && PassesDown(r, c); }
  bool IsClosed(int r, int c) const { return !IsHole(r, c) && !PassesDown(r, c); }
  bool IsSolidHole(int r, int c) const { return IsHole(r, c) && !PassesDown(r, c); }
  std::string ObjKey(int r, int c) const { return Field0(G(kObj, r, c)); }
  std::string Obj(std::string_view key, std::string_view column) const { return Cell(t_.obj, key, column); }
  // Gives -1 for a missing, empty or non-numeric cell, which matches neither a colour id nor a
  // function number.
  long ObjInt(std::string_view key, std::string_view column) const {
    long v = -1;
    return ParseInt(Obj(key, column), v) ? v : -1;
  }
  bool IsColour(std::string_view key) const {
    const long id = ObjInt(key, "id");
    return t_.obj.HasRow(key) && id >= 0 && id <= 5;
  }
  // A random candy is never static. A key without a row counts as static, since its b_Drop reads
  // as empty.
  bool IsStatic(std::string_view key) const { return key != "@" && Obj(key, "b_Drop") != "1"; }
  bool Covered(int r, int c) const { return G(kTop, r, c) != "N"; }
  // Ice and jam are told apart by their table flags, not by key, so a new under-layer row is
  // classified without a change here.
  bool IsIce(int r, int c) const {
    return G(kDown, r, c) != "N" && Cell(t_.down, Field0(G(kDown, r, c)), "b_RemoveByObj") == "1";
  }
  bool IsJam(int r, int c) const {
    return G(kDown, r, c) != "N" && Cell(t_.down, Field0(G(kDown, r, c)), "b_AffectByObj") == "1";
  }
  // A cell that starts without a piece: a hole, or a start-empty floor with a random candy.
  bool StartsEmpty(int r, int c) const { return IsHole(r, c) || (FloorKey(r, c) == "K" && ObjKey(r, c) == "@"); }
  bool HasFunction(std::string_view key, long function) const {
    return key != "@" && ObjInt(key, "i_Function") == function;
  }
  // Returns the number text when the cell holds the asked end: "A#3" gives "3" for 'A' and an
  // empty text for 'B'. Callers pass the result to ParseInt, which refuses an empty text, so one
  // call both tests and reads.
  std::string Portal(int r, int c, char end) const {
    const auto f = Split(G(kPortal, r, c), '#');
    return f.size() == 2 && f[0].size() == 1 && f[0][0] == end ? f[1] : std::string();
  }

  // Establishes what the later rules take for granted: keys that have table rows, three fields in
  // each floor code and in each piece code outside holes, and well-formed portal ends.
  void CheckCodes() {
    ForCells([&](int r, int c) {
      const auto floor = Split(G(kFloor, r, c), '#');
      if (floor.size() != 3)
        At(kFloor, r, c, "a floor code is key#x#function");
      else if (!t_.floor.HasRow(floor[0]))
        At(kFloor, r, c, "names no row of GameFloor");
      else if (floor[2] != "0" && floor[2] != "1")
        At(kFloor, r, c, "the function field is \"0\" or \"1\" (drop-in cell)");
      // Without a known floor it is unclear whether the cell is a hole, so its other layers wait
      // until the floor is fixed.
      if (floor.empty() || !t_.floor.HasRow(floor[0])) return;

      const bool hole = IsHole(r, c);
      const auto obj = Split(G(kObj, r, c), '#');
      if (hole) {
        if (G(kObj, r, c) != "N") At(kObj, r, c, "a piece on a hole (write \"N\")");
      } else if (obj.size() != 3) {
        At(kObj, r, c, "a cell that is not a hole needs all three fields key#index#skill");
      } else if (obj[0] != "@" && !t_.obj.HasRow(obj[0])) {
        At(kObj, r, c, "names no row of GameObj");
      } else {
        long index = 0, skill = 0;
        // For a cake any number passes here; CheckCakes limits it to 1 to 4 and looks for the
        // matching parts.
        if (obj[1] != "@" && !ParseInt(obj[1], index))
          At(kObj, r, c, "the index field is a number or \"@\"");
        else if (obj[0] != "CM" && obj[1] != "1" && obj[1] != "@")
          At(kObj, r, c, "only a cake covers several cells; every other piece has index 1");
        if (!ParseInt(obj[2], skill) || skill < 0 || skill > 4)
          At(kObj, r, c, "the skill field is 0 (plain) to 4");
        else if (skill != 0 && !IsColour(obj[0]))
          At(kObj, r, c, "only a colour candy carries a special");
      }

      const std::string top = Field0(G(kTop, r, c));
      if (top != "N" && !t_.top.HasRow(top))
        At(kTop, r, c, "names no row of GameTop");
      else if (top != "N" && StartsEmpty(r, c))
        At(kTop, r, c, "a cover where no piece stands at start can never be hit");
      const std::string down = Field0(G(kDown, r, c));
      if (down != "N" && !t_.down.HasRow(down))
        At(kDown, r, c, "names no row of GameDown");
      else if (down != "N" && hole)
        At(kDown, r, c, "an under-layer on a hole");
      const std::string collect = Field0(G(kCollect, r, c));
      if (collect != "N" && !t_.collect.HasRow(collect)) At(kCollect, r, c, "names no row of GameCollect");

      const std::string& portal = G(kPortal, r, c);
      if (portal != "N") {
        const auto f = Split(portal, '#');
        long n = 0;
        if (f.size() != 2 || (f[0] != "A" && f[0] != "B") || !ParseInt(f[1], n) || n < 0)
          At(kPortal, r, c, "a portal end is \"A#n\" or \"B#n\" (or \"N\")");
      }
    });
  }

  // --- level-wide rules ---
  void CheckObjective() {
    static constexpr long kTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 11};
    if (std::find(std::begin(kTypes), std::end(kTypes), p_.type) == std::end(kTypes))
      Report("level type " + std::to_string(p_.type) + ": only types 1-8 and 11 have a target that can be met");
    if (p_.imove < 1) Report("Objective.imove " + std::to_string(p_.imove) + ": a level needs moves");
    // Equal scores fail as well: 100, 100, 300 is reported because the second does not exceed the
    // first.
    if (p_.stars[0] < 1 || p_.stars[1] <= p_.stars[0] || p_.stars[2] <= p_.stars[1])
      Report("levelMasteryScore1..3: star scores are positive and rise strictly");
    // Types 1 to 3 need no target pair. What they need is counted on the board in CheckTypeRules.
    if (p_.type <= 3) return;
    if (!p_.target) return Report("Objective.target: empty; the level would keep the previous level's target");
    const auto& [key, value] = *p_.target;
    if (value < 1) Report("Objective.target: a count of at least 1, or the level is won during set-up");
    if (p_.type == 11) {
      long n = 0;
      // The prefix test has to come first, as substr(6) would throw on a shorter key. The names
      // count from 1 and the colour ids from 0, so "CANDY_3" stands for colour id 2.
      if (key.rfind("CANDY_", 0) != 0 || !ParseInt(key.substr(6), n) || n < 1 || n > 6)
        Report("Objective.target \"" + key + "\": type 11 counts \"CANDY_1\" to \"CANDY_6\"");
      else if (!SpawnsColour(n - 1))
        Report("Objective.target \"" + key + "\": colour " + std::to_string(n - 1) + " is not in the spawn list");
    } else if (!t_.obj.HasRow(key)) {
      Report("Objective.target \"" + key + "\": names no row of GameObj");
    }
  }

  // Compares ids, not keys, so any spawning key with that colour id is enough. An entry of weight
  // 0 does not count as spawning.
  bool SpawnsColour(long id) const {
    for (const auto& [key, weight] : p_.spawn)
      if (IsColour(key) && ObjInt(key, "id") == id && weight > 0) return true;
    return false;
  }
  bool Spawns(std::string_view key) const {
    for (const auto& [k, weight] : p_.spawn)
      if (k == key && weight > 0) return true;
    return false;
  }

  // A piece that may come from the spawn list or a refill list: colours, and droppable plain pieces other
  // than the ingredient (which comes only as the level's drop-in).
  bool Spawnable(std::string_view key) const {
    if (IsColour(key)) return true;
    return t_.obj.HasRow(key) && ObjInt(key, "id") >= 7 && Obj(key, "b_Drop") == "1" &&
           ObjInt(key, "i_Function") == 0 && key != "H";
  }

  // Looks at each entry for its weight and key, then at the totals. Negative weights are reported
  // and left out of the total, so they cannot cancel positive ones.
  void CheckSpawn() {
    long colours = 0, total = 0;
    for (const auto& [key, weight] : p_.spawn) {
      if (weight < 0) Report("gemSpawnChance." + key + ": a negative weight");
      total += std::max(0L, weight);
      if (!t_.obj.HasRow(key))
        Report("gemSpawnChance." + key + ": names no row of GameObj");
      else if (!Spawnable(key))
        Report("gemSpawnChance." + key + ": this piece must not spawn");
      // A colour listed with weight 0 does not count: three colours at 10 and one at 0 make 3,
      // which is reported.
      colours += IsColour(key) && weight > 0;
    }
    if (colours < 4)
      Report("gemSpawnChance: " + std::to_string(colours) + " colour keys; 4 or more keep the start fill from looping");
    if (total == 0) Report("gemSpawnChance: every weight is 0");
    // Applies from level 102 on, except 126, 176 and numbers ending in 01 or 51. Level 150 with
    // five keys and 10 moves is reported, level 151 is not. Keys of weight 0 count among the five.
    if (src_.number >= 102 && src_.number != 126 && src_.number != 176 && src_.number % 100 != 1 &&
        src_.number % 100 != 51 && p_.spawn.size() == 5 && p_.imove < 11)
      Report("5 spawn keys and " + std::to_string(p_.imove) + " moves: a fast player loses 5 moves; give 11 or more");
  }

  // The colour of a preset candy that lines up with its neighbours at start, or empty.
  std::string PresetColour(int r, int c) const {
    // Positions off the board give an empty text, so CheckPresets can ask for neighbours past the
    // edge. The board test has to stay first, because IsHole reads the grid. A covered candy
    // counts only if its cover's row allows matching.
    if (!OnBoard(r, c) || IsHole(r, c)) return {};
    const std::string key = ObjKey(r, c);
    if (!IsColour(key)) return {};
    if (Covered(r, c) && Cell(t_.top, Field0(G(kTop, r, c)), "b_DownMatch") != "1") return {};
    return key;
  }

  void CheckPresets() {
    long open = 0, free = 0;
    ForCells([&](int r, int c) {
      const std::string k = PresetColour(r, c);
      if (!k.empty()) {
        // Looking only right and down finds each line from its first cell. A row of four equal
        // candies gives two messages, one for each line of three in it.
        if (PresetColour(r, c + 1) == k && PresetColour(r, c + 2) == k)
          At(kObj, r, c, "a preset line of three with the two cells to its right; it fires before the first move");
        if (PresetColour(r + 1, c) == k && PresetColour(r + 2, c) == k)
          At(kObj, r, c, "a preset line of three with the two cells below; it fires before the first move");
        if (PresetColour(r, c + 1) == k && PresetColour(r + 1, c) == k && PresetColour(r + 1, c + 1) == k)
          At(kObj, r, c, "a preset 2x2 square; it fires before the first move");
      }
      if (IsHole(r, c)) return;
      ++open;
      const std::string key = ObjKey(r, c);
      // Counts cells that start with an uncovered random or colour candy. Other pieces, covered
      // cells and start-empty floors still count as open, which lowers the share.
      free += !StartsEmpty(r, c) && !Covered(r, c) && (key == "@" || IsColour(key));
    });
    // The share is tested in whole numbers. With 60 open cells, 20 free ones give 2000 against
    // 2100 and fail, while 21 give 2100 and pass.
    if (free < 20 || free * 100 < open * 35)
      Report(std::to_string(free) + " free candies of " + std::to_string(open) +
             " open cells at start; at least 20 and 35 % keep moves and reshuffles possible");
  }

  // Checks each cake from both sides: parts 2 to 4 look back for their part 1, and part 1 looks
  // for the other three. Only cells holding part 1 add to the number of cakes.
  void CheckCakes() {
    long cakes = 0;
    ForCells([&](int r, int c) {
      if (IsHole(r, c) || ObjKey(r, c) != "CM") return;
      if (Covered(r, c)) At(kTop, r, c, "a cover on a cake: its hits never reach the cover");
      if (G(kDown, r, c) != "N") At(kDown, r, c, "an under-layer under a cake is never hit");
      const std::string index = Split(G(kObj, r, c), '#')[1];
      if (index != "1") {
        // Pieces 2-4 of a cake hang off its piece 1, to their left or above them.
        const int ar = index == "2" ? r : r - 1, ac = index == "3" ? c : c - 1;
        if (index != "2" && index != "3" && index != "4")
          At(kObj, r, c, "a cake's parts are 1 (top left) to 4 (bottom right)");
        else if (!OnBoard(ar, ac) || G(kObj, ar, ac) != "CM#1#0")
          At(kObj, r, c, "a cake part without its part 1 (top left)");
        return;
      }
      ++cakes;
      // Each entry is the row offset, the column offset and the part number expected there.
      static constexpr std::array<std::array<int, 3>, 3> kParts = {{{0, 1, 2}, {1, 0, 3}, {1, 1, 4}}};
      // Returns at the first missing part, so a broken cake gives one message from its part 1.
      for (const auto& [dr, dc, n] : kParts)
        if (!OnBoard(r + dr, c + dc) || G(kObj, r + dr, c + dc) != "CM#" + std::to_string(n) + "#0")
          return At(kObj, r, c,
                    "a cake is a 2x2: CM#1#0 CM#2#0 over CM#3#0 CM#4#0; part " + std::to_string(n) + " is missing");
    });
    // Each cake counts for 8: two cakes hold 16, so a target of 17 is reported.
    if (p_.type == 6 && p_.target && p_.target->second > cakes * 8)
      Report("Objective.target " + std::to_string(p_.target->second) + " strawberries; " + std::to_string(cakes) +
             " cakes hold " + std::to_string(cakes * 8));
  }

  // Lists the cells a block covers, with the coded cell as its top left corner. The result may
  // reach past the board, so callers have to test each position before reading the grids.
  std::vector<Pos> BlockCells(int r, int c) const {
    const std::string key = Field0(G(kCollect, r, c));
    long n = 0, dir = 0;
    // Both values stay 0 when the table cell is empty, and the block is then a single cell.
    ParseInt(Cell(t_.collect, key, "i_Num"), n);
    ParseInt(Cell(t_.collect, key, "i_Direction"), dir);
    int w = 1, h = 1;
    // Direction 1 makes the block tall, any other value makes it wide: two cells are 1 wide and 2
    // high for direction 1, six cells are 2 wide and 3 high.
    if (n == 2) (dir == 1 ? h : w) = 2;
    if (n == 4) w = h = 2;
    if (n == 6) dir == 1 ? (w = 2, h = 3) : (w = 3, h = 2);
    if (n == 9) w = h = 3;
    std::vector<Pos> cells;
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j) cells.push_back({r + i, c + j});  // down and right in the file
    return cells;
  }

  // Filled by CheckCollects and read by CheckTypeRules for type 2, so Run has to keep that order.
  long blocks_ = 0;
  void CheckCollects() {
    // Maps each covered cell to the coded cell of the first block that claimed it. emplace leaves
    // an existing entry alone, so an overlap message names the block met earlier.
    std::map<Pos, Pos> owner;
    ForCells([&](int r, int c) {
      if (G(kCollect, r, c) == "N") return;
      ++blocks_;
      for (const Pos& cell : BlockCells(r, c)) {
        const std::string at = "[" + std::to_string(cell.r) + "][" + std::to_string(cell.c) + "]";
        if (!OnBoard(cell.r, cell.c)) {
          At(kCollect, r, c, "the block reaches off the board at " + at);
          continue;
        }
        if (IsHole(cell.r, cell.c))
          At(kCollect, r, c, "the block covers the hole " + at);
        else if (!IsIce(cell.r, cell.c))
          At(kCollect, r, c, "no ice under " + at + ": a block is collected when its cells lose their ice");
        if (auto [it, fresh] = owner.emplace(cell, Pos{r, c}); !fresh)
          At(kCollect, r, c,
             "overlaps the block at [" + std::to_string(it->second.r) + "][" + std::to_string(it->second.c) + "]");
      }
    });
  }

  // Portal n -> m where the first closed floor above n's out-cell is m's in-cell (a chain).
  std::map<long, long> PortalEdges() const {
    // If a portal number occurs twice, the cell read last stays here. CheckPortals reports such
    // duplicates from lists of its own.
    std::map<long, Pos> outs;
    std::map<Pos, long> ins;
    ForCells([&](int r, int c) {
      long n = 0;
      if (ParseInt(Portal(r, c, 'B'), n)) outs[n] = {r, c};
      if (ParseInt(Portal(r, c, 'A'), n)) ins[{r, c}] = n;
    });
    std::map<long, long> edges;
    // Climbs from the cell above the out-cell, past plain cells and holes, and stops at the first
    // closed floor whether it is an in-cell or not. If portal 1 comes out at row 5 and the first
    // closed floor above is row 3 with "A#2", the edge is 1 -> 2.
    for (const auto& [n, out] : outs)
      for (int r = out.r - 1; r >= 0; --r)
        if (!IsHole(r, out.c) && !PassesDown(r, out.c)) {
          if (auto it = ins.find({r, out.c}); it != ins.end()) edges[n] = it->second;
          break;
        }
    return edges;
  }

  void CheckPortals() {
    // Keeps all cells of a number, in reading order, so that a second in-cell or out-cell can be
    // reported at its own position.
    std::map<long, std::vector<Pos>> ins, outs;
    ForCells([&](int r, int c) {
      long n = 0;
      if (ParseInt(Portal(r, c, 'A'), n)) ins[n].push_back({r, c});
      if (ParseInt(Portal(r, c, 'B'), n)) outs[n].push_back({r, c});
    });
    for (const auto& [n, cells] : ins) {
      const std::string out = "\"B#" + std::to_string(n) + "\"";
      for (size_t k = 0; k < cells.size(); ++k) {
        const auto [r, c] = cells[k];
        if (k > 0) At(kPortal, r, c, "a second in-cell of portal " + std::to_string(n));
        if (!outs.count(n)) At(kPortal, r, c, "no out-cell " + out + " pairs with this in-cell");
        if (IsHole(r, c))
          At(kPortal, r, c, "an in-cell on a hole");
        else if (PassesDown(r, c))
          At(kPortal, r, c, "an in-cell on a plain floor: in-cells are closed floors, or refill passes them by");
        if (r > 0 && IsPlain(r - 1, c))
          At(kPortal, r, c, "a plain cell directly above feeds the in-cell by a straight fall; put a hole there");
      }
    }
    for (const auto& [n, cells] : outs)
      for (size_t k = 0; k < cells.size(); ++k) {
        const auto [r, c] = cells[k];
        if (k > 0) At(kPortal, r, c, "a second out-cell of portal " + std::to_string(n));
        if (!ins.count(n)) At(kPortal, r, c, "no in-cell \"A#" + std::to_string(n) + "\" pairs with this out-cell");
        if (IsHole(r, c)) At(kPortal, r, c, "an out-cell on a hole");
      }
    const auto edges = PortalEdges();
    // Follows the chain from each portal until it returns to the start, ends, or has taken as many
    // steps as there are edges. That limit matters when a chain runs into a ring that does not
    // contain its start, which would otherwise loop forever. With edges 1 -> 2 and 2 -> 1, start 1
    // gives 1, 2, 1 and is reported; start 2 gives 2, 1, 2 and is skipped because its lowest
    // number is 1.
    for (const auto& [start, first] : edges) {
      std::vector<long> ring = {start};
      for (long at = first; ring.size() <= edges.size();) {
        ring.push_back(at);
        if (at == start) break;
        auto it = edges.find(at);
        if (it == edges.end()) break;
        at = it->second;
      }
      // Report each ring once, from its lowest portal number.
      if (ring.back() != start || ring.size() < 2 || *std::min_element(ring.begin(), ring.end()) != start) continue;
      std::string text;
      for (long n : ring) text += (text.empty() ? "" : " -> ") + std::to_string(n);
      // An edge is created only for a number that has an out-cell, so at() finds an entry with at
      // least one position.
      const Pos out = outs.at(start)[0];
      At(kPortal, out.r, out.c, "a portal ring " + text + ": the walk up the portals never ends");
    }
  }

  // Every cell gets pieces from the column's top (refill passes only fall-through holes) or from a portal.
  void CheckColumns() {
    // Walks each column downwards with one flag telling whether pieces can reach the next cell. A
    // fall-through hole leaves the flag as it is, a solid hole clears it, and a closed floor
    // restarts it.
    for (int c = 0; c < p_.width; ++c) {
      bool fed = true;
      for (int r = 0; r < p_.height; ++r) {
        if (IsHole(r, c)) {
          if (!PassesDown(r, c)) fed = false;
          continue;
        }
        if (IsClosed(r, c)) {
          fed = !Portal(r, c, 'A').empty();
          if (!fed) At(kFloor, r, c, "a closed floor that is no portal in-cell gets no pieces from above");
          fed = true;  // reported once; the cells below fall from it
          continue;
        }
        if (!fed)
          At(kFloor, r, c, "nothing feeds this cell: a solid hole above it and no portal (use a fall-through hole)");
        // Set again after a report so that each gap gives one message: with a solid hole at row 2
        // and plain cells at rows 3 and 4, only row 3 is named.
        fed = true;
      }
    }
  }

  // A cell whose three cells above are covered, static or holes is refilled by nothing.
  void CheckStarving() {
    // Off the board counts as blocked, since no piece slides in from there. That test has to stay
    // first, as the others read the grid.
    auto blocked = [&](int r, int c) {
      return !OnBoard(r, c) || IsHole(r, c) || Covered(r, c) || IsStatic(ObjKey(r, c));
    };
    // Skips fall-through holes on the way up. Running out at the top means that the refill drops
    // straight in; a solid hole ends the climb and counts as blocked.
    auto straight = [&](int r, int c) {
      for (; r >= 0 && IsHole(r, c) && PassesDown(r, c); --r) {
      }
      return r < 0 || !blocked(r, c);
    };
    ForCells([&](int r, int c) {
      // Skips cells that this rule does not concern: the top row has nothing above it, closed
      // floors are judged in CheckColumns, and holes, static pieces and covered cells wait for no
      // refill.
      if (r == 0 || IsHole(r, c) || IsClosed(r, c) || IsStatic(ObjKey(r, c)) || Covered(r, c)) return;
      if (straight(r - 1, c) || !blocked(r - 1, c - 1) || !blocked(r - 1, c + 1)) return;
      At(kObj, r, c,
         "starved: the cells above it and beside those are covered, static or holes, so nothing refills it");
    });
  }

  // One pass over the board counts what the level types depend on and reports misplaced pieces on
  // the way. The switch then compares these counts with what the level's type needs.
  void CheckTypeRules() {
    long jams = 0, honey = 0, js = 0, makers = 0, ingredients = 0, uncovered = 0;
    // Preset pieces by key, random candies left out. CheckRemovalTarget uses it to work out the
    // supply.
    std::map<std::string, long> placed;
    ForCells([&](int r, int c) {
      if (IsHole(r, c)) return;
      const std::string key = ObjKey(r, c);
      jams += IsJam(r, c);
      honey += HasFunction(key, 6);
      uncovered += G(kDown, r, c) == "N" && !Covered(r, c);
      if (key != "@") ++placed[key];
      if ((key == "MB" || key == "MQ") && IsIce(r, c))
        At(kDown, r, c, "ice under a piece that is never removed can never be broken");
      if (HasFunction(key, 4) && p_.type != 7) At(kObj, r, c, "fish boxes count only in levels of type 7");
      if (p_.type == 1 && (key == "MB" || key == "MQ") && G(kDown, r, c) == "N")
        At(kObj, r, c, "jam never reaches a cell this piece holds");
      if ((p_.type == 2) && IsJam(r, c)) At(kDown, r, c, "jam in a collect level spreads onto blocks for good");
      if (p_.type == 2 && HasFunction(key, 6)) At(kObj, r, c, "a honey jar in a collect level spreads jam");
      if (HasFunction(key, 2)) {
        ++js;
        if (!Covered(r, c)) At(kObj, r, c, "a J without a cover is never freed and never counted");
      }
      if (HasFunction(key, 7)) ++makers;
      if (key == "H") {
        // Converts the row to a count from the bottom: on a board 9 high, row 8 becomes 0. With
        // downCollect 1 an ingredient there already lies on the collect row and is left out of the
        // ingredient count.
        const int gridRow = static_cast<int>(p_.height) - 1 - r;
        if (p_.type == 4 && gridRow < p_.downCollect)
          At(kObj, r, c, "an ingredient on the collect row never moves, so it is never counted");
        else
          ++ingredients;
        if (Covered(r, c)) At(kTop, r, c, "an ingredient under a cover can be hit");
        // Looks at each cell from below the ingredient down to the collect row, which is grid row
        // height - downCollect: row 8 for a height of 9 and an index of 1. Fall-through holes do
        // not shut the way.
        for (int below = r + 1; p_.type == 4 && below <= p_.height - p_.downCollect; ++below)
          if (IsSolidHole(below, c) || IsClosed(below, c)) {
            At(kObj, r, c,
               "the way down to the collect row is shut at [" + std::to_string(below) + "][" + std::to_string(c) + "]");
            break;
          }
      }
    });
    if (p_.type != 4 && ingredients) Report("ingredients in a level of type " + std::to_string(p_.type));

    switch (p_.type) {
      case 1:
        if (jams + honey == 0) Report("type 1 without jam or a honey jar: nothing spreads");
        if (uncovered == 0) Report("type 1 with every cell covered at start: won during set-up");
        break;
      case 2:
        if (blocks_ == 0) Report("type 2 without a collect block: won during set-up");
        break;
      case 3:
        if (js == 0) Report("type 3 without a J: won during set-up");
        if (Obj("J", "b_ByGroundRemove") != "0" || Obj("J", "b_RemoveByGroundSkill") != "0")
          Report("type 3: side hits remove J without its cover, and such a J is never counted");
        break;
      case 4: {
        if (!p_.target || p_.target->first != "H") Report("type 4 brings down the ingredient: target key \"H\"");
        if (p_.downCollect < 1 || p_.downCollect >= p_.height)
          Report("iDownCollectIndex " + std::to_string(p_.downCollect) + ": type 4 needs a collect row on the board");
        long listed = 0;
        // Ingredients in the refill list add to the supply just like those placed on the board.
        if (p_.candyList)
          for (const auto& row : *p_.candyList) listed += std::count(row.begin(), row.end(), "H");
        if (ingredients + listed == 0) Report("type 4 without a preset ingredient: none is ever dropped in");
        long dropIns = 0;
        for (int c = 0; c < p_.width; ++c)
          for (int r = 0; r < p_.height; ++r) {
            // Fall-through holes at the top are passed over, and the first other cell is where the
            // column's refill enters. It counts as a drop-in only if it is plain and its third
            // floor field is "1".
            if (IsHole(r, c) && PassesDown(r, c)) continue;
            if (IsPlain(r, c)) dropIns += Split(G(kFloor, r, c), '#')[2] == "1";
            break;  // the column's refill entry
          }
        // With a target of 3, one ingredient on the board and one in the list, a drop-in cell has
        // to bring the third. A single drop-in cell is enough for any shortfall.
        if (p_.target && p_.target->second > ingredients + listed && dropIns == 0)
          Report("type 4 target " + std::to_string(p_.target->second) + " above the " +
                 std::to_string(ingredients + listed) +
                 " preset ingredients, and no drop-in cell (floor function 1) "
                 "at a column's refill entry");
        break;
      }
      case 5:
        // A target key without a table row has already been reported by CheckObjective, so it is
        // not judged a second time.
        if (p_.target && t_.obj.HasRow(p_.target->first)) CheckRemovalTarget(placed);
        break;
      case 8:
        if (makers == 0) Report("type 8 without a bread maker");
        break;
      default:
        break;
    }
  }

  // Reads the target without a test, so the caller has to make sure that there is one. A piece
  // that turns into another stage is refused first, then the supply is compared with the target
  // count.
  void CheckRemovalTarget(const std::map<std::string, long>& placed) {
    const auto& [key, value] = *p_.target;
    const long fn = ObjInt(key, "i_Function");
    if (!Obj(key, "s_NextLevelKey").empty() || (fn != 0 && fn != 6 && fn != 8 && fn != 9) || key == "MQ" ||
        key == "H" || key == "G")
      return Report("Objective.target \"" + key +
                    "\": type 5 counts only pieces removed for good (colours, last "
                    "stages, full pots, honey)");
    // A spawning target has no fixed supply, so the pieces on the board need not be counted. A
    // colour is matched by id, other pieces by key.
    if (IsColour(key) && SpawnsColour(ObjInt(key, "id"))) return;
    if (Spawns(key)) return;
    long supply = 0;
    for (const auto& [k, n] : placed) {
      std::string at = k;
      // Follows a piece through its later stages to see whether it ends up as the target. Each
      // piece adds one however many stages it passes, so three pieces leading to the target give a
      // supply of 3. The limit of 16 steps ends the walk if the table's stages form a circle.
      for (int step = 0; step < 16 && !at.empty() && at != key; ++step) at = Obj(at, "s_NextLevelKey");
      if (at == key) supply += n;
    }
    if (supply < value)
      Report("Objective.target " + key + " x " + std::to_string(value) + ": only " + std::to_string(supply) +
             " on the board and none spawns");
  }

  void CheckCandyList() {
    if (!p_.candyList) return;
    for (int r = 0; r < p_.height; ++r)
      for (int c = 0; c < p_.width; ++c) {
        // ReadGrid accepted the list only at the board's exact size, so these indexes exist.
        const std::string& key = (*p_.candyList)[r][c];
        if (key == "@" || Spawnable(key) || (key == "H" && p_.type == 4)) continue;
        // Adds the message directly because Report would put the level file's name in front, and
        // this problem is in the list's file.
        problems_.push_back(src_.candyListName + ": candy[" + std::to_string(r) + "][" + std::to_string(c) + "] \"" +
                            key +
                            "\": " + (t_.obj.HasRow(key) ? "this piece must not spawn" : "names no row of GameObj"));
      }
  }

  // Both are references, so the tables and the level source have to outlive the checker.
  const BoardTables& t_;
  const LevelSource& src_;
  // The prefix for messages. Parse switches it to the refill list's name while that file is read
  // and then sets it back.
  std::string name_;
  Parsed p_;
  bool parsed_ = false;
  std::vector<std::string> problems_;
};

}  // namespace

BoardTables LoadBoardTables(const tablecheck::Context& ctx) {
  // The values fill the result by position, so the order of the reads has to follow the fields of
  // BoardTables.
  return {tablecheck::TableCells::Read(ctx, "GameObj"), tablecheck::TableCells::Read(ctx, "GameFloor"),
          tablecheck::TableCells::Read(ctx, "GameTop"), tablecheck::TableCells::Read(ctx, "GameDown"),
          tablecheck::TableCells::Read(ctx, "GameCollect")};
}

// Each call builds a new checker, so no problems or counts carry over from one level to the next.
std::vector<std::string> ValidateLevel(const BoardTables& tables, const LevelSource& level) {
  return Checker(tables, level).Run();
}

// Gives an empty set for a level that cannot be parsed; the reasons are dropped here and come only
// from ValidateLevel.
std::set<std::string> FeaturesOf(const BoardTables& tables, const LevelSource& level) {
  return Checker(tables, level).Features();
}

}  // namespace levelcheck
