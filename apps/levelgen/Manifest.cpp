/*
 * Reads the level manifest into a map of fields keyed by level number and writes it back in that
 * order. TuningOf turns a level's line into generator settings through Int and Stars, which give
 * nullopt for a missing or malformed field. Fields this code does not know pass from Read to Write
 * unchanged, though the blanks between them and their order on the line are not kept.
 */
#include "apps/levelgen/Manifest.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>

#include "apps/levelgen/LevelGen.h"

namespace levelgen {

namespace {
// The whole string has to be the number, so "12x" and "" both give nullopt.
std::optional<int> ToInt(const std::string& s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}
}  // namespace

Manifest Manifest::Read(const std::string& path) {
  Manifest m;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      m.header_ += line + "\n";
      continue;
    }
    ManifestLine fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      const auto eq = word.find('=');
      if (eq == std::string::npos) continue;
      fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    // A line without a readable n is dropped here, and so lost at the next Write; of two lines
    // with the same n the later one stands.
    if (const auto n = ToInt(fields["n"])) m.lines_[*n] = std::move(fields);
  }
  return m;
}

bool Manifest::Write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << header_;
  for (const auto& [n, fields] : lines_) {
    out << "n=" << n;
    for (const auto& [key, value] : fields)
      if (key != "n") out << ' ' << key << '=' << value;
    out << '\n';
  }
  return static_cast<bool>(out);
}

ManifestLine* Manifest::Find(int n) {
  auto it = lines_.find(n);
  return it == lines_.end() ? nullptr : &it->second;
}

ManifestLine& Manifest::At(int n) {
  auto& line = lines_[n];
  line["n"] = std::to_string(n);
  if (header_.empty())
    header_ =
        "# One line a level: how it was made (generator fields) and what the last sweep measured. Written by\n"
        "# levelgen and tools/levels/manifest.py merge; see README.md, \"Levels\".\n";
  return line;
}

std::optional<int> Manifest::Int(int n, const std::string& key) const {
  auto it = lines_.find(n);
  if (it == lines_.end()) return std::nullopt;
  auto field = it->second.find(key);
  return field == it->second.end() ? std::nullopt : ToInt(field->second);
}

std::optional<std::array<int, 3>> Manifest::Stars(int n) const {
  auto it = lines_.find(n);
  if (it == lines_.end()) return std::nullopt;
  auto field = it->second.find("star_scores");
  if (field == it->second.end()) return std::nullopt;
  std::array<int, 3> stars{};
  std::string_view rest = field->second;
  for (size_t i = 0; i < stars.size(); ++i) {
    const size_t comma = rest.find(',');
    const auto value = ToInt(std::string(rest.substr(0, comma)));
    // "100,200,300" passes: a comma must follow the first two scores and none the third. "100,200"
    // fails at i = 1, "1,2,3,4" at i = 2.
    if (!value || *value <= (i ? stars[i - 1] : 0) || (comma == std::string_view::npos) != (i == 2))
      return std::nullopt;  // not three rising scores: keep the formula's
    stars[i] = *value;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return stars;
}

Tuning TuningOf(const Manifest& manifest, int n) {
  Tuning t;
  // A missing line or version gives nullopt, which is unequal to kVersion too, so the defaults
  // come back.
  if (manifest.Int(n, "version") != kVersion) return t;
  t.moves = manifest.Int(n, "moves");
  t.shrink = manifest.Int(n, "shrink").value_or(0);
  t.redraw = manifest.Int(n, "redraw").value_or(0);
  t.retype = manifest.Int(n, "retype").value_or(0);
  t.stars = manifest.Stars(n);
  return t;
}

std::string HashText(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ull;
  // Reading through unsigned char keeps bytes above 0x7f from being sign-extended into the hash;
  // the product wraps modulo 2^64.
  for (unsigned char ch : text) h = (h ^ ch) * 0x100000001b3ull;
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace levelgen
