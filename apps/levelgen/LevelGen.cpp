/*
 * Turns a level number, a sub-seed and a tuning into a complete puzzle level and its JSON text.
 * Draw takes the level type from a replayed history, picks a board mask, places the pieces of the
 * objective, then secondary obstacles, and derives moves and star scores from the work they add up
 * to. Apart from the type, a draw takes its random choices from one seeded stream in call order,
 * so adding, removing or moving a random call changes the choices after it. Builder holds the
 * half-built grids, and its pair and scatter helpers refuse placements that starve cells below.
 */
#include "apps/levelgen/LevelGen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

namespace levelgen {

// A SplitMix64 step: the state moves on by a fixed odd constant and the output is a mix of the new
// state, so one seed gives the same sequence on every platform.
uint64_t Rng::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Both ends are included: Int(0, 2) takes Next() % 3. An empty or one-value range returns lo
// without using up a number, so whether a range collapses also shifts the draws that follow.
int Rng::Int(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
}

// The top 53 bits times 2 to the power -53: the result can be 0 but not 1, and each value fits a
// double exactly.
double Rng::Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

// A 64-bit FNV-1a hash over the decimal text of the arguments. The separator after each word keeps
// level 1 version 12 apart from level 11 version 2.
uint64_t SeedOf(const std::string& tag, int n, int version, int sub) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&](const std::string& word) {
    for (unsigned char ch : word) h = (h ^ ch) * 0x100000001b3ull;
    h = (h ^ 0xff) * 0x100000001b3ull;  // a separator no word holds
  };
  add(tag);
  add(std::to_string(n));
  add(std::to_string(version));
  add(std::to_string(sub));
  return h;
}

bool Mask::Has(char kind) const {
  for (const auto& row : rows)
    if (row.find(kind) != std::string::npos) return true;
  return false;
}

namespace {

// --- masks ---

Mask Rect(int w, int h) {
  // Shapes overwrite the plain '.' cells with 'W' (a hole that Starved looks through), 'X' (a hole
  // it does not look through), 'K' (a cell left out of FreeCandies) or 'E' (a cell fed by a
  // portal).
  return {"rect" + std::to_string(w) + "x" + std::to_string(h), std::vector<std::string>(h, std::string(w, '.')), {}};
}

// Marks cells of a mask; every shape is mirrored left to right.
void Mark(Mask& m, int r, int c, char kind) {
  // The middle column of an odd width is its own mirror image, so both writes then hit one cell.
  // Neither index is checked against the board.
  m.rows[r][c] = kind;
  m.rows[r][m.width() - 1 - c] = kind;
}
// The top corners as fall-through triangles of `size`, the bottom corners as solid ones.
void TopCorners(Mask& m, int size) {
  // Size 2 marks columns 0 and 1 in the top row and column 0 in the next, three cells in each
  // corner.
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size - r; ++c) Mark(m, r, c, 'W');
}
void BottomCorners(Mask& m, int size) {
  // The same triangle counted upwards from the last row, so the widest cut is at the bottom.
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size - r; ++c) Mark(m, m.height() - 1 - r, c, 'X');
}

// Draw picks a mask by its position in this list and by the weights of all that fit, so adding,
// removing or reordering masks changes the boards that existing seeds give.
std::vector<Mask> BuildMasks() {
  std::vector<Mask> out;
  const std::array<std::pair<int, int>, 8> sizes = {{{9, 9}, {8, 9}, {9, 8}, {8, 8}, {7, 9}, {9, 7}, {7, 8}, {8, 7}}};
  for (auto [w, h] : sizes) out.push_back(Rect(w, h));
  // Takes the mask by value, so the shared base stays a plain rectangle for the next shape.
  auto named = [](Mask m, const std::string& what) {
    m.name += "-" + what;
    return m;
  };
  for (auto [w, h] : std::array<std::pair<int, int>, 4>{{{9, 9}, {8, 9}, {9, 8}, {8, 8}}}) {
    const Mask base = Rect(w, h);
    Mask m = named(base, "corners1");
    TopCorners(m, 1);
    out.push_back(m);
    m = named(base, "corners2");
    TopCorners(m, 2);
    out.push_back(m);
    m = named(base, "hourglass");
    TopCorners(m, 2);
    BottomCorners(m, 2);
    out.push_back(m);
    m = named(base, "feet");
    BottomCorners(m, 2);
    out.push_back(m);
    m = named(base, "gap");
    // A whole row of fall-through holes, row 4 on a board nine high; cells under it are judged by
    // the row above the gap.
    for (int c = 0; c < w; ++c) m.rows[h / 2][c] = 'W';
    out.push_back(m);
    m = named(base, "pillar");
    // Width 9 gives a pillar one column wide. On width 8, column 4 is mirrored to column 3, so it
    // becomes two wide.
    for (int r = h / 2 - 1; r <= h / 2 + 1; ++r) Mark(m, r, w / 2, 'W');
    out.push_back(m);
    m = named(base, "empty-top");
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < w; ++c) m.rows[r][c] = 'K';
    out.push_back(m);
    m = named(base, "waist");
    for (int r = h / 2 - 1; r <= h / 2; ++r) Mark(m, r, 0, 'W');
    out.push_back(m);
  }
  for (auto [w, h] : std::array<std::pair<int, int>, 4>{{{7, 9}, {9, 7}, {7, 8}, {8, 7}}}) {
    Mask m = named(Rect(w, h), "corners1");
    TopCorners(m, 1);
    out.push_back(m);
    m = named(Rect(w, h), "hourglass");
    TopCorners(m, 1);
    BottomCorners(m, 1);
    out.push_back(m);
  }
  // Nine by nine specials.
  Mask m = named(Rect(9, 9), "diamond");
  // Each corner loses 3 + 2 + 1 cells, so 57 of the 81 remain.
  TopCorners(m, 3);
  BottomCorners(m, 3);
  out.push_back(m);
  m = named(Rect(9, 9), "cross");
  // Mirrored, these are the four direct neighbours of the centre cell, which itself stays plain
  // and is judged by row 2 through the hole above it.
  for (auto [r, c] : std::array<std::pair<int, int>, 3>{{{3, 4}, {4, 3}, {5, 4}}}) Mark(m, r, c, 'W');
  out.push_back(m);
  m = named(Rect(9, 9), "two-pillars");
  for (int r = 2; r <= 6; ++r) Mark(m, r, 2, 'W');
  out.push_back(m);
  m = named(Rect(9, 9), "notch");
  for (int r = 7; r <= 8; ++r)
    for (int c = 3; c <= 5; ++c) m.rows[r][c] = 'X';
  out.push_back(m);
  m = named(Rect(9, 9), "towers");
  for (int r = 5; r <= 8; ++r) Mark(m, r, 0, 'X');
  out.push_back(m);
  m = named(Rect(9, 9), "gap-empty-top");
  for (int c = 0; c < 9; ++c) m.rows[3][c] = 'W';
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 9; ++c) m.rows[r][c] = 'K';
  out.push_back(m);
  m = named(Rect(9, 9), "ring");
  for (int r = 3; r <= 5; ++r)
    for (int c = 3; c <= 5; ++c) m.rows[r][c] = 'W';
  out.push_back(m);
  m = named(Rect(9, 9), "steps");
  TopCorners(m, 3);
  out.push_back(m);
  // Two halves, each column of the lower one fed through a portal under a solid row.
  for (int gap : {3, 4, 5}) {
    // With a gap of 3, row 3 is solid, the portals take candies in at row 2 and let them out at
    // row 4. The exit cells need kind 'E', since under a solid row they would otherwise count as
    // starved.
    m = named(Rect(9, 9), "halves" + std::to_string(gap));
    for (int c = 0; c < 9; ++c) {
      m.rows[gap][c] = 'X';
      m.rows[gap + 1][c] = 'E';
      m.portals.push_back({gap - 1, c, gap + 1, c});
    }
    out.push_back(m);
  }
  m = named(Rect(9, 8), "halves");
  for (int c = 0; c < 9; ++c) {
    m.rows[3][c] = 'X';
    m.rows[4][c] = 'E';
    m.portals.push_back({2, c, 4, c});
  }
  out.push_back(m);
  // Side columns cut below the middle, fed through portals from the next column's top.
  m = named(Rect(9, 9), "shoulders");
  TopCorners(m, 2);
  BottomCorners(m, 1);
  out.push_back(m);
  m = named(Rect(8, 9), "diamond");
  TopCorners(m, 3);
  BottomCorners(m, 2);
  out.push_back(m);
  m = named(Rect(9, 9), "gap-hourglass");
  TopCorners(m, 2);
  BottomCorners(m, 2);
  for (int c = 2; c < 7; ++c) m.rows[4][c] = 'W';
  out.push_back(m);
  m = named(Rect(8, 8), "ring");
  for (int r = 3; r <= 4; ++r)
    for (int c = 3; c <= 4; ++c) m.rows[r][c] = 'W';
  out.push_back(m);
  m = named(Rect(9, 8), "steps");
  TopCorners(m, 3);
  BottomCorners(m, 1);
  out.push_back(m);
  return out;
}

