/*
 * Checks the board's data tables for faults that a rule on a single cell can't express: links
 * between rows, ids that select effects, and sprites, templates or skeleton clips that must exist.
 * AddBoardTableRules gives each table its column rules and one extra check. Extra wraps the table
 * file in a Rows view, and the check walks the rows and sends its findings to the report callback
 * without stopping at the first. Rows returns empty values for missing cells, so a malformed row
 * doesn't end the walk. TableCells is separate: it reads a table file itself for single lookups
 * and reports nothing.
 */
#include "tests/game/gamedata/BoardTableRules.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tablecheck {

namespace {

using Report = std::function<void(int, std::string)>;

// The folders end in a slash because sprite paths are built by plain concatenation with the cell's
// text.
constexpr std::string_view kCandyFolder = "GameScene/GameObj/Element/Candy/";
constexpr std::string_view kTopFolder = "GameScene/GameObj/Element/Top/";
constexpr std::string_view kDownFolder = "GameScene/GameObj/Element/Down/";
constexpr std::string_view kCollectFolder = "GameScene/GameObj/Element/Collect/";

// Accepts only a whole decimal number that fits a long: "-3" passes, while "", "+3", " 3" and an
// overflowing value fail. "12a" fails too but has already written 12 to out, so use out only after
// a true result.
bool ParseLong(std::string_view s, long& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Without a slash, rfind returns npos and adding 1 wraps to 0, so the whole path comes back.
std::string_view LastSegment(std::string_view path) { return path.substr(path.rfind('/') + 1); }

ColumnRule IntRule(std::string_view column, long min, long max) { return {column, Kind::Int, min, max, {}, false}; }
ColumnRule Rule(std::string_view column, Kind kind, bool allowEmpty = false) {
  return {column, kind, 0, 0, {}, allowEmpty};
}
// The final true allows an empty cell, which stands for "no link"; the last level of a chain
// depends on it.
ColumnRule KeyOf(std::string_view column, std::string_view table) { return {column, Kind::KeyOf, 0, 0, table, true}; }

// One table file's rows in key order, for checks across columns, rows and assets.
class Rows {
 public:
  Rows(const Context& ctx, const TableShape& shape, const TableFile& file, const Report& report)
      : ctx_(ctx), shape_(shape), file_(file), report_(report) {}

  // The smaller of the two counts, so an index below size() is valid for both the row and its key.
  // Cell and Bad don't check k themselves, and Bad also needs an entry in lineOfRow for that row.
  size_t size() const { return std::min(file_.rows.size(), shape_.keys.size()); }
  std::string_view Key(size_t k) const { return shape_.keys[k]; }
  // An empty or unknown key gives nullopt, which ChainsEnd takes as the end of a chain. With a
  // repeated key the first row wins.
  std::optional<size_t> Find(std::string_view key) const {
    for (size_t k = 0; k < size(); ++k)
      if (shape_.keys[k] == key) return k;
    return std::nullopt;
  }
  // The cell, empty when the row is short or the column unknown (the shape checks report those).
  const std::string& Cell(size_t k, std::string_view column) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    auto col = std::find(shape_.columns.begin(), shape_.columns.end(), column);
    const size_t c = static_cast<size_t>(col - shape_.columns.begin());
    return col == shape_.columns.end() || c >= file_.rows[k].size() ? none : file_.rows[k][c];
  }
  // Empty, malformed and overflowing cells all give nullopt. Comparing that with a number is false
  // for == and true for !=, which decides how the checks treat unreadable cells.
  std::optional<long> IntCell(size_t k, std::string_view column) const {
    long v = 0;
    if (!ParseLong(Cell(k, column), v)) return std::nullopt;
    return v;
  }

  // "row S1, column s_NextLevelKey "S2": <what>" at the row's line; without a column, "row S1: <what>".
  void Bad(size_t k, std::string_view column, const std::string& what) const {
    std::string where = "row " + std::string(Key(k));
    if (!column.empty()) where += ", column " + std::string(column) + " \"" + Cell(k, column) + "\"";
    report_(file_.lineOfRow[k], where + ": " + what);
  }
  void BadFile(const std::string& what) const { report_(1, what); }

  // A lookup that isn't set counts as a missing asset, so a context without it produces reports
  // instead of skipping the check. The template and clip checks below do the same.
  void NeedSprite(size_t k, std::string_view column, const std::string& path, std::string_view use = "") const {
    if (!ctx_.spriteExists || !ctx_.spriteExists(path))
      Bad(k, column, path + std::string(use) + " is not a registered sprite");
  }
  void NeedTemplate(size_t k, std::string_view column, const std::string& path) const {
    if (!ctx_.templateExists || !ctx_.templateExists(path)) Bad(k, column, path + " is not a registered template");
  }
  void NeedClip(size_t k, std::string_view column, std::string_view skeleton, std::string_view clip) const {
    if (!ctx_.skeletonClipListed || !ctx_.skeletonClipListed(skeleton, clip))
      Bad(k, column,
          "skeleton \"" + std::string(skeleton) + "\" has no clip \"" + std::string(clip) +
              "\" in Config/SkeletonClips");
  }

  // Integer ids, each on one row only.
  void UniqueIds(std::string_view column) const {
    // Compares only with earlier rows and stops at the first match, so each later duplicate is
    // reported once: with one id on rows 0, 1 and 2, rows 1 and 2 both name row 0. Unreadable ids
    // are passed over.
    for (size_t k = 0; k < size(); ++k)
      for (size_t j = 0; j < k; ++j)
        if (IntCell(k, column) && IntCell(k, column) == IntCell(j, column)) {
          Bad(k, column, "row " + std::string(Key(j)) + " has this id too");
          break;
        }
  }

  // A next-level column: every chain ends. A cycle is reported once, at its first row in the file.
  void ChainsEnd(std::string_view column) const {
    // Follows the links from each row in turn. Take rows A, B, C with A -> B -> C -> B. From A the
    // walk meets B again and stops silently; from B it returns to its start and reports "B -> C ->
    // B"; from C it also returns, but B is the earlier row, so nothing more is reported.
    for (size_t k = 0; k < size(); ++k) {
      std::vector<size_t> chain{k};
      for (;;) {
        auto next = Find(Cell(chain.back(), column));
        if (!next) break;  // the end, or a key of no row (the column's rule reports it)
        if (*next == k) {
          if (*std::min_element(chain.begin(), chain.end()) == k) {
            std::string text;
            for (size_t c : chain) text += std::string(Key(c)) + " -> ";
            Bad(k, column, "the chain " + text + std::string(Key(k)) + " never ends");
          }
          break;
        }
        if (std::find(chain.begin(), chain.end(), *next) != chain.end()) break;  // a cycle k only leads into
        chain.push_back(*next);
      }
    }
  }

  // Whether some row's next level (in `column`) is row k.
  bool Reached(size_t k, std::string_view column) const {
    for (size_t j = 0; j < size(); ++j)
      if (Cell(j, column) == Key(k)) return true;
    return false;
  }

 private:
  // Held by reference, so all four must outlive the view; Extra uses it as a temporary within a
  // single call.
  const Context& ctx_;
  const TableShape& shape_;
  const TableFile& file_;
  const Report& report_;
};

// The pose a pot's skeleton takes for its key, and the removal clip by its id.
std::string_view PotPose(std::string_view key) {
  // The two families share the five poses through i % 5: SJ1 and SJ6 take "05", SJ5 and SJ10 take
  // "01". CheckPieces also uses the empty result as its test for "not a pot". The returned views
  // point at string literals, so they outlive these local arrays.
  constexpr std::string_view keys[] = {"SJ1", "SJ2", "SJ3", "SJ4", "SJ5", "SJ6", "SJ7", "SJ8", "SJ9", "SJ10"};
  constexpr std::string_view poses[] = {"05", "04", "03", "02", "01"};
  for (size_t i = 0; i < std::size(keys); ++i)
    if (keys[i] == key) return poses[i % 5];
  return {};
}

// The fish effect of a box stage reached by a hit, by its id; empty when the id has none.
std::string_view FishEffect(long id) {
  switch (id) {
    case 43:
      return "fx_pangxiao_fish02_youyu";
    case 44:
    case 47:
      return "fx_pangxiao_fish03_2";
    case 46:
      return "fx_pangxiao_fish02_wuyu";
    default:
      return {};
  }
}

// Most rules here hang on fixed keys or on i_Function, so a new piece or function number has to be
// fitted into the conditions below. A row can earn several reports, since nothing returns early.
void CheckPieces(const Rows& t) {
  t.UniqueIds("id");
  t.ChainsEnd("s_NextLevelKey");
  constexpr std::string_view colours[] = {"A", "B", "C", "D", "E", "F"};
  for (size_t k = 0; k < t.size(); ++k) {
    const std::string_view key = t.Key(k);
    // The id rules test that id has a value first and leave an unreadable id to the column rule.
    // Tests such as function != 3 have no such guard and also fire on an unreadable function.
    const auto id = t.IntCell(k, "id");
    const auto function = t.IntCell(k, "i_Function");
    const std::string& next = t.Cell(k, "s_NextLevelKey");
    const std::string& anim = t.Cell(k, "s_Anim");
    // Gives 0 to 5 for A to F and 6 for any other key. The same number yields the required id and
    // the icon: C is 2, so it needs id 2 and the sprite candy_3.
    const auto colour = std::find(std::begin(colours), std::end(colours), key) - std::begin(colours);
    const bool isColour = colour < 6;

    // The colour targets "CANDY_1" to "CANDY_6" count ids 0 to 5; the colour bomb is 6; rules give every
    // other piece its own id from 7 on.
    if (id && isColour && *id != colour)
      t.Bad(k, "id", "colour " + std::string(key) + " has id " + std::to_string(colour));
    if (id && key == "G" && *id != 6) t.Bad(k, "id", "the colour bomb has id 6");
    if (id && !isColour && key != "G" && *id < 7) t.Bad(k, "id", "a piece other than a colour has an id of 7 or more");
    if (isColour)
      t.NeedSprite(k, "", std::string(kCandyFolder) + "candy_" + std::to_string(colour + 1),
                   " (the icon of the colour target)");

    // Every match hits its idle neighbours from beside: a colour or bomb that side hits remove would go
    // next to every match, and a held piece removed that way is never counted.
    if (isColour || key == "G" || function == 2)
      for (std::string_view flag : {"b_ByGroundRemove", "b_RemoveByGroundSkill"})
        if (t.Cell(k, flag) != "0") t.Bad(k, flag, "hits from beside must not remove this piece");

    if (function == 2 && anim.empty()) t.Bad(k, "s_Anim", "a held piece shows its look through its animation");
    // Together with the else branch this ties the key and the function both ways: CM must have
    // function 3, and no other key may.
    if (key == "CM") {
      if (function != 3) t.Bad(k, "i_Function", "the cake has function 3");
      if (!anim.empty()) t.Bad(k, "s_Anim", "the cake's look is drawn only without an animation");
    } else if (function == 3) {
      t.Bad(k, "i_Function", "function 3 is the cake's, CM");
    }
    if ((function == 7 || key == "MQ") && anim.empty())
      t.Bad(k, "s_Anim", "the bread maker and the hairball play their clips on their animation");

    const std::string_view pose = PotPose(key);
    if (!pose.empty()) {
      if (function != 8 && function != 9) t.Bad(k, "i_Function", "a pot has function 8 or 9");
      if (anim.empty()) t.Bad(k, "s_Anim", "a pot shows its fill through its animation");
      // The last pot of each family. The other eight are compared with it below instead of being
      // held to its rules.
      const bool full = key == "SJ5" || key == "SJ10";
      if (full && !next.empty()) t.Bad(k, "s_NextLevelKey", "a full pot breaks; it has no next level");
      // The pot line joins the pots of the full pot's function: SJ1 to SJ4 are SJ5's, SJ6 to SJ9 SJ10's.
      const std::string_view fullPot = key.size() == 3 && key[2] <= '5' ? "SJ5" : "SJ10";
      // The length test in fullPot is there for SJ10, whose third character is '1' and would
      // otherwise place it with SJ1 to SJ5. For SJ7, fullPot is SJ10 and other is SJ5.
      const auto other = fullPot == "SJ5" ? t.Find("SJ10") : t.Find("SJ5");
      if (const auto f = t.Find(fullPot); f && !full && t.IntCell(*f, "i_Function") != function)
        t.Bad(k, "i_Function", "a pot has the function of its full pot " + std::string(fullPot));
      // Checked from SJ10 only, so two families sharing a function give one report, not two.
      if (full && other && t.IntCell(*other, "i_Function") == function && fullPot == "SJ10")
        t.Bad(k, "i_Function", "the two pot families have different functions");
    }

    // Fish boxes the refill spawns must fall in from the top.
    if (key == "YU2" || key == "YU3" || key == "YU5" || key == "YU6") {
      if (function != 4 && function != 5) t.Bad(k, "i_Function", "a spawned fish box has function 4 or 5");
      if (t.Cell(k, "b_Drop") != "1") t.Bad(k, "b_Drop", "a spawned fish box falls");
    }

    // A piece whose last hit counts toward a target flies its icon.
    const bool counts = next.empty() && key != "G" && key != "MQ" && key != "YU4" && function != 5;
    if (counts && t.Cell(k, "s_ResName2").empty())
      t.Bad(k, "s_ResName2", "a piece that counts toward a target needs its icon");

    // Assets the piece's look and rules load.
    for (std::string_view column : {"s_ResName", "s_EditResName", "s_ResName2"})
      if (!t.Cell(k, column).empty()) t.NeedSprite(k, column, std::string(kCandyFolder) + t.Cell(k, column));
    // The cake needs its s_ResName sprite, already checked by the loop above, plus the same name
    // with "_1" and the fixed strawberry_2.
    if (function == 3) {
      t.NeedSprite(k, "s_ResName", std::string(kCandyFolder) + t.Cell(k, "s_ResName") + "_1");
      t.NeedSprite(k, "", std::string(kCandyFolder) + "strawberry_2");
    }
    if (!anim.empty()) {
      const bool byCover = function == 2;  // the look under a cover of type 1 or 2
      for (const std::string& path :
           byCover ? std::vector<std::string>{anim + "1", anim + "2"} : std::vector<std::string>{anim})
        t.NeedTemplate(k, "s_Anim", path);
      // The skeleton is named after the last part of the path, without the 1 or 2 that a held
      // piece's templates carry: "x/y/pot" is looked up as "pot".
      const std::string_view skeleton = LastSegment(anim);
      // Each fill level is a row of its own, so a row needs only the one pose that belongs to its
      // key.
      if (!pose.empty()) t.NeedClip(k, "s_Anim", skeleton, pose);
      if (key == "MQ")
        for (std::string_view clip :
             {"fx_moqiu_01_static", "fx_moqiu_02", "fx_moqiu_02_static", "fx_moqiu_03", "fx_moqiu_03_static"})
          t.NeedClip(k, "s_Anim", skeleton, clip);
      if (function == 7)
        for (std::string_view clip : {"breadmaker_01", "breadmaker_02"}) t.NeedClip(k, "s_Anim", skeleton, clip);
    }

    // Effects chosen by the id.
    if ((function == 8 || function == 9) && id) {
      // The range test also keeps the array index valid. Ids 53 to 57 take "05_remove" down to
      // "01_remove" from the first skeleton, and 58 to 62 repeat that order in the second: 60
      // gives (60 - 53) % 5 = 2, "03_remove".
      if (*id >= 53 && *id <= 62) {
        constexpr std::string_view removals[] = {"05_remove", "04_remove", "03_remove", "02_remove", "01_remove"};
        t.NeedClip(k, "id", *id <= 57 ? "fx_potting_remove" : "fx_potting_02_remove", removals[(*id - 53) % 5]);
      } else {
        t.Bad(k, "id", "a pot's id picks its removal effect: 53 to 62");
      }
    }
    // Two separate needs: a box without a next level needs the closing clip, and a box that is
    // some row's next level needs the effect for its id. The end of a chain needs both; a first
    // stage that still has a next level needs neither.
    if ((function == 4 || function == 5) && id) {
      if (next.empty()) t.NeedClip(k, "", "fx_pangxiao_fish", "fx_pangxiao_fish01_wuyu");
      if (t.Reached(k, "s_NextLevelKey")) {
        if (FishEffect(*id).empty())
          t.Bad(k, "id", "a fish box reached by a hit has an id with a fish effect: 43, 44, 46 or 47");
        else
          t.NeedClip(k, "id", "fx_pangxiao_fish", FishEffect(*id));
      }
    }
  }
}

// Asks whether each combination occurs at least once, so one matching row is enough and a gap is
// reported for the whole file. An empty cell matches no kind.
void CheckFloors(const Rows& t) {
  // Gravity tells four kinds of cell apart by the two flags; the levels need every one.
  struct FloorKind {
    const char* name;
    const char* isnull;
    const char* ismovedown;
  };
  constexpr FloorKind kinds[] = {
      {"solid hole", "Y", "N"}, {"fall-through hole", "Y", "Y"}, {"closed floor", "N", "N"}, {"plain floor", "N", "Y"}};
  for (const FloorKind& kind : kinds) {
    bool found = false;
    for (size_t k = 0; k < t.size(); ++k)
      found |= t.Cell(k, "isnull") == kind.isnull && t.Cell(k, "ismovedown") == kind.ismovedown;
    if (!found)
      t.BadFile(std::string("no floor kind is a ") + kind.name + " (isnull " + kind.isnull + ", ismovedown " +
                kind.ismovedown + ")");
  }
}

void CheckCovers(const Rows& t) {
  // The link column here is s_NextLevel, without the "Key" of the other tables. The exact name
  // matters: Cell returns empty for an unknown column, so a wrong one would make every chain look
  // finished and the check would pass in silence.
  t.ChainsEnd("s_NextLevel");
  for (size_t k = 0; k < t.size(); ++k) {
    const std::string_view key = t.Key(k);
    t.NeedSprite(k, "s_ResName", std::string(kTopFolder) + t.Cell(k, "s_ResName"));
    // One- and two-layer jelly over a held piece show their own sprites.
    if (key == "A1") t.NeedSprite(k, "", std::string(kTopFolder) + "jelly_6", " (over a held piece)");
    if (key == "A2") t.NeedSprite(k, "", std::string(kTopFolder) + "jelly_5", " (over a held piece)");
    // A hit on a box plays its level's clip on the box effect.
    constexpr std::string_view boxes[] = {"B1", "B2", "B3", "B4", "B5"};
    // The level in the clip name is the index plus one: B1 needs "dengji_1b" and B5 "dengji_5b".
    for (size_t b = 0; b < std::size(boxes); ++b)
      if (key == boxes[b]) t.NeedClip(k, "", "fx_xiangzi", "dengji_" + std::to_string(b + 1) + "b");
  }
}

void CheckUnderLayers(const Rows& t) {
  t.ChainsEnd("s_NextLevelKey");
  for (size_t k = 0; k < t.size(); ++k) {
    const std::string& anim = t.Cell(k, "s_Anim");
    // An under-layer is drawn either from its sprite or from its animation. With an animation the
    // sprite isn't looked up, though the column rule still wants s_ResName filled in.
    if (anim.empty()) {
      t.NeedSprite(k, "s_ResName", std::string(kDownFolder) + t.Cell(k, "s_ResName"));
      continue;
    }
    t.NeedTemplate(k, "s_Anim", anim);
    // The animated child stays when the layer peels, so such a layer goes in one hit.
    if (!t.Cell(k, "s_NextLevelKey").empty())
      t.Bad(k, "s_NextLevelKey", "an under-layer with an animation has no next level");
  }
}

void CheckCollectables(const Rows& t) {
  for (size_t k = 0; k < t.size(); ++k) {
    // Narrower than the column's range of 1 to 9, since 3, 5, 7 and 8 are refused as well. An
    // unreadable number is left to the column rule.
    const auto cells = t.IntCell(k, "i_Num");
    if (cells && *cells != 1 && *cells != 2 && *cells != 4 && *cells != 6 && *cells != 9)
      t.Bad(k, "i_Num", "a collectable covers 1, 2, 4, 6 or 9 cells");
    const std::string sprite = std::string(kCollectFolder) + t.Cell(k, "s_ResName");
    t.NeedSprite(k, "s_ResName", sprite);
    t.NeedSprite(k, "s_ResName", sprite + "_shadow");
    t.NeedSprite(k, "s_ResName2", std::string(kCollectFolder) + t.Cell(k, "s_ResName2"));
  }
  // "_2" is the upright form of "_1": the same cells, direction 1.
  for (std::string_view first : {"I2_1", "I6_1"}) {
    // Swaps the last character, so "I2_1" gives "I2_2". If either form has no row, the pair is
    // skipped.
    const std::string second = std::string(first.substr(0, first.size() - 1)) + "2";
    const auto a = t.Find(first), b = t.Find(second);
    if (!a || !b) continue;
    // A difference in size is blamed on the upright row. The direction is tested on both rows, so
    // swapped directions give two reports.
    if (t.IntCell(*a, "i_Num") != t.IntCell(*b, "i_Num"))
      t.Bad(*b, "i_Num", "the upright form covers as many cells as " + std::string(first));
    if (t.Cell(*b, "i_Direction") != "1") t.Bad(*b, "i_Direction", "the upright form has direction 1");
    if (t.Cell(*a, "i_Direction") == "1") t.Bad(*a, "i_Direction", "the upright form is " + second);
  }
}

// Taking the check as a template argument turns each one into a plain function with the signature
// that TableRules::extra accepts, with no state to keep alive.
template <void (*Check)(const Rows&)>
void Extra(const Context& ctx, const TableShape& shape, const TableFile& file, const Report& report) {
  Check(Rows(ctx, shape, file, report));
}

}  // namespace

