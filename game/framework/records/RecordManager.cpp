#include "game/framework/records/RecordManager.h"

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/pool/ResourceIOTool.h"
#include "game/framework/records/FileTool.h"
#include "game/framework/records/JsonTool.h"
#include "game/framework/records/PathTool.h"

namespace {

constexpr std::string_view kJournalName = "records.journal";
constexpr uint64_t kDefaultFoldSize = 256 * 1024;

// One change of a table: set a key (replacing in place or appending), remove a key, or empty the table.
struct Op {
  char kind = 'S';  // 'S', 'R', 'C'
  std::string key;
  SingleField value;
};

void Apply(RecordTable& table, const Op& op) {
  switch (op.kind) {
    case 'S':
      table.Set(op.key, op.value);
      break;
    case 'R':
      table.Remove(op.key);
      break;
    default:
      table.Clear();
  }
}

bool TableNameAllowed(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

void CheckTableName(std::string_view name) {
  if (!TableNameAllowed(name))
    throw std::invalid_argument("RecordManager: table name not allowed: \"" + std::string(name) + "\"");
}

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Crc32(std::string_view s) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// A journal line: a JSON array, a blank, the CRC-32 of the array's text in eight hex digits, a line break.
void AppendLine(std::string& out, std::string_view body) {
  char crc[16];
  std::snprintf(crc, sizeof crc, " %08x\n", Crc32(body));
  out += body;
  out += crc;
}

std::string OpBody(std::string_view table, const Op& op) {
  std::string body = "[\"";
  body += op.kind;
  body += "\",";
  JsonTool::AppendQuoted(body, table);
  if (op.kind != 'C') {
    body += ',';
    JsonTool::AppendQuoted(body, op.key);
  }
  if (op.kind == 'S') {
    body += ',';
    JsonTool::AppendQuoted(body, op.value.ToJson());
  }
  body += ']';
  return body;
}

std::string RecordFolder() { return PathTool::GetPath(ResLoadLocation::Persistent) + "Record"; }

std::string StageName(std::string_view table, uint64_t fold) {
  std::string name = ".";  // appended: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string
  name += table;
  name += ".json.fold-";
  name += std::to_string(fold);
  return name;
}

// "<path><tag><unix seconds>", with "-2", "-3", ... when that name is taken.
std::string SideName(const std::string& path, std::string_view tag) {
  engine::Engine& eng = engine::Current();
  const std::string base = path + std::string(tag) + std::to_string(eng.clock().UtcSeconds());
  std::string name = base;
  for (int n = 2; eng.storage().Exists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

bool MoveAside(const std::string& path, std::string_view tableName, std::string_view why) {
  const std::string side = SideName(path, ".corrupt-");
  engine::WriteResult moved = engine::Current().storage().Rename(path, side);
  if (moved) {
    engine::LogError("Record table \"" + std::string(tableName) + "\": " + std::string(why) + "; moved to " + side +
                     " and started empty");
    return true;
  }
  engine::LogError("Record table \"" + std::string(tableName) + "\": " + std::string(why) +
                   "; it could not be moved aside (" + moved.error + "), so it will not be overwritten");
  return false;
}

// Keeps a copy of a file some of whose members were left out, unless an identical copy is already there.
void CopyAside(const std::string& path, std::string_view text) {
  engine::Storage& storage = engine::Current().storage();
  const std::filesystem::path p(path);
  const std::string prefix = p.filename().string() + ".skipped-";
  for (const std::string& name : storage.List(p.parent_path())) {
    if (!name.starts_with(prefix)) continue;
    if (auto copy = storage.ReadText(p.parent_path() / name); copy && *copy == text) return;
  }
  const std::string side = SideName(path, ".skipped-");
  if (engine::WriteResult r = storage.Copy(path, side); !r)
    engine::LogError("Record file " + path + " could not be copied aside: " + r.error);
}

// Temporary files of a save or a fold that a crash interrupted.
void SweepTemporaries() {
  engine::Storage& storage = engine::Current().storage();
  const std::filesystem::path folder = RecordFolder();
  if (!storage.IsDirectory(folder)) return;
  for (const std::string& name : storage.List(folder))
    if (name.starts_with(".") && name.find(".json") != std::string::npos && name.find(".tmp-") != std::string::npos)
      storage.Delete(folder / name);
}

// The journal as read at start-up.
struct JournalRead {
  std::vector<std::pair<std::string, Op>> ops;  // the sound lines, in order
  // Per table: where in `ops` its last fold line stood, and that fold's number.
  std::map<std::string, std::pair<size_t, uint64_t>> lastFold;
  uint64_t highestFold = 0;
  std::vector<std::string> problems;
};

// A line's array, or nullopt when the line is torn or fails its checksum.
std::optional<engine::Json> LineBody(std::string_view line) {
  if (line.size() < 10 || line[line.size() - 9] != ' ') return std::nullopt;
  const std::string_view body = line.substr(0, line.size() - 9);
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
  if (line.substr(line.size() - 8) != std::string_view(crc, 8)) return std::nullopt;
  if (!JsonTool::NestingWithin(body, 3)) return std::nullopt;
  engine::Json json = engine::Json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_array() || json.empty() || !json[0].is_string()) return std::nullopt;
  return json;
}

JournalRead ReadJournal(std::string_view text) {
  JournalRead out;
  std::optional<std::vector<std::pair<std::string, Op>>> group;  // an open group's lines
  size_t groupSize = 0, groupLine = 0;
  bool groupBad = false;
  auto dropGroup = [&](std::string why) {
    if (group)
      out.problems.push_back("a group of " + std::to_string(groupSize) + " lines from line " +
                             std::to_string(groupLine) + " was dropped: " + why);
    group.reset();
  };
  size_t lineNo = 0;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find('\n', pos);
    ++lineNo;
    if (end == std::string_view::npos) {
      out.problems.push_back("line " + std::to_string(lineNo) + " is torn (no line end)");
      break;
    }
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    const std::optional<engine::Json> body = LineBody(line);
    const std::string kind = body ? (*body)[0].get<std::string>() : "";
    auto bad = [&](const std::string& why) {
      out.problems.push_back("line " + std::to_string(lineNo) + " " + why + ": " + JsonTool::Excerpt(line));
      if (group) groupBad = true;
    };
    if (!body) {
      bad("is torn or fails its checksum");
      continue;
    }
    const engine::Json& j = *body;
    if (kind == "G" || kind == "E") {
      if (j.size() != 2 || !j[1].is_number_unsigned()) {
        bad("is not a journal line");
        continue;
      }
      const size_t n = j[1].get<size_t>();
      if (kind == "G") {
        dropGroup("it has no end marker");
        group.emplace();
        groupSize = n;
        groupLine = lineNo;
        groupBad = false;
      } else if (!group) {
        bad("ends a group that did not begin");
      } else if (groupBad || n != groupSize || group->size() != groupSize) {
        dropGroup("some of its lines are missing or bad");
      } else {
        for (auto& item : *group) out.ops.push_back(std::move(item));
        group.reset();
      }
      continue;
    }
    if (kind == "F") {
      if (j.size() != 3 || !j[1].is_number_unsigned() || !j[2].is_array()) {
        bad("is not a journal line");
        continue;
      }
      dropGroup("it has no end marker");
      const uint64_t n = j[1].get<uint64_t>();
      out.highestFold = std::max(out.highestFold, n);
      for (const engine::Json& t : j[2])
        if (t.is_string() && TableNameAllowed(t.get<std::string>()))
          out.lastFold[t.get<std::string>()] = {out.ops.size(), n};
      continue;
    }
    Op op;
    op.kind = kind.size() == 1 ? kind[0] : '?';
    const size_t fields = op.kind == 'S' ? 4 : op.kind == 'R' ? 3 : op.kind == 'C' ? 2 : 0;
    if (fields == 0 || j.size() != fields) {
      bad("is not a journal line");
      continue;
    }
    bool ok = true;
    for (size_t i = 1; i < fields; ++i) ok = ok && j[i].is_string();
    if (!ok) {
      bad("is not a journal line");
      continue;
    }
    const std::string table = j[1].get<std::string>();
    if (!TableNameAllowed(table)) {
      bad("names no table that can exist");
      continue;
    }
    if (fields >= 3) op.key = j[2].get<std::string>();
    if (op.kind == 'S') {
      std::optional<SingleField> value = SingleField::FromJsonText(j[3].get<std::string>());
      if (!value) {
        bad("holds no typed value");
        continue;
      }
      op.value = std::move(*value);
    }
    if (group)
      group->emplace_back(table, std::move(op));
    else
      out.ops.emplace_back(table, std::move(op));
  }
  dropGroup("it has no end marker (an interrupted save)");
  return out;
}

}  // namespace

struct RecordManager::Cached {
  RecordTable table;
  bool unsaved = false;      // holds a change whose write failed
  bool blocked = false;      // its file could not be read nor moved aside: never overwrite it
  bool fullRewrite = false;  // the journal may not hold its last changes: write it whole next time
};

// The lines of one write, and what they change.
struct RecordManager::Batch {
  std::string lines;
  size_t count = 0;
  std::vector<std::pair<std::string, Op>> ops;
  std::vector<std::string> tables;  // tables written whole or in part
  void Add(const std::string& table, Op op) {
    AppendLine(lines, OpBody(table, op));
    ++count;
    ops.emplace_back(table, std::move(op));
  }
};

struct RecordManager::State {
  std::map<std::string, Cached, std::less<>> s_RecordCache;
  bool started = false;
  engine::AppendFile journal;
  // The journal's sound lines that are not folded yet, per table, in order.
  std::map<std::string, std::vector<Op>, std::less<>> journalOps;
  uint64_t foldSize = kDefaultFoldSize;
  uint64_t nextBase = 1;
  uint64_t nextFold = 1;
  // The journal may end in a torn line: the next write starts a line of its own.
  bool journalNeedsNewline = false;
  // The open group.
  int groupDepth = 0;
  bool groupDropped = false;  // an inner group was dropped: so is the whole group
  bool groupBlocked = false;  // a table of the group may not be written
  Batch group;
  std::map<std::string, Cached, std::less<>> groupRollback;  // the tables as they were before the group
};

RecordManager::State& RecordManager::GetState() {
  State& state = EngineLocal<State>();
  if (!state.started) {
    state.started = true;
    SweepTemporaries();
    Recover(state);
  }
  return state;
}

std::string RecordManager::GetRecordPath(std::string_view tableName) {
  CheckTableName(tableName);
  return PathTool::GetRelativelyPath(RecordFolder(), tableName, "json");
}

std::string RecordManager::GetJournalPath() { return RecordFolder() + "/" + std::string(kJournalName); }

void RecordManager::SetJournalFoldSize(uint64_t bytes) { GetState().foldSize = bytes; }

RecordManager::Cached& RecordManager::Load(State& state, std::string_view tableName) {
  const std::string path = GetRecordPath(tableName);
  if (auto it = state.s_RecordCache.find(tableName); it != state.s_RecordCache.end()) return it->second;

  Cached entry;
  ResourceIOTool::FileText file = ResourceIOTool::ReadFile(path);
  if (file.exists && !file.text) {
    engine::LogMessage("Load text fail ! message:" + file.error);
    entry.blocked = !MoveAside(path, tableName, "the file cannot be read");
  } else if (file.text && !file.text->empty()) {
    std::vector<JsonTool::SkippedMember> skipped;
    auto members = JsonTool::TryJson2Dictionary<SingleField>(*file.text, &skipped);
    if (!members) {
      entry.blocked = !MoveAside(path, tableName, "the file is not a JSON object");
    } else {
      entry.table.entries_.reserve(members->size());
      entry.table.index_.reserve(members->size());
      for (auto& [key, value] : *members) entry.table.Set(key, std::move(value));
      if (!skipped.empty()) {
        for (const auto& s : skipped)
          engine::LogError("Record table \"" + std::string(tableName) + "\": member \"" + s.key +
                           "\" is not a typed value and was left out: " + JsonTool::Excerpt(s.text));
        CopyAside(path, *file.text);
      }
    }
  }
  if (auto it = state.journalOps.find(tableName); it != state.journalOps.end())
    for (const Op& op : it->second) Apply(entry.table, op);
  entry.table.MarkWritten(state.nextBase++);
  return state.s_RecordCache.emplace(std::string(tableName), std::move(entry)).first->second;
}

RecordTable& RecordManager::GetData(std::string_view tableName) {
  CheckTableName(tableName);
  State& state = GetState();
  Cached& entry = Load(state, tableName);
  // Inside a group, a table is kept as it was when the group first reached it, for a drop of the group.
  if (state.groupDepth > 0 && !state.groupRollback.contains(tableName))
    state.groupRollback.emplace(std::string(tableName), entry);
  return entry.table;
}

// Adds the lines that bring the journal to the entry's table (or to `given`, which replaces it). False when the
// table may not be written.
bool RecordManager::AddChanges(State& state, Batch& batch, const std::string& name, Cached& entry,
                               const RecordTable* given) {
  RecordTable& t = entry.table;
  bool full = entry.fullRewrite;
  if (given && given != &t) {
    // A copy of the cached table with its own changes writes only those; any other table is written whole.
    const bool sameBase = given->base_ != 0 && given->base_ == t.base_ && !t.HasChanges();
    t = *given;
    full = full || !sameBase;
  }
  if (entry.blocked) {
    const std::string path = GetRecordPath(name);
    if (engine::Current().storage().Exists(path) && !MoveAside(path, name, "the unreadable file is still there"))
      return false;
    entry.blocked = false;
    full = true;
  }
  if (!full && !t.HasChanges()) return true;
  batch.tables.push_back(name);
  if (full || t.cleared_) {
    batch.Add(name, Op{'C', {}, {}});
    for (const auto& [key, value] : t.entries_) batch.Add(name, Op{'S', key, value});
  } else {
    for (const std::string& key : t.removed_) batch.Add(name, Op{'R', key, {}});
    for (size_t i = 0; i < t.entries_.size(); ++i)
      if (t.changed_[i]) batch.Add(name, Op{'S', t.entries_[i].first, t.entries_[i].second});
  }
  t.MarkWritten(state.nextBase++);
  entry.fullRewrite = false;
  return true;
}

RecordManager::SaveResult RecordManager::AppendToJournal(State& state, std::string_view text) {
  engine::Storage& storage = engine::Current().storage();
  if (!state.journal.isOpen()) {
    SaveResult opened = FileTool::CreatFilePath(GetJournalPath());
    if (opened) opened = storage.OpenAppend(GetJournalPath(), state.journal);
    if (!opened) return opened;
    // Reopened after a failure that could not cut a torn write off: it may end inside a line.
    state.journalNeedsNewline = state.journal.size() > 0;
  }
  SaveResult result;
  if (state.journalNeedsNewline) {
    std::string withBreak = "\n";
    withBreak += text;
    result = storage.AppendDurably(state.journal, withBreak);
  } else {
    result = storage.AppendDurably(state.journal, text);
  }
  if (result) state.journalNeedsNewline = false;
  return result;
}

RecordManager::SaveResult RecordManager::WriteBatch(State& state, Batch& batch) {
  // Tables whose earlier save failed go with this write.
  for (auto& [name, other] : state.s_RecordCache)
    if (other.unsaved && std::find(batch.tables.begin(), batch.tables.end(), name) == batch.tables.end()) {
      other.fullRewrite = true;
      AddChanges(state, batch, name, other, nullptr);
    }
  if (batch.count == 0) return {};

  std::string text;
  if (batch.count > 1) {
    text.reserve(batch.lines.size() + 40);
    AppendLine(text, "[\"G\"," + std::to_string(batch.count) + "]");
    text += batch.lines;
    AppendLine(text, "[\"E\"," + std::to_string(batch.count) + "]");
  } else {
    text = std::move(batch.lines);
  }

  SaveResult result = AppendToJournal(state, text);
  if (!result) {
    engine::LogError("File Create Fail! \n" + result.error);
    for (const std::string& name : batch.tables)
      if (auto it = state.s_RecordCache.find(name); it != state.s_RecordCache.end())
        it->second.unsaved = it->second.fullRewrite = true;
    return result;
  }
  for (const std::string& name : batch.tables)
    if (auto it = state.s_RecordCache.find(name); it != state.s_RecordCache.end()) it->second.unsaved = false;
  for (auto& [name, op] : batch.ops) {
    auto it = state.journalOps.find(name);
    if (it == state.journalOps.end()) it = state.journalOps.emplace(name, std::vector<Op>{}).first;
    if (op.kind == 'C') it->second.clear();  // what came before is void
    it->second.push_back(std::move(op));
  }
  return result;
}

RecordManager::SaveResult RecordManager::SaveData(std::string_view tableName, const RecordTable& table) {
  CheckTableName(tableName);
  State& state = GetState();
  // A table never read is loaded first, so that a broken file is moved aside rather than overwritten.
  Cached& entry = Load(state, tableName);
  const std::string name(tableName);

  if (state.groupDepth > 0) {
    if (!state.groupRollback.contains(name)) state.groupRollback.emplace(name, entry);  // saved without a read
    if (!AddChanges(state, state.group, name, entry, &table)) {
      state.groupBlocked = true;
      return {false, "record file " + GetRecordPath(name) + " could not be read nor moved aside; not overwritten"};
    }
    return {};
  }

  Batch batch;
  if (!AddChanges(state, batch, name, entry, &table)) {
    entry.unsaved = true;
    SaveResult r{false, "record file " + GetRecordPath(name) + " could not be read nor moved aside; not overwritten"};
    engine::LogError("Record table \"" + name + "\" was not saved; the change is kept in memory: " + r.error);
    return r;
  }
  SaveResult result = WriteBatch(state, batch);
  if (!result) {
    engine::LogError("Record table \"" + name + "\" was not saved; the change is kept in memory: " + result.error);
    return result;
  }
  if (state.journal.size() > state.foldSize) {
    if (SaveResult folded = Fold(state); !folded) engine::LogError("Record journal not folded: " + folded.error);
  }
  return result;
}

// --- groups ---

namespace {

template <class State>
void RollBack(State& state) {
  for (auto& [name, before] : state.groupRollback) state.s_RecordCache.insert_or_assign(name, std::move(before));
  state.groupRollback.clear();
  state.group = {};
}

}  // namespace

RecordManager::Group::Group() {
  State& state = GetState();
  if (state.groupDepth++ == 0) {
    state.group = Batch{};
    state.groupDropped = state.groupBlocked = false;
    state.groupRollback.clear();
  }
}

RecordManager::Group::~Group() {
  if (!open_) return;
  State& state = GetState();
  state.groupDropped = true;
  if (--state.groupDepth == 0) RollBack(state);
}

RecordManager::SaveResult RecordManager::Group::Commit() {
  if (!open_) return {};
  open_ = false;
  State& state = GetState();
  if (--state.groupDepth > 0) return {};
  if (state.groupDropped) {
    RollBack(state);
    return {false, "an inner record group was dropped, and the whole group with it"};
  }
  Batch batch = std::move(state.group);
  state.group = Batch{};
  if (state.groupBlocked) {
    // Written only whole: keep every change in memory, to be written with a later save.
    for (auto& [name, before] : state.groupRollback)
      if (auto it = state.s_RecordCache.find(name); it != state.s_RecordCache.end())
        it->second.unsaved = it->second.fullRewrite = true;
    state.groupRollback.clear();
    SaveResult r{false, "a table of the group could not be read nor moved aside; the group was not saved"};
    engine::LogError("Record group was not saved; the changes are kept in memory: " + r.error);
    return r;
  }
  state.groupRollback.clear();
  SaveResult result = WriteBatch(state, batch);
  if (!result) {
    engine::LogError("Record group was not saved; the changes are kept in memory: " + result.error);
    return result;
  }
  if (state.journal.size() > state.foldSize) {
    if (SaveResult folded = Fold(state); !folded) engine::LogError("Record journal not folded: " + folded.error);
  }
  return result;
}

// --- fold and recovery ---

RecordManager::SaveResult RecordManager::FoldJournal() {
  State& state = GetState();
  return Fold(state);
}

RecordManager::SaveResult RecordManager::Fold(State& state) {
  if (state.groupDepth > 0) return {};
  engine::Storage& storage = engine::Current().storage();
  const std::filesystem::path folder = RecordFolder();

  std::vector<std::string> tables;
  for (const auto& [name, ops] : state.journalOps) tables.push_back(name);
  for (const auto& [name, entry] : state.s_RecordCache)
    if (entry.unsaved && !state.journalOps.contains(name)) tables.push_back(name);
  if (tables.empty()) {
    if (state.journal.isOpen() && state.journal.size() > 0) return storage.Truncate(state.journal, 0);
    return {};
  }

  // 1. Stage every table's new file beside it.
  const uint64_t fold = state.nextFold++;
  std::vector<std::string> staged;
  SaveResult result;
  for (const std::string& name : tables) {
    Cached& entry = Load(state, name);
    if (entry.blocked) {
      const std::string path = GetRecordPath(name);
      if (storage.Exists(path) && !MoveAside(path, name, "the unreadable file is still there")) {
        result = {false, "record file " + path + " could not be read nor moved aside; not overwritten"};
        continue;
      }
      entry.blocked = false;
    }
    std::string text;
    if (entry.unsaved || !entry.table.HasChanges()) {
      text = RecordTable::Serialize(entry.table);
    } else {
      // Changes made in place but not saved stay out: the file gets what was saved.
      RecordTable saved;
      if (auto file = storage.ReadText(GetRecordPath(name)); file && !file->empty())
        if (auto members = JsonTool::TryJson2Dictionary<SingleField>(*file))
          for (auto& [key, value] : *members) saved.Set(key, std::move(value));
      if (auto it = state.journalOps.find(name); it != state.journalOps.end())
        for (const Op& op : it->second) Apply(saved, op);
      text = RecordTable::Serialize(saved);
    }
    SaveResult w = FileTool::CreatFilePath(GetRecordPath(name));
    if (w) w = storage.WriteText(folder / StageName(name, fold), text);
    if (!w) {
      result = w;
      continue;
    }
    staged.push_back(name);
  }
  auto dropStages = [&] {
    for (const std::string& name : staged) storage.Delete(folder / StageName(name, fold));
  };
  if (staged.empty()) return result;

  // 2. The commit point: once this line is on disk, the staged files are the tables (a start finishes the
  // renames), and the journal's earlier lines for them are void.
  std::string body = "[\"F\"," + std::to_string(fold) + ",[";
  for (size_t i = 0; i < staged.size(); ++i) {
    if (i) body += ',';
    JsonTool::AppendQuoted(body, staged[i]);
  }
  body += "]]";
  std::string line;
  AppendLine(line, body);
  SaveResult committed = AppendToJournal(state, line);
  if (!committed) {
    dropStages();
    return committed;
  }

  // 3. The renames.
  bool allFolded = result.ok;
  for (const std::string& name : staged) {
    SaveResult renamed = storage.Rename(folder / StageName(name, fold), GetRecordPath(name));
    if (!renamed) {
      // Still in the journal for this run; the next start renames the staged file.
      allFolded = false;
      result = renamed;
      continue;
    }
    state.journalOps.erase(name);
    Cached& entry = state.s_RecordCache.find(name)->second;
    if (entry.unsaved || !entry.table.HasChanges()) {
      entry.table.MarkWritten(state.nextBase++);
      entry.unsaved = entry.fullRewrite = false;
    }
    // Stages of earlier folds of this table that could not be renamed are older than the file now.
    const std::string prefix = "." + name + ".json.fold-";
    for (const std::string& other : storage.List(folder))
      if (other.starts_with(prefix) && other != StageName(name, fold)) storage.Delete(folder / other);
  }

  // 4. Empty the journal once nothing in it is needed.
  if (allFolded && state.journalOps.empty()) {
    if (SaveResult cut = storage.Truncate(state.journal, 0); !cut) return cut;
  }
  return result;
}

void RecordManager::Recover(State& state) {
  engine::Storage& storage = engine::Current().storage();
  const std::filesystem::path folder = RecordFolder();
  const std::string journalPath = GetJournalPath();
  std::optional<std::string> text = storage.Exists(journalPath) ? storage.ReadText(journalPath) : std::nullopt;
  // The text ends at the first zero byte: the space after it is allocated ahead.
  if (text)
    if (const size_t end = text->find('\0'); end != std::string::npos) text->resize(end);
  JournalRead read = text ? ReadJournal(*text) : JournalRead{};
  state.nextFold = read.highestFold + 1;

  // Finish the renames of folds that had passed their commit point.
  std::set<std::string> folded, kept;
  for (const auto& [name, at] : read.lastFold) {
    const std::string stage = StageName(name, at.second);
    SaveResult renamed;
    if (storage.Exists(folder / stage)) renamed = storage.Rename(folder / stage, GetRecordPath(name));
    if (renamed) {
      folded.insert(name);
    } else {
      // Tried again at the next start; until then the journal's lines stand for it.
      kept.insert(stage);
      engine::LogError("Record journal: the folded file of \"" + name +
                       "\" could not be put in place: " + renamed.error);
    }
  }
  for (const std::string& name : storage.List(folder))
    if (name.starts_with(".") && name.find(".json.fold-") != std::string::npos && !kept.contains(name))
      storage.Delete(folder / name);

  for (size_t i = 0; i < read.ops.size(); ++i) {
    auto& [name, op] = read.ops[i];
    if (auto f = read.lastFold.find(name); f != read.lastFold.end() && folded.contains(name) && i < f->second.first)
      continue;  // in the table's file already
    auto& ops = state.journalOps[name];
    if (op.kind == 'C') ops.clear();
    ops.push_back(std::move(op));
  }

  if (!read.problems.empty()) {
    const std::string side = SideName(journalPath, ".bad-");
    const SaveResult copied = storage.Copy(journalPath, side);
    for (const std::string& p : read.problems) engine::LogError("Record journal: " + p);
    engine::LogError(copied ? "Record journal: every sound line was kept; a copy of the journal is at " + side
                            : "Record journal: every sound line was kept; the journal could not be copied aside: " +
                                  copied.error);
  }

  if (!text) return;
  if (SaveResult r = storage.OpenAppend(journalPath, state.journal); !r) {
    engine::LogError("Record journal cannot be opened: " + r.error);
    return;
  }
  // A torn last line (it was copied aside) is cut off, so that the next line does not continue it.
  if (!text->empty() && text->back() != '\n') {
    const size_t lastBreak = text->rfind('\n');
    const uint64_t keep = lastBreak == std::string::npos ? 0 : lastBreak + 1;
    state.journalNeedsNewline = !storage.Truncate(state.journal, keep);
  }
  if (SaveResult r = Fold(state); !r) engine::LogError("Record journal not folded at start: " + r.error);
}

// --- typed saves and reads ---

RecordManager::SaveResult RecordManager::SaveRecord(std::string_view tableName, std::string_view key,
                                                    std::string_view value) {
  RecordTable& table = GetData(tableName);
  table.SetRecord(key, value);
  return SaveData(tableName, table);
}

RecordManager::SaveResult RecordManager::SaveRecord(std::string_view tableName, std::string_view key,
                                                    const char* value) {
  return SaveRecord(tableName, key, std::string_view(value ? value : ""));
}

RecordManager::SaveResult RecordManager::SaveRecord(std::string_view tableName, std::string_view key, int value) {
  RecordTable& table = GetData(tableName);
  table.SetRecord(key, value);
  return SaveData(tableName, table);
}

RecordManager::SaveResult RecordManager::SaveRecord(std::string_view tableName, std::string_view key, bool value) {
  RecordTable& table = GetData(tableName);
  table.SetRecord(key, value);
  return SaveData(tableName, table);
}

RecordManager::SaveResult RecordManager::SaveRecord(std::string_view tableName, std::string_view key, float value) {
  RecordTable& table = GetData(tableName);
  table.SetRecord(key, value);
  return SaveData(tableName, table);
}

RecordManager::SaveResult RecordManager::RemoveRecord(std::string_view tableName, std::string_view key) {
  RecordTable& table = GetData(tableName);
  if (!table.Remove(key)) return {};
  return SaveData(tableName, table);
}

int RecordManager::GetIntRecord(std::string_view tableName, std::string_view key, int defaultValue) {
  return GetData(tableName).GetRecord(key, defaultValue);
}

float RecordManager::GetFloatRecord(std::string_view tableName, std::string_view key, float defaultValue) {
  return GetData(tableName).GetRecord(key, defaultValue);
}

bool RecordManager::GetBoolRecord(std::string_view tableName, std::string_view key, bool defaultValue) {
  return GetData(tableName).GetRecord(key, defaultValue);
}

std::string RecordManager::GetStringRecord(std::string_view tableName, std::string_view key,
                                           std::string_view defaultValue) {
  return GetData(tableName).GetRecord(key, defaultValue);
}

RecordManager::SaveResult RecordManager::CleanRecord(std::string_view tableName) {
  RecordTable& table = GetData(tableName);
  table.Clear();
  return SaveData(tableName, table);
}

bool RecordManager::CleanAllRecord() {
  State& state = GetState();
  state.journal.Close();
  const bool deleted = FileTool::DeleteDirectory(RecordFolder());
  state.s_RecordCache.clear();
  state.journalOps.clear();
  if (!deleted) engine::LogError("CleanAllRecord: some record files could not be deleted");
  return deleted;
}

void RecordManager::CleanCache() {
  auto& cache = GetState().s_RecordCache;
  std::erase_if(cache, [](const auto& item) { return !item.second.unsaved && !item.second.blocked; });
}

bool RecordManager::HasUnsavedChange(std::string_view tableName) {
  const auto& cache = GetState().s_RecordCache;
  auto it = cache.find(tableName);
  return it != cache.end() && it->second.unsaved;
}