// --- bands ---

struct Band {
  // Both level bounds are inclusive. rateLo and rateHi are the win rates at levels lo and hi, so
  // rateLo holds the larger number.
  int lo, hi;
  std::array<int, 9> typeWeights;    // types 11, 5, 3, 2, 4, 1, 6, 7, 8
  std::array<int, 3> colourWeights;  // 4, 5, 6 colours
  double densityLo, densityHi;
  int maxJelly, maxBox, maxIce, maxLayers;  // biscuits and walls share the last
  int movesLo, movesHi;
  double rateLo, rateHi;
};
// Weighted returns a position, not a type, and this array turns it into one; its order must stay
// that of typeWeights.
constexpr std::array<int, 9> kTypes = {11, 5, 3, 2, 4, 1, 6, 7, 8};
// The bands must stay in ascending order for BandOf. Each one starts at the win rate where the one
// before it ends, such as 0.56 at levels 150 and 151, so the curve has no jump between bands.
const std::array<Band, 5> kBands = {{
    {61, 150, {14, 14, 15, 15, 12, 8, 7, 8, 7}, {25, 65, 10}, 0.15, 0.30, 3, 4, 3, 3, 18, 32, 0.70, 0.56},
    {151, 300, {12, 14, 15, 15, 12, 8, 8, 8, 8}, {20, 60, 20}, 0.20, 0.35, 4, 5, 4, 4, 18, 34, 0.56, 0.50},
    {301, 600, {12, 13, 15, 15, 12, 9, 8, 8, 8}, {15, 60, 25}, 0.25, 0.40, 4, 5, 4, 4, 16, 34, 0.50, 0.46},
    {601, 1000, {11, 13, 15, 15, 12, 9, 8, 8, 9}, {15, 55, 30}, 0.25, 0.45, 4, 5, 4, 4, 16, 35, 0.46, 0.42},
    {1001, 1500, {11, 13, 15, 15, 12, 9, 8, 8, 9}, {10, 55, 35}, 0.30, 0.50, 4, 5, 4, 4, 16, 36, 0.42, 0.40},
}};

// Levels below the first band use the first one, and levels past the last band use the last.
const Band& BandOf(int n) {
  for (const Band& b : kBands)
    if (n <= b.hi) return b;
  return kBands.back();
}

// Draws an index with a chance in proportion to its weight. For {25, 65, 10} a pick of 0 to 24
// gives 0, 25 to 89 gives 1 and 90 to 99 gives 2. The weights need not add up to 100.
template <size_t N>
int Weighted(Rng& rng, const std::array<int, N>& weights) {
  int total = 0;
  for (int w : weights) total += w;
  int pick = rng.Int(0, total - 1);
  for (size_t i = 0; i < N; ++i) {
    if (pick < weights[i]) return static_cast<int>(i);
    pick -= weights[i];
  }
  return 0;
}

// These levels get the easier win rate in TargetWinRate and are left out of the lower limit on
// five-colour moves in Draw.
bool Exempt(int n) { return n == 126 || n == 176 || n % 100 == 1 || n % 100 == 51; }