// Entries are created on first use, and an existing entry has its columns and extra check
// replaced. The map's keys are views, so they must refer to text that outlives the map, as these
// literals do.
void AddBoardTableRules(std::map<std::string_view, TableRules>& r) {
  // The range starts at 0 because the colour A has id 0. CheckPieces narrows it further by key and
  // function, for example to 53 to 62 for pots.
  r["GameObj"].columns = {IntRule("id", 0, 99),
                          Rule("s_ResName", Kind::NonEmpty),
                          Rule("s_EditResName", Kind::NonEmpty),
                          Rule("s_ResName2", Kind::NonEmpty, true),
                          Rule("b_Change", Kind::Flag10),
                          Rule("b_Drop", Kind::Flag10),
                          Rule("b_ByGroundRemove", Kind::Flag10),
                          Rule("b_RemoveByGroundSkill", Kind::Flag10),
                          Rule("b_RemoveBySkill", Kind::Flag10),
                          IntRule("i_Function", 0, 9),
                          KeyOf("s_NextLevelKey", "GameObj"),
                          Rule("s_Anim", Kind::NonEmpty, true),
                          KeyOf("s_SoundName", "Audio")};
  r["GameObj"].extra = Extra<CheckPieces>;

  // isnull and ismovedown are Y/N cells, unlike the 1/0 flags elsewhere. CheckFloors compares them
  // with "Y" and "N" as text, so a change of kind here has to be made there too.
  r["GameFloor"].columns = {Rule("name", Kind::NonEmpty), IntRule("resType", 0, 1), Rule("iseffect", Kind::Flag10),
                            Rule("isnull", Kind::FlagYN), Rule("ismovedown", Kind::FlagYN)};
  r["GameFloor"].extra = Extra<CheckFloors>;

  r["GameTop"].columns = {IntRule("type", 1, 10),
                          Rule("s_ResName", Kind::NonEmpty),
                          Rule("b_Ground", Kind::Flag10),
                          Rule("b_DownMatch", Kind::Flag10),
                          Rule("b_RemoveBySkill", Kind::Flag10),
                          Rule("b_RemoveByGroundSkill", Kind::Flag10),
                          Rule("b_SelectByC", Kind::Flag10),
                          KeyOf("s_NextLevel", "GameTop"),
                          KeyOf("s_SoundName", "Audio")};
  r["GameTop"].extra = Extra<CheckCovers>;

  // s_Anim may be empty, and that is what sends a row to the sprite check in CheckUnderLayers.
  r["GameDown"].columns = {IntRule("id", 1, 99),
                           Rule("s_ResName", Kind::NonEmpty),
                           Rule("b_RemoveByObj", Kind::Flag10),
                           Rule("b_AffectByObj", Kind::Flag10),
                           KeyOf("s_NextLevelKey", "GameDown"),
                           Rule("s_Anim", Kind::NonEmpty, true),
                           KeyOf("s_SoundName", "Audio")};
  r["GameDown"].extra = Extra<CheckUnderLayers>;

  r["GameCollect"].columns = {
      IntRule("type", 1, 99), Rule("s_ResName", Kind::NonEmpty), Rule("s_ResName2", Kind::NonEmpty),
      IntRule("i_Num", 1, 9), IntRule("i_Direction", 0, 1),      KeyOf("s_SoundName", "Audio")};
  r["GameCollect"].extra = Extra<CheckCollectables>;
}

