#pragma once
// Checks the shipped configuration table files against their classes, reporting each problem as
// "<file>:<line>: <what>" (line numbers from 1, as editors show them).
//
// Every table: the file exists, has no BOM and no carriage return, line 1 names the columns in order,
// exactly one line per row after the two header lines (an empty last line is fine, further rows are not),
// exactly one cell per column (a comma inside a text shows up as an extra cell), and the first cell names
// the row's key member. Tables whose content is authored get the column kinds their readers need;
// placeholders are only checked for shape until their readers land.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace tablecheck {

// A table's members as the classes declare them.
struct TableShape {
  std::string_view name;
  std::vector<std::string_view> keys;
  std::vector<std::string_view> columns;
};

const std::vector<TableShape>& AllTables();
const TableShape* FindTable(std::string_view name);

enum class Kind {
  NonEmpty,  // any non-empty text
  Int,       // a decimal integer in [min, max]
  Flag10,    // "1" or "0"
  FlagYN,    // "Y" or "N"
  KeyOf,     // a key member of table `ref` (or empty when allowEmpty)
  ClipName,  // a clip "Audio/<cell>" listed in the clip manifest
};

struct ColumnRule {
  std::string_view column;
  Kind kind;
  long min = 0;
  long max = 0;
  std::string_view ref;
  bool allowEmpty = false;
};

// One table file as read from disk: its rows' cells by line.
struct TableFile {
  std::string displayName;                     // path relative to the asset root
  std::vector<std::vector<std::string>> rows;  // rows in key order, cells as in the file
  std::vector<int> lineOfRow;                  // 1-based line number of each row
};

struct Context {
  // The file of a resource path ("Data/GameData/Audio"), if any, and how to show it in messages.
  std::function<std::optional<std::filesystem::path>(std::string_view)> resolve;
  std::filesystem::path assetRoot;
  // Whether "Audio/<name>" is a listed clip (for Kind::ClipName).
  std::function<bool(std::string_view)> clipListed;
  // Board assets, with the game installed: a sprite or texture at a resource path, an object template, and
  // a clip of a skeleton in the clip manifest ("Config/SkeletonClips"). A missing look-up finds nothing.
  std::function<bool(std::string_view)> spriteExists;
  std::function<bool(std::string_view)> templateExists;
  std::function<bool(std::string_view skeleton, std::string_view clip)> skeletonClipListed;
};

// A context that finds resource paths as files under a folder (with or without ".json", ".csv", ".txt");
// the board-asset look-ups are left empty.
Context FolderContext(const std::filesystem::path& root);

struct TableRules {
  bool placeholder = false;  // content still to be authored with the table's readers
  std::vector<ColumnRule> columns;
  // Checks that span columns or rows; report(line, message).
  std::function<void(const Context&, const TableShape&, const TableFile&, const std::function<void(int, std::string)>&)>
      extra;
};

// The rules for one table (placeholder tables have no column rules).
const TableRules& RulesFor(std::string_view table);

// Problems of one table's file under the asset root; empty when the file is sound.
std::vector<std::string> ValidateTable(const Context& ctx, const TableShape& shape);

// The lines of a shipped table file under the asset root.
std::vector<std::string> ShippedLines(const std::filesystem::path& root, const std::string& table);
// The problems the validator finds in `table` written as these lines into a fresh asset folder; `adjust` may
// change the check's context (which sprites exist, for example).
std::vector<std::string> ProblemsOfLines(const std::string& table, const std::vector<std::string>& lines,
                                         const std::function<void(Context&)>& adjust = {});

// Every look-up answered by an engine: its asset root, clip lists and (once the game is installed on it) the
// registered sprites and templates.
Context EngineContext(engine::Engine& eng);

// The cells of one table file by row key and column name, for checks of other files that read them (a level's
// floor kinds, piece flags). Rows are read by their first cell; a file that is missing reads as no rows.
class TableCells {
 public:
  static TableCells Read(const Context& ctx, std::string_view table);

  bool HasRow(std::string_view key) const { return rows_.count(std::string(key)) != 0; }
  // The cell, or null when the row or column does not exist.
  const std::string* Get(std::string_view key, std::string_view column) const;
  // A flag cell that is set: "1" in the piece, cover and under-layer tables, "Y" in the floor table.
  bool Flag(std::string_view key, std::string_view column) const;
  // An integer cell, or nullopt when it is missing or not a whole number.
  std::optional<long> Int(std::string_view key, std::string_view column) const;

 private:
  std::vector<std::string_view> columns_;
  std::map<std::string, std::vector<std::string>> rows_;
};

}  // namespace tablecheck