// The first level that shows each mechanic to the player: the hand-made ones, then those the generator
// brings in (each 3 times as often in its first 10 levels).
const std::map<std::string, int>& FirstSeen() {
  static const std::map<std::string, int> first = {
      {"A1", 7},    {"A2", 11},  {"A3", 37},   {"A4", 53},   {"B", 15},    {"B1", 19},    {"B2", 30}, {"B3", 54},
      {"B4", 64},   {"B5", 157}, {"ICE1", 10}, {"ICE2", 28}, {"ICE3", 52}, {"ICE4", 152}, {"S1", 23}, {"S2", 38},
      {"S3", 38},   {"S4", 59},  {"Z1", 36},   {"Z2", 55},   {"Z3", 78},   {"Z4", 163},   {"MQ", 27}, {"MFG2", 24},
      {"MFG1", 44}, {"Y2", 29},  {"YU1", 45},  {"I1", 10},   {"I2", 14},   {"I4", 34},    {"I6", 42}, {"I9", 57}};
  return first;
}
// at() throws for a key that is not in the map, so a new mechanic or a higher layer cap in a band
// needs its entry there first.
bool Unlocked(const std::string& key, int n) { return FirstSeen().at(key) <= n; }
double Reinforced(const std::string& key, int n) {
  // For Z3 the triple weight holds from level 78 to level 87.
  const int first = FirstSeen().at(key);
  return n >= first && n < first + 10 ? 3.0 : 1.0;
}

// --- building a level ---

class Builder {
 public:
  // Keeps references to the mask and the random stream, so both must outlive the builder. Every
  // grid gets the size of the mask and starts out as "N", the mark for an empty cell.
  Builder(int n, const Mask& mask, Rng& rng) : n_(n), mask_(mask), rng_(rng) {
    const int w = mask.width(), h = mask.height();
    for (Grid* g : {&lv_.floor, &lv_.top, &lv_.obj, &lv_.down, &lv_.portal, &lv_.collect}) {
      g->w = w;
      g->h = h;
      g->cells.assign(static_cast<size_t>(w * h), "N");
    }
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const char k = mask.rows[r][c];
        const bool hole = k == 'W' || k == 'X';
        // The last field stays 0 here; ingredient levels set it to 1 on the cells where new pieces
        // enter.
        lv_.floor.at(r, c) = std::string(1, k == '.' ? 'N' : k) + "#0#0";
        // Open compares with this exact text, so the two must change together. 'K' and 'E' cells
        // get a candy as well; only holes stay empty.
        lv_.obj.at(r, c) = hole ? "N" : "@#1#0";
      }
    int p = 1;
    for (const Portal& portal : mask.portals) {
      // The exit carries B and the entrance A, and the shared number, counted from 1, joins the
      // two.
      lv_.portal.at(portal.outRow, portal.outCol) = "B#" + std::to_string(p);
      lv_.portal.at(portal.inRow, portal.inCol) = "A#" + std::to_string(p);
      ++p;
    }
    lv_.number = n;
  }

  Level& level() { return lv_; }
  int w() const { return lv_.floor.w; }
  int h() const { return lv_.floor.h; }
  bool OnBoard(int r, int c) const { return r >= 0 && c >= 0 && r < h() && c < w(); }
  char Kind(int r, int c) const { return mask_.rows[r][c]; }
  bool Hole(int r, int c) const { return Kind(r, c) == 'W' || Kind(r, c) == 'X'; }
  // A plain floor with a random candy and nothing on or under it yet: where things can be placed.
  bool Open(int r, int c) const {
    // The portal test is for entrance cells, which are plain in the mask; exit cells already fail
    // on their kind.
    return OnBoard(r, c) && Kind(r, c) == '.' && lv_.obj.at(r, c) == "@#1#0" && lv_.top.at(r, c) == "N" &&
           lv_.down.at(r, c) == "N" && lv_.portal.at(r, c) == "N" && lv_.collect.at(r, c) == "N";
  }
  bool Static(const std::string& obj) const {
    static const std::set<std::string> kStatic = {"S1", "S2", "S3", "S4",   "Z1",   "Z2", "Z3",
                                                  "Z4", "J",  "CM", "MFG1", "MFG2", "MB", "MQ"};
    // Only the part before the first '#' counts, so "S2#1#0" is looked up as "S2".
    return kStatic.count(obj.substr(0, obj.find('#'))) != 0;
  }
  bool Blocked(int r, int c) const {
    // Cells outside the board count as blocked, so a cell in an edge column has just one diagonal
    // that can feed it. A covered cell blocks even with a candy under the cover.
    return !OnBoard(r, c) || Hole(r, c) || lv_.top.at(r, c) != "N" || Static(lv_.obj.at(r, c));
  }
  // The validator's starving rule: a cell whose cells above (through fall-through holes) and beside those
  // are all covered, static or holes.
  bool Starved(int r, int c) const {
    // Row 0 has nothing above it, and portal exits get their candies elsewhere. Holes, static
    // pieces and covered cells do not wait for candies, so they cannot starve.
    if (r == 0 || Hole(r, c) || Kind(r, c) == 'E' || Static(lv_.obj.at(r, c)) || lv_.top.at(r, c) != "N") return false;
    int up = r - 1;
    while (up >= 0 && Kind(up, c) == 'W') --up;
    // With only fall-through holes up to the top edge the column is fed from outside the board, so
    // it is not starved.
    if (up < 0 || !Blocked(up, c)) return false;
    // The diagonals are taken from the row directly above, without looking through holes: a 'W'
    // there counts as blocked.
    return Blocked(r - 1, c - 1) && Blocked(r - 1, c + 1);
  }
  bool StarvesBelow(int r, int c) const {
    // A new blocker can only starve the three cells under it, or those under a fall-through gap in
    // its column, so the scan goes on while the column is 'W' and stops at the first other row.
    for (int rr = r + 1; rr < h(); ++rr) {
      for (int dc = -1; dc <= 1; ++dc)
        if (OnBoard(rr, c + dc) && Starved(rr, c + dc)) return true;
      if (Kind(rr, c) != 'W') break;
    }
    return false;
  }
  // The rfind call with position 0 tests whether the piece starts with "@", a random candy.
  // Covered candies and those on 'K' cells are left out.
  int FreeCandies() const {
    int free = 0;
    for (int r = 0; r < h(); ++r)
      for (int c = 0; c < w(); ++c)
        free += !Hole(r, c) && Kind(r, c) != 'K' && lv_.top.at(r, c) == "N" && lv_.obj.at(r, c).rfind("@", 0) == 0;
    return free;
  }
  // Counts every cell that is not a hole, whatever lies on it, so the number stays the same while
  // pieces are placed.
  int OpenCells() const {
    int open = 0;
    for (int r = 0; r < h(); ++r)
      for (int c = 0; c < w(); ++c) open += !Hole(r, c);
    return open;
  }
  // Enough free candies left for moves and reshuffles, with a margin over the validator's 35 %.
  bool RoomLeft(int taking) const {
    // With 81 open cells the share asks for 37 free candies after the placement. The fixed minimum
    // of 24 decides only when fewer than 52 cells are open.
    const int free = FreeCandies() - taking;
    return free >= 24 && free * 100 >= OpenCells() * 45;
  }

  // Places `what` on a cell and its mirror image; undoes it when it starves a cell below or leaves too few
  // free candies.
  bool PlacePair(int r, int c, const std::function<void(int, int)>& what, bool blocks) {
    const int mc = w() - 1 - c;
    std::vector<std::pair<int, int>> cells = {{r, c}};
    // On the middle column the mirror is the same cell; listing it twice would run `what` twice
    // and count two candies as taken.
    if (mc != c) cells.push_back({r, mc});
    for (auto [rr, cc] : cells)
      if (!Open(rr, cc)) return false;
    // Tested before placing, with the candies about to go. With `blocks` false this test is
    // skipped, but the starving test still runs.
    if (blocks && !RoomLeft(static_cast<int>(cells.size()))) return false;
    // The whole level is saved because `what` may write several grids, as jelly does with piece
    // and cover. Restoring assigns in place, so references to the level stay valid, but random
    // numbers drawn inside `what` are not given back.
    const Level saved = lv_;
    // Both cells are filled before either is tested, since a cell between them may starve only
    // through the two together.
    for (auto [rr, cc] : cells) what(rr, cc);
    for (auto [rr, cc] : cells)
      if (StarvesBelow(rr, cc)) {
        lv_ = saved;
        return false;
      }
    return true;
  }

  // A random open cell in rows [r0, r1], or nothing after some tries.
  std::optional<std::pair<int, int>> RandomOpen(int r0, int r1) {
    // The limit ends the search on a crowded board, so nothing can come back even though a few
    // open cells remain.
    for (int tries = 0; tries < 60; ++tries) {
      // The row is drawn before the column, an order the language guarantees here; as two
      // arguments of one call the order would be open.
      const int r = rng_.Int(std::max(0, r0), std::min(h() - 1, r1)), c = rng_.Int(0, w() - 1);
      if (Open(r, c)) return std::make_pair(r, c);
    }
    return std::nullopt;
  }

  // Places `count` items (in mirrored pairs where it can), each through PlacePair; returns how many went in.
  int Scatter(int count, int r0, int r1, const std::function<void(int, int)>& what, bool blocks) {
    int placed = 0;
    // The result can be lower than `count` when the board is too full, so callers work with the
    // returned number.
    for (int tries = 0; placed < count && tries < 200; ++tries) {
      const auto cell = RandomOpen(r0, r1);
      if (!cell) break;
      auto [r, c] = *cell;
      // Three items on a nine-wide board go in as one pair and then a single, which moves to
      // column 4 if that cell is open.
      const bool pair = count - placed >= 2 && c != w() - 1 - c;
      if (!pair && c != w() - 1 - c) {
        // A single item goes on the middle column when there is one, else on its own.
        if (w() % 2 == 1 && Open(r, w() / 2)) c = w() / 2;
        if (!Open(r, c)) continue;
        const Level saved = lv_;
        // Any single cell takes one free candy, so when the room is used up here no other cell
        // would do better and the loop ends.
        if (blocks && !RoomLeft(1)) break;
        what(r, c);
        if (StarvesBelow(r, c)) {
          lv_ = saved;
          continue;
        }
        ++placed;
        continue;
      }
      // Middle-column cells come here even when one item is left and count as one, so `placed`
      // cannot pass `count`.
      if (PlacePair(r, c, what, blocks)) placed += c == w() - 1 - c ? 1 : 2;
    }
    return placed;
  }

  int n_;
  const Mask& mask_;
  Rng& rng_;
  Level lv_;
};