// An unknown table, an unset resolver or an unresolved path gives an object without cells, and so
// does a file that can't be opened. Get then returns null, Flag false and Int nullopt, so a caller
// that must notice a missing table has to test for that.
TableCells TableCells::Read(const Context& ctx, std::string_view table) {
  TableCells cells;
  const TableShape* shape = FindTable(table);
  const auto path = ctx.resolve ? ctx.resolve("Data/GameData/" + std::string(table)) : std::nullopt;
  if (!shape || !path) return cells;
  cells.columns_ = shape->columns;
  std::ifstream in(*path, std::ios::binary);
  std::string line;
  for (int n = 0; std::getline(in, line); ++n) {
    if (n < 2 || line.empty()) continue;  // the two header lines
    std::vector<std::string> row;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, ',');) row.push_back(cell);
    // getline yields no cell after a final comma: "S1,3," splits into two cells, and this adds the
    // empty third. Without it, a last column left empty would look like a short row.
    if (line.back() == ',') row.emplace_back();
    // The key is copied from row[0] before the row is moved, because a pair builds its first
    // member first. The key also stays in the row as cell 0, so Get's column index counts it.
    if (!row.empty()) cells.rows_.emplace(row[0], std::move(row));
  }
  return cells;
}

// Null means that the key or column is unknown or the row is too short; a cell that is present but
// empty gives a pointer to an empty string. The pointer refers into this object, so it must not
// outlive it.
const std::string* TableCells::Get(std::string_view key, std::string_view column) const {
  auto row = rows_.find(std::string(key));
  auto col = std::find(columns_.begin(), columns_.end(), column);
  if (row == rows_.end() || col == columns_.end()) return nullptr;
  const size_t c = static_cast<size_t>(col - columns_.begin());
  return c < row->second.size() ? &row->second[c] : nullptr;
}

// Accepts both spellings of a set flag, "1" and "Y". A missing cell reads as false, so use Get
// where missing and unset must be told apart.
bool TableCells::Flag(std::string_view key, std::string_view column) const {
  const std::string* cell = Get(key, column);
  return cell && (*cell == "1" || *cell == "Y");
}

// Uses the same strict parsing as the table checks, so nullopt covers a missing cell as well as
// text such as "12a".
std::optional<long> TableCells::Int(std::string_view key, std::string_view column) const {
  const std::string* cell = Get(key, column);
  long v = 0;
  if (!cell || !ParseLong(*cell, v)) return std::nullopt;
  return v;
}

}  // namespace tablecheck
