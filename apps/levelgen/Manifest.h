#pragma once
// The level manifest (tools/levels/manifest.txt): one line a level, "n=<level>" and then key=value fields
// separated by blanks, in level order; lines starting with '#' are comments. The generator owns the fields
// that describe how a level was made; the sweep's merge owns the measured ones. Each keeps the other's.

#include <array>
#include <map>
#include <optional>
#include <string>

namespace levelgen {

using ManifestLine = std::map<std::string, std::string>;

class Manifest {
 public:
  static Manifest Read(const std::string& path);
  // Writes it back (header comments first); returns false when the file cannot be written.
  bool Write(const std::string& path) const;

  ManifestLine* Find(int n);
  ManifestLine& At(int n);  // made when missing
  std::optional<int> Int(int n, const std::string& key) const;
  // "star_scores=s1,s2,s3" (rising, above 0), else none.
  std::optional<std::array<int, 3>> Stars(int n) const;

 private:
  std::string header_;
  std::map<int, ManifestLine> lines_;
};

struct Tuning;
// A level's tuning from its manifest line; nothing tuned when the line is of another generator version.
Tuning TuningOf(const Manifest& manifest, int n);

// FNV-1a of a text, as 16 hex digits: the manifest's check that a level file is the one measured.
std::string HashText(const std::string& text);

}  // namespace levelgen