std::string Layered(const std::string& stem, int layers) { return stem + std::to_string(layers); }

// The deepest unlocked layer of a family up to the band's cap.
int MaxLayer(const std::string& stem, int cap, int n) {
  // Starts at 1 even when nothing is unlocked. For ice with a cap of 4, level 151 gives 3 and
  // level 152 gives 4, because ICE4 first appears at 152.
  int best = 1;
  for (int k = 1; k <= cap; ++k)
    if (Unlocked(Layered(stem, k), n)) best = k;
  return best;
}

int RoundTo100(double v) { return static_cast<int>(std::lround(v / 100.0)) * 100; }

}  // namespace

const std::vector<Mask>& MaskLibrary() {
  // Built once on first use. Draw and Builder point into this vector, so it must not change
  // afterwards.
  static const std::vector<Mask> masks = BuildMasks();
  return masks;
}

double TargetWinRate(int n) {
  const Band& b = BandOf(n);
  const double t = b.hi == b.lo ? 0 : static_cast<double>(n - b.lo) / (b.hi - b.lo);
  // A straight line between the two ends of the band. Outside all bands t leaves the range 0 to 1
  // and the line simply runs on until the clamp below stops it.
  double rate = b.rateLo + (b.rateHi - b.rateLo) * t;
  const bool keyWindow = n % 25 <= 9;  // the limited chest's key windows, levels 25k to 25k + 9
  // Level 120 has about 0.607 from its band; 120 % 25 is 20, outside the key window, so it drops
  // by 0.12 to about 0.487. Level 100 is inside one and loses only 0.05.
  if (n % 10 == 0) rate -= keyWindow ? 0.05 : 0.12;
  // One condition, so a level such as 101 gets the bonus once. Of the exempt levels only 126 and
  // 176 do not already end in 1.
  if (n % 10 == 1 || Exempt(n)) rate += 0.15;
  if (n % 10 == 5) rate += 0.07;
  return std::clamp(rate, n % 10 == 0 ? 0.25 : 0.20, 0.95);
}

