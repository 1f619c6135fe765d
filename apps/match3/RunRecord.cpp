/*
 * Turns a headless level run into line-based text and back, and makes the digests that a replay is
 * compared by. Writing and parsing share one header and the same keywords, so a change to a line's
 * form must be made on both sides. Parsing stops at the first line it cannot read and hands back a
 * reason in place of a record. The folder and board digests both run their bytes through the same
 * 64-bit hash, whose result depends on byte order.
 */
#include "apps/match3/RunRecord.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace match3app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader = "match3 run record";

// FNV-1a, 64 bits: stable across builds and machines.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      h ^= c;
      h *= 1099511628211ull;
    }
  }
  std::string Hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

// Succeeds only when the whole text is one number that fits T: "7x" fails because parsing ends
// before the x, and a leading space or plus sign fails too.
template <class T>
bool Number(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string RecordText(const RunRecord& r) {
  std::ostringstream out;
  out << kHeader << "\nlevel " << r.level << "\nseed " << r.seed << "\npolicy " << PlayPolicyName(r.policy) << "\ndata "
      << r.data << "\nbuild " << r.build << "\n";
  for (const RecordedMove& m : r.moves)
    out << "move " << m.move.frame << " " << m.move.row << " " << m.move.col << " " << m.move.dir << " " << m.board
        << "\n";
  return out.str();
}

std::optional<RunRecord> ParseRecord(const std::string& text, std::string& why) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) {
    why = "it does not start with \"" + std::string(kHeader) + "\"";
    return std::nullopt;
  }
  RunRecord r;
  bool level = false, seed = false, policy = false, data = false;
  for (int number = 2; std::getline(lines, line); ++number) {
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string key, a, b, c, d, e, extra;
    words >> key >> a;
    const std::string bad = "line " + std::to_string(number) + " is not ";
    if (key == "level") {
      // The comma expression sets the reason, then returns nullopt.
      if (!(level = Number(a, r.level) && r.level >= 1)) return why = bad + "\"level N\"", std::nullopt;
    } else if (key == "seed") {
      if (!(seed = Number(a, r.seed))) return why = bad + "\"seed N\"", std::nullopt;
    } else if (key == "policy") {
      auto p = PlayPolicyFromName(a);
      if (!(policy = p.has_value())) return why = bad + "\"policy hint|rand\"", std::nullopt;
      r.policy = *p;
    } else if (key == "data") {
      data = !a.empty();
      r.data = a;
    } else if (key == "build") {
      // The build name may hold spaces, so it is the rest of the line. A bare "build" has 5
      // characters against the prefix's 6; the min keeps substr from throwing and gives an empty
      // name.
      r.build = line.substr(std::min(line.size(), std::string_view("build ").size()));
    } else if (key == "move") {
      // A seventh word lands in extra and refuses the line.
      words >> b >> c >> d >> e >> extra;
      RecordedMove m;
      if (!Number(a, m.move.frame) || !Number(b, m.move.row) || !Number(c, m.move.col) || d.size() != 1 ||
          std::string_view("udlr").find(d[0]) == std::string_view::npos || e.empty() || !extra.empty())
        return why = bad + "\"move FRAME ROW COL u|d|l|r BOARD\"", std::nullopt;
      m.move.dir = d[0];
      m.board = e;
      r.moves.push_back(std::move(m));
    } else {
      return why = "line " + std::to_string(number) + " is not a line of a run record", std::nullopt;
    }
  }
  // A record without a build line or moves is still accepted.
  if (!level || !seed || !policy || !data) {
    why = "it lacks its level, seed, policy or data line";
    return std::nullopt;
  }
  return r;
}

std::string DataHash(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory order is unspecified, so sorting keeps the digest repeatable.
  std::sort(files.begin(), files.end());
  Fnv h;
  for (const fs::path& f : files) {
    h.Add(fs::relative(f, root, ec).generic_string());
    // The zero byte separates path from contents, so "ab" + "c" and "a" + "bc" feed different
    // bytes.
    h.Add(std::string_view("\0", 1));
    std::ifstream in(f, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    h.Add(bytes.str());
    h.Add(std::string_view("\0", 1));
  }
  return h.Hex();
}

std::string BoardDigest(const std::string& board) {
  Fnv h;
  h.Add(board);
  return h.Hex();
}

// Clang also defines __GNUC__, so it has to be tested first.
std::string BuildName() {
#if defined(__clang__)
  std::string name = "clang " __clang_version__;
#elif defined(__GNUC__)
  std::string name = "gcc " __VERSION__;
#else
  std::string name = "unknown compiler";
#endif
#ifdef NDEBUG
  return name + " release";
#else
  return name + " debug";
#endif
}

}  // namespace match3app
