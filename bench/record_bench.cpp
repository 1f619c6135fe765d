// A save and a read of a 300-key "UserData" table through the record store, side by side with SQLite doing a
// single-row upsert and a single-row read at the same durability (WAL, synchronous=FULL: each commit is
// fsync'ed, as each record save is). Also the cost the cache spares: reading a table back by parsing its file
// after every save, against keeping the table as written.
//
// The files go to $MATCH3_BENCH_DIR, else the system's temporary folder; put it on the disk of interest.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "game/framework/records/RecordManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 300;

fs::path BenchDir(const char* name) {
  const char* env = std::getenv("MATCH3_BENCH_DIR");
  fs::path dir = (env && *env ? fs::path(env) : fs::temp_directory_path()) /
                 ("match3-record-bench-" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Key(int i) { return "UserKey_" + std::to_string(i); }

// A table shaped like the player's: counts, flags, volumes, per-day keys and a few texts.
RecordTable MakeUserData() {
  RecordTable t;
  for (int i = 0; i < kKeys; ++i) {
    switch (i % 4) {
      case 0:
        t.SetRecord(Key(i), i * 37);
        break;
      case 1:
        t.SetRecord(Key(i), i % 3 == 0);
        break;
      case 2:
        t.SetRecord(Key(i), 0.25f * static_cast<float>(i));
        break;
      default:
        t.SetRecord(Key(i), "text value " + std::to_string(i));
    }
  }
  return t;
}

struct RecordStore {
  explicit RecordStore(const char* name) {
    engine::EngineOptions o;
    o.persistentDataPath = BenchDir(name).string();
    o.manualWallClock = true;
    eng = std::make_unique<engine::Engine>(o);
    eng->logger().SetEnabled(false);
    if (!RecordManager::SaveData("UserData", MakeUserData())) throw std::runtime_error("cannot write UserData");
  }
  std::unique_ptr<engine::Engine> eng;
};

// Save of one key: the table stays cached, so only the serialisation and the durable write are paid.
void BM_RecordSave(benchmark::State& state) {
  RecordStore store("save");
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(RecordManager::SaveRecord("UserData", Key(150), ++n).ok);
}

// The same save when the table left the cache after the previous save: each save parses the file first.
void BM_RecordSaveReparsing(benchmark::State& state) {
  RecordStore store("save-reparse");
  int n = 0;
  for (auto _ : state) {
    RecordManager::CleanCache();
    benchmark::DoNotOptimize(RecordManager::SaveRecord("UserData", Key(150), ++n).ok);
  }
}

// A read of one key from the cached table.
void BM_RecordReadCached(benchmark::State& state) {
  RecordStore store("read");
  for (auto _ : state) benchmark::DoNotOptimize(RecordManager::GetIntRecord("UserData", Key(148), 0));
}

// The first read after a save when the table is not kept: read the file and parse 300 values.
void BM_RecordReadFromFile(benchmark::State& state) {
  RecordStore store("read-file");
  for (auto _ : state) {
    RecordManager::CleanCache();
    benchmark::DoNotOptimize(RecordManager::GetIntRecord("UserData", Key(148), 0));
  }
}

void BM_RecordSerializeOnly(benchmark::State& state) {
  const RecordTable t = MakeUserData();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = RecordTable::Serialize(t);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_RecordParseOnly(benchmark::State& state) {
  const std::string text = RecordTable::Serialize(MakeUserData());
  for (auto _ : state) benchmark::DoNotOptimize(RecordTable::Analysis(text).size());
}

// --- SQLite ---

struct Sqlite {
  explicit Sqlite(const char* name) {
    const std::string path = (BenchDir(name) / "records.db").string();
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open SQLite database");
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec(
        "CREATE TABLE IF NOT EXISTS record (tbl TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, "
        "PRIMARY KEY (tbl, key)) WITHOUT ROWID");
    Prepare(
        "INSERT INTO record (tbl, key, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (tbl, key) DO UPDATE SET value = excluded.value",
        &upsert);
    Prepare("SELECT value FROM record WHERE tbl = ?1 AND key = ?2", &select);
    Exec("BEGIN");
    const RecordTable t = MakeUserData();
    for (const auto& [key, field] : t) Upsert(key, field.ToJson());
    Exec("COMMIT");
  }
  ~Sqlite() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(select);
    sqlite3_close(db);
  }
  void Exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  void Prepare(const char* sql, sqlite3_stmt** st) {
    if (sqlite3_prepare_v2(db, sql, -1, st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  void Upsert(const std::string& key, const std::string& value) {
    sqlite3_bind_text(upsert, 1, "UserData", -1, SQLITE_STATIC);
    sqlite3_bind_text(upsert, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 3, value.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(upsert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(upsert);
  }
  int Read(const std::string& key) {
    sqlite3_bind_text(select, 1, "UserData", -1, SQLITE_STATIC);
    sqlite3_bind_text(select, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    int out = 0;
    if (sqlite3_step(select) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      if (auto f = SingleField::FromJsonText(text ? text : "")) out = f->GetInt();
    }
    sqlite3_reset(select);
    return out;
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* select = nullptr;
};

// One autocommitted upsert: a durable commit per change, as a record save.
void BM_SqliteUpsert(benchmark::State& state) {
  Sqlite s("sqlite-upsert");
  const std::string key = Key(150);
  int n = 0;
  for (auto _ : state) s.Upsert(key, SingleField(++n).ToJson());
}

void BM_SqliteRead(benchmark::State& state) {
  Sqlite s("sqlite-read");
  const std::string key = Key(148);
  for (auto _ : state) benchmark::DoNotOptimize(s.Read(key));
}

BENCHMARK(BM_RecordSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordSaveReparsing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteUpsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordReadCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordReadFromFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordSerializeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