namespace {
// Replays the types from the first generated level up to n, because each choice depends on the
// nine before it. Every level has its own seed without a sub-seed, so redraws keep the type, but a
// changed weight or rule can alter all later levels too.
std::vector<int> TypesUpTo(int n) {
  // The hand-made levels 51-60 start the history.
  std::vector<int> types = {11, 2, 3, 5, 11, 1, 2, 7, 5, 2};
  // The level held at index 0. Ten starting entries mean that looking back nine levels stays
  // inside the vector even for the first generated level.
  const int offset = kFirstLevel - static_cast<int>(types.size());
  for (int m = kFirstLevel; m <= n; ++m) {
    Rng rng(SeedOf("type", m, kVersion));
    const Band& band = BandOf(m);
    const auto at = [&](int level) { return types[static_cast<size_t>(level - offset)]; };
    // This first pick also serves as the fallback: it stands when 100 draws in a row break a rule.
    int chosen = kTypes[Weighted(rng, band.typeWeights)];
    for (int draw = 0; draw < 100; ++draw) {
      const int t = draw == 0 ? chosen : kTypes[Weighted(rng, band.typeWeights)];
      if (at(m - 1) == t && at(m - 2) == t) continue;  // no type three times in a row
      bool jamNear = false;
      for (int k = 1; k <= 4; ++k) jamNear |= at(m - k) == 1;
      if (t == 1 && jamNear) continue;  // jam at most once in five levels
      std::set<int> last = {t};
      for (int k = 1; k <= 9; ++k) last.insert(at(m - k));
      if (last.size() < 4) continue;  // four types or more in any ten levels
      chosen = t;
      break;
    }
    types.push_back(chosen);
  }
  return types;
}
}  // namespace

int TypeOf(int n) { return TypesUpTo(n).back(); }

// Finds another type for level n alone, checked against the drawn types on both sides. It does not
// see whether a neighbour has been retyped as well.
int RetypeOf(int n, int k) {
  // The history runs nine levels past n because n also belongs to the ten-level windows that end
  // there; at the last level it is cut short.
  const std::vector<int> types = TypesUpTo(std::min(n + 9, kLastLevel));
  const int offset = kFirstLevel - 10;  // the history's hand-made start
  const auto at = [&](int level) { return types[static_cast<size_t>(level - offset)]; };
  const int last = std::min(n + 9, kLastLevel);
  auto keepsRules = [&](int t) {
    const auto typeAt = [&](int level) { return level == n ? t : at(level); };
    // Tries each run of three levels that contains n; runs reaching past the known history are
    // left out.
    for (int a = std::max(n - 2, offset); a <= n && a + 2 <= last; ++a)
      if (typeAt(a) == typeAt(a + 1) && typeAt(a) == typeAt(a + 2)) return false;
    // The same for each run of ten that contains n, counting its different types.
    for (int a = std::max(n - 9, offset); a <= n && a + 9 <= last; ++a) {
      std::set<int> seen;
      for (int level = a; level <= a + 9; ++level) seen.insert(typeAt(level));
      if (seen.size() < 4) return false;
    }
    return true;
  };
  // Jam is not offered as a replacement, so its one-in-five rule cannot be broken here and needs
  // no test.
  std::vector<int> order;
  for (int t : kTypes)
    if (t != at(n) && t != 1) order.push_back(t);
  Rng rng(SeedOf("retype", n, kVersion, k));
  // A Fisher-Yates shuffle written out on the level's own stream, as the result of std::shuffle
  // may differ between libraries. The seed holds k, so another k can bring another type forward.
  for (size_t i = order.size(); i > 1; --i)
    std::swap(order[i - 1], order[static_cast<size_t>(rng.Int(0, static_cast<int>(i) - 1))]);
  for (int t : order)
    if (keepsRules(t)) return t;
  // When no other type keeps the rules the drawn one stays, so a retype may change nothing.
  return at(n);
}

Level Draw(int n, int sub, const Tuning& tuning) {
  Rng rng(SeedOf("lv", n, kVersion, sub));
  const Band& band = BandOf(n);
  const int type = tuning.retype > 0 ? RetypeOf(n, tuning.retype) : TypeOf(n);
  const double winRate = TargetWinRate(n);

  // Masks each type can use: ingredients need straight ways down, cakes two plain bottom rows.
  std::vector<const Mask*> fits;
  for (const Mask& m : MaskLibrary()) {
    if (type == 4 && (m.Has('X') || !m.portals.empty() || m.Has('K'))) continue;
    if ((type == 6 || type == 8) && !m.portals.empty()) continue;
    // Keeps 'K' masks of 8 by 8, 64 cells, away from jam levels; those with 72 cells or more may
    // be used.
    if (type == 1 && m.Has('K') && m.height() * m.width() < 72) continue;
    fits.push_back(&m);
  }
  // Full nine-wide boards come up more often than the narrow ones.
  std::vector<int> weights;
  for (const Mask* m : fits) weights.push_back(m->width() == 9 && m->height() >= 8 ? 3 : 1);
  int total = 0;
  for (int wgt : weights) total += wgt;
  // The plain rectangles pass every test above, so there is at least one mask and the total is
  // positive. The loop then walks the weights until the pick falls inside one.
  int pick = rng.Int(0, total - 1), index = 0;
  while (pick >= weights[static_cast<size_t>(index)]) pick -= weights[static_cast<size_t>(index++)];
  const Mask& mask = *fits[static_cast<size_t>(index)];

  Builder b(n, mask, rng);
  Level& lv = b.level();
  lv.type = type;
  lv.mask = mask.name;
  lv.colours = 4 + Weighted(rng, band.colourWeights);
  // Past the last step of less work a level still out of the random policy's reach loses a colour a step.
  if (tuning.shrink > kWorkSteps) lv.colours = std::max(4, lv.colours - (tuning.shrink - kWorkSteps));
  const int W = b.w(), H = b.h();
  const double progress = static_cast<double>(n - kFirstLevel) / (kLastLevel - kFirstLevel);
  // How much the level asks, in hits or pieces, and how fast the random policy gets it on a plain board.
  double work = 0, perMove = 1;
  const double colourPace = lv.colours == 4 ? 1.0 : lv.colours == 5 ? 0.75 : 0.6;
  // Each step of shrink takes a fifth off the work, up to kWorkSteps: one step gives 0.8, so a
  // count of 10 becomes 8. scale does not go below 1 once shrink is set.
  const double factor = std::pow(0.8, std::min(tuning.shrink, kWorkSteps));
  auto scale = [&](int count) {
    return tuning.shrink == 0 ? count : std::max(1, static_cast<int>(std::lround(count * factor)));
  };

  // These return placement functions for Scatter and PlacePair. The key is captured by value
  // because the function outlives the argument it was made from; the level is captured by
  // reference so that writes reach the builder.
  auto put = [&](const std::string& key) { return [&lv, key](int r, int c) { lv.obj.at(r, c) = key + "#1#0"; }; };
  auto cover = [&](const std::string& key) { return [&lv, key](int r, int c) { lv.top.at(r, c) = key; }; };
  auto under = [&](const std::string& key) { return [&lv, key](int r, int c) { lv.down.at(r, c) = key; }; };

  switch (type) {
    case 11: {
      const int colour = rng.Int(1, lv.colours);
      lv.targetKey = "CANDY_" + std::to_string(colour);
      lv.target = scale(rng.Int(22, 30 + static_cast<int>(12 * progress)));
      work = lv.target;
      perMove = 1.6 * colourPace;
      break;
    }
    case 5: {
      const int kind = rng.Int(0, 2);
      if (kind == 0) {  // a colour
        // The letter stays within the level's colours, the same letters that LevelText lists as
        // spawning.
        lv.targetKey = std::string(1, static_cast<char>('A' + rng.Int(0, lv.colours - 1)));
        lv.target = scale(rng.Int(28, 40 + static_cast<int>(15 * progress)));
        work = lv.target;
        perMove = 1.6 * colourPace;
      } else if (kind == 1) {  // biscuits, layered
        const int layers = MaxLayer("S", band.maxLayers, n);
        const int count = b.Scatter(
            scale(rng.Int(8, 14)), 1, H - 1,
            [&](int r, int c) { lv.obj.at(r, c) = Layered("S", rng.Int(1, layers)) + "#1#0"; }, true);
        lv.targetKey = "S1";
        lv.target = std::max(1, count);
        // Layers are drawn evenly from 1 to `layers`, so the mean is (1 + layers) / 2: ten
        // biscuits of up to four layers make 25 hits.
        work = count * (1 + layers) / 2.0;
        perMove = 0.55 * colourPace;
      } else {  // cookies, each hit twice
        const int count = b.Scatter(scale(rng.Int(6, 10)), 0, H - 1, put("Y2"), false);
        lv.targetKey = "Y1";
        lv.target = std::max(1, count);
        work = count * 2;
        perMove = 0.7 * colourPace;
      }
      break;
    }
    case 3: {
      const int layers = MaxLayer("A", band.maxJelly, n);
      int count = 0;
      const int want = scale(rng.Int(5, 8 + static_cast<int>(4 * progress)));
      count = b.Scatter(
          want, 1, H - 1,
          [&](int r, int c) {
            lv.obj.at(r, c) = "J#1#0";
            lv.top.at(r, c) = Layered("A", rng.Int(std::max(1, layers - 1), layers));
          },
          true);
      lv.targetKey = "A";
      // Covers have `layers` or one fewer, on average layers - 0.5, and one more hit is added for
      // each jelly: with four layers that is 4.5.
      work = count * (layers + 0.5);
      perMove = 0.9 * colourPace;
      break;
    }
    case 2: {
      // Sizes are width, then height: I2_1 is two wide and one high, I2_2 the other way round.
      std::vector<std::pair<std::string, std::pair<int, int>>> kinds = {{"I1", {1, 1}}};
      if (Unlocked("I2", n)) kinds.insert(kinds.end(), {{"I2_1", {2, 1}}, {"I2_2", {1, 2}}});
      if (Unlocked("I4", n)) kinds.push_back({"I4", {2, 2}});
      if (Unlocked("I6", n)) kinds.insert(kinds.end(), {{"I6_1", {3, 2}}, {"I6_2", {2, 3}}});
      // Drawn once for the level, so the large block joins the choice in about three of ten levels
      // rather than being weighed at every try.
      if (Unlocked("I9", n) && rng.Chance(0.3)) kinds.push_back({"I9", {3, 3}});
      const int iceLayers = MaxLayer("ICE", band.maxIce, n);
      const int blocks = scale(rng.Int(3, 5));
      int cells = 0, placed = 0;
      for (int tries = 0; placed < blocks && tries < 200; ++tries) {
        const auto& [key, size] = kinds[static_cast<size_t>(rng.Int(0, static_cast<int>(kinds.size()) - 1))];
        const auto [bw, bh] = size;
        const int r = rng.Int(1, H - bh), c = rng.Int(0, W - bw);
        bool ok = true;
        // Only the top left cell gets the key in `collect`, but all cells of a block get ice, and
        // Open refuses iced cells, so blocks cannot overlap.
        for (int i = 0; i < bh; ++i)
          for (int j = 0; j < bw; ++j) ok &= b.Open(r + i, c + j);
        if (!ok) continue;
        const std::string ice = Layered("ICE", rng.Int(1, iceLayers));
        lv.collect.at(r, c) = key;
        for (int i = 0; i < bh; ++i)
          for (int j = 0; j < bw; ++j) lv.down.at(r + i, c + j) = ice;
        // All cells of a block share one ice depth, read from the key's last digit: a 3 by 2 block
        // under ICE3 adds 18 hits. Depths must stay single digits for this.
        cells += bw * bh * (ice.back() - '0');
        ++placed;
      }
      lv.targetKey = "A";
      work = cells;
      perMove = 0.55 * colourPace;
      break;
    }
    case 4: {
      lv.downCollect = n >= 43 && rng.Chance(0.3) ? 2 : 1;
      const int presets = rng.Int(1, 2);
      int placed = 0;
      for (int tries = 0; placed < presets && tries < 50; ++tries) {
        // A shrunk level starts its ingredients lower, nearer the middle columns.
        const int r = rng.Int(0, tuning.shrink > 0 ? H / 2 : 2);
        const int c = tuning.shrink > 0 ? rng.Int(1, W - 2) : rng.Int(0, W - 1);
        if (!b.Open(r, c)) continue;
        lv.obj.at(r, c) = "H#1#0";
        ++placed;
      }
      lv.targetKey = "H";
      // The target is at least the number already on the board, so it cannot fall below the preset
      // pieces.
      lv.target = std::max(placed, scale(rng.Int(2, 3 + static_cast<int>(2 * progress))));
      // The refill entry of each column (its first plain cell from the top) drops the ingredients in.
      for (int c = 0; c < W; ++c)
        for (int r = 0; r < H; ++r) {
          // Skips the holes at the top of the column: on the "steps" mask of 9 by 9, column 0
          // starts with three, so its entry is row 3. The break below then ends the column, giving
          // it one entry at most.
          if (b.Kind(r, c) == 'W') continue;
          if (b.Kind(r, c) == '.' || b.Kind(r, c) == 'K')
            lv.floor.at(r, c) = std::string(1, b.Kind(r, c) == '.' ? 'N' : 'K') + "#0#1";
          break;
        }
      work = lv.target * H;
      perMove = 0.9;
      break;
    }
    case 1: {
      // Seeds lower the work here, so shrinking adds four a step instead of scaling the count
      // down.
      const int seeds = b.Scatter(rng.Int(3, 6) + 4 * std::max(0, tuning.shrink), 0, H - 1, under("D"), false);
      int jars = 0;
      if (rng.Chance(0.4))
        jars = b.Scatter(2, 2, H - 2, put(Unlocked("MFG1", n) && rng.Chance(0.5) ? "MFG1" : "MFG2"), true);
      lv.targetKey = "A";
      // The cells left to cover, less 4 for a seed and 8 for a jar: 81 cells with 4 seeds and 2
      // jars leave 49. If this goes negative, the clamp on the moves takes the band's minimum.
      work = b.OpenCells() - 4.0 * seeds - 8.0 * jars;
      perMove = 3.2 * colourPace;
      break;
    }
    case 6: {
      const int cakes = scale(rng.Int(1, W >= 8 ? 3 : 2));
      int placed = 0;
      for (int tries = 0; placed < cakes && tries < 60; ++tries) {
        // The top left corner of a two by two cake, so its lower edge lies on the last row or the
        // one above.
        const int r = rng.Int(H - 3, H - 2), c = rng.Int(0, W - 2);
        if (!(b.Open(r, c) && b.Open(r, c + 1) && b.Open(r + 1, c) && b.Open(r + 1, c + 1))) continue;
        // The numbers run top left, top right, bottom left, bottom right; all four cells were
        // tested before the first write.
        lv.obj.at(r, c) = "CM#1#0";
        lv.obj.at(r, c + 1) = "CM#2#0";
        lv.obj.at(r + 1, c) = "CM#3#0";
        lv.obj.at(r + 1, c + 1) = "CM#4#0";
        ++placed;
      }
      lv.targetKey = "CM";
      // Eight pieces a cake, two for each quarter.
      lv.target = std::max(1, 8 * placed);
      work = lv.target;
      perMove = 0.75 * colourPace;
      break;
    }
    case 7: {
      std::vector<std::string> boxes = {"YU2", "YU3"};
      if (Unlocked("YU1", n)) boxes.push_back("YU1");
      const int count = b.Scatter(
          scale(rng.Int(3, 6)), 1, H - 1,
          [&](int r, int c) {
            lv.obj.at(r, c) = boxes[static_cast<size_t>(rng.Int(0, static_cast<int>(boxes.size()) - 1))] + "#1#0";
          },
          false);
      lv.targetKey = "YU2";
      lv.target = std::max(1, count + scale(rng.Int(0, 3 + static_cast<int>(3 * progress))));
      work = lv.target * 2;
      perMove = 0.6 * colourPace;
      break;
    }
    case 8: {
      const int makers = b.Scatter(rng.Int(1, 2), 2, H - 3, put("MB"), true);
      lv.targetKey = "MB";
      lv.target = scale(std::max(1, makers) * rng.Int(3, 4 + static_cast<int>(2 * progress)));
      work = lv.target * 2;
      perMove = 0.6 * makers * colourPace;
      break;
    }
    default:
      break;
  }

  // Secondary obstacles: only what the player has met, at the band's density of open cells.
  const double density = band.densityLo + (band.densityHi - band.densityLo) * rng.Unit();
  // Counted in cells, not items: 81 open cells at a density of 0.25 give a budget of 20.
  int budget = static_cast<int>(std::lround(density * b.OpenCells() * (tuning.shrink == 0 ? 1.0 : factor)));
  struct Option {
    std::string key;
    char layer;  // 't' cover, 'o' piece, 'd' under-layer
    double weight;
  };
  std::vector<Option> options;
  auto offer = [&](const std::string& key, char layer, double weight) {
    if (Unlocked(key, n)) options.push_back({key, layer, weight * Reinforced(key, n)});
  };
  for (int k = 1; k <= band.maxJelly; ++k) offer(Layered("A", k), 't', 1.0);
  for (int k = 1; k <= band.maxBox; ++k) offer(Layered("B", k), 't', 0.8);
  offer("B", 't', 1.0);
  // Jam levels already keep their seeds in the under-layer, so no ice is offered there.
  if (type != 1)
    for (int k = 1; k <= band.maxIce; ++k) offer(Layered("ICE", k), 'd', 1.0);
  for (int k = 1; k <= band.maxLayers; ++k) {
    // In a biscuit level the target is the number of biscuits already placed, so no more are
    // added.
    if (!(type == 5 && lv.targetKey == "S1")) offer(Layered("S", k), 'o', 0.6);
    offer(Layered("Z", k), 'o', 0.4);
  }
  if (type != 1 && type != 2) offer("MQ", 'o', 0.15);
  double weightTotal = 0;
  for (const auto& o : options) weightTotal += o.weight;
  int hairballs = 0;
  for (int tries = 0; budget > 0 && tries < 400 && !options.empty(); ++tries) {
    double pickW = rng.Unit() * weightTotal;
    // The last option is the default in case rounding keeps the running weight from dropping below
    // zero.
    const Option* o = &options.back();
    for (const auto& opt : options)
      if ((pickW -= opt.weight) < 0) {
        o = &opt;
        break;
      }
    // A mirrored pair counts as two and uses up the limit at once; later picks then cost only a
    // try.
    if (o->key == "MQ" && hairballs >= 2) continue;
    const bool blocks = o->layer != 'd';
    // Covers may go in the top row, while pieces and under-layers start one row lower.
    const auto cell = b.RandomOpen(o->layer == 't' ? 0 : 1, H - 1);
    if (!cell) break;
    // A hairball's burst can keep the board from ever resting (seen as hangs in sweeps), so its draws
    // place a one-layer wall instead, leaving every other draw as it was.
    const std::string key = o->key == "MQ" ? "Z1" : o->key;
    std::function<void(int, int)> what;
    if (o->layer == 't') what = cover(key);
    if (o->layer == 'd') what = under(key);
    if (o->layer == 'o') what = put(key);
    if (b.PlacePair(cell->first, cell->second, what, blocks)) {
      const int mirrored = cell->second == W - 1 - cell->second ? 1 : 2;
      // With one cell left a pair still goes in and takes the budget to -1, which also ends the
      // loop.
      budget -= mirrored;
      hairballs += o->key == "MQ" ? mirrored : 0;
      // Obstacles that are not the goal still slow the player, so part of each goes into the work
      // and so into the moves.
      work += mirrored * (o->layer == 'd' ? 0.3 : 0.6);
    }
  }

  // Moves from the band formula: the work at the random policy's pace, more room for easier targets.
  const double slack = 1.0 + (winRate - 0.5) * 0.8;
  // A target of 30 with five colours at 1.6 * 0.75 = 1.2 a move needs 25 moves; a win rate of 0.6
  // gives a slack of 1.08, so 27, and 4 more make 31. The minimum of 0.1 avoids dividing by zero
  // when no maker was placed.
  int formula = static_cast<int>(std::lround(work / std::max(0.1, perMove) * slack + 4));
  formula = std::clamp(formula, band.movesLo, band.movesHi);
  if (lv.colours == 5 && n >= 102 && !Exempt(n)) formula = std::max(formula, 11);
  // A tuned number of moves replaces the formula outright and is not held to the band's limits.
  lv.moves = tuning.moves.value_or(formula);

  // Stars: each move left at the win is worth 3120 in the bonus phase; the thresholds follow the moves.
  const double base = 150.0 * lv.moves;
  // For 20 moves the base is 3000 and the thresholds are 1500, 9200 and 17000. The first argument
  // of each later max keeps every threshold at least 100 above the one before.
  lv.stars[0] = std::max(500, RoundTo100(0.5 * base));
  lv.stars[1] = std::max(RoundTo100(lv.stars[0] * 1.1) + 100, RoundTo100(base + 2 * 3120));
  lv.stars[2] = std::max(RoundTo100(lv.stars[1] * 1.1) + 100, RoundTo100(1.5 * base + 4 * 3120));
  // Tuned thresholds are taken as they are; they no longer follow the moves.
  if (tuning.stars) std::copy(tuning.stars->begin(), tuning.stars->end(), lv.stars);
  return lv;
}

namespace {
// Does no escaping, so keys must not hold quotes or backslashes.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The opening bracket follows the key on its line, so `pad` indents only the rows and the closing
// bracket.
std::string GridText(const Grid& g, const std::string& pad) {
  std::string out = "[\n";
  for (int r = 0; r < g.h; ++r) {
    out += pad + "  [";
    for (int c = 0; c < g.w; ++c) out += (c ? ", " : "") + Quoted(g.at(r, c));
    out += r + 1 < g.h ? "],\n" : "]\n";
  }
  return out + pad + "]";
}
}  // namespace

std::string LevelText(const Level& lv) {
  std::ostringstream o;
  // Types 1 to 3 write a fixed placeholder, so their target and targetKey do not reach the text.
  const std::string target =
      lv.type <= 3 ? "[{\"A\": 0}]" : "[{" + Quoted(lv.targetKey) + ": " + std::to_string(lv.target) + "}]";
  o << "{\n  \"Objective\": {\n    \"imove\": " << lv.moves << ",\n    \"levelTpye\": " << lv.type
    << ",\n    \"target\": " << target << "\n  },\n  \"iDownCollectIndex\": " << lv.downCollect
    << ",\n  \"levelMasteryScore1\": " << lv.stars[0] << ",\n  \"levelMasteryScore2\": " << lv.stars[1]
    << ",\n  \"levelMasteryScore3\": " << lv.stars[2] << ",\n  \"gemSpawnChance\": {\n";
  // Every colour in play gets the same chance, and colours beyond the count are left out
  // altogether.
  for (int k = 0; k < lv.colours; ++k)
    o << "    \"" << static_cast<char>('A' + k) << "\": 100" << (k + 1 < lv.colours ? ",\n" : "\n");
  o << "  },\n  \"board\": {\n    \"visibleSize\": {\n      \"width\": " << lv.floor.w
    << ",\n      \"height\": " << lv.floor.h << "\n    },\n";
  const std::array<std::pair<const char*, const Grid*>, 6> layers = {{{"floor", &lv.floor},
                                                                      {"top", &lv.top},
                                                                      {"obj", &lv.obj},
                                                                      {"down", &lv.down},
                                                                      {"chuansong", &lv.portal},
                                                                      {"collect", &lv.collect}}};
  // The comma depends on the position, since JSON allows none after the last grid.
  for (size_t i = 0; i < layers.size(); ++i)
    o << "    \"" << layers[i].first << "\": " << GridText(*layers[i].second, "    ")
      << (i + 1 < layers.size() ? ",\n" : "\n");
  o << "  }\n}\n";
  return o.str();
}

}  // namespace levelgen
