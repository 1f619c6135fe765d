// The record store against what a user would pick instead: SQLite in WAL mode with synchronous=FULL, where
// every commit is fsync'ed as every record save is made durable before it returns.
//
//   BM_SaveVsSqlite      one key saved in a 300-key "UserData", and one SQLite single-row upsert, interleaved in
//                        each round; the counters give both medians and their ratio (record / SQLite).
//   BM_WinBurst          the five saves a level win makes in the win window's opening frame (and, Grouped,
//                        the same five as one group).
//   BM_TableRead/N       a table of N keys read from its file (the first read after start-up); per_key is the
//                        time per key.
//
// The files go to the folder of --record_dir=PATH, else $MATCH3_BENCH_DIR, else the build folder. A
// memory-backed folder (tmpfs), where fsync costs nothing, is refused.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/framework/records/RecordManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeys = 300;
constexpr long kTmpfsMagic = 0x01021994;

fs::path& BaseDir() {
  static fs::path dir;
  return dir;
}

fs::path BenchDir(const std::string& name) {
  fs::path dir = BaseDir() / ("match3-record-bench-" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string Key(int i) { return "UserKey_" + std::to_string(i); }

// A table shaped like the player's: counts, flags, volumes, per-day keys and a few texts.
RecordTable MakeTable(int keys) {
  RecordTable t;
  for (int i = 0; i < keys; ++i) {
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
  explicit RecordStore(const std::string& name, int keys = kKeys) {
    engine::EngineOptions o;
    o.persistentDataPath = BenchDir(name).string();
    o.manualWallClock = true;
    eng = std::make_unique<engine::Engine>(o);
    eng->logger().SetEnabled(false);
    if (!RecordManager::SaveData("UserData", MakeTable(keys))) throw std::runtime_error("cannot write UserData");
    // The table at rest in its file, as after a start.
    if (!RecordManager::FoldJournal()) throw std::runtime_error("cannot fold the journal");
  }
  std::unique_ptr<engine::Engine> eng;
};

struct Sqlite {
  explicit Sqlite(const std::string& name) {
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
    Exec("BEGIN");
    const RecordTable t = MakeTable(kKeys);
    for (const auto& [key, field] : t) Upsert(key, field.ToJson());
    Exec("COMMIT");
  }
  ~Sqlite() {
    sqlite3_finalize(upsert);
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
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double MicrosSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Each round makes one record save and one SQLite upsert, in alternating order so that neither side always
// follows the other's sync. The reported time is the record save's.
void BM_SaveVsSqlite(benchmark::State& state) {
  RecordStore store("save");
  Sqlite sqlite("sqlite");
  const std::string key = Key(150);
  std::vector<double> record, sql;
  int n = 0;
  for (auto _ : state) {
    ++n;
    const std::string value = SingleField(n).ToJson();
    auto saveRecord = [&] {
      const auto start = std::chrono::steady_clock::now();
      if (!RecordManager::SaveRecord("UserData", key, n)) state.SkipWithError("record save failed");
      record.push_back(MicrosSince(start));
    };
    auto saveSql = [&] {
      const auto start = std::chrono::steady_clock::now();
      sqlite.Upsert(key, value);
      sql.push_back(MicrosSince(start));
    };
    if (n % 2) {
      saveRecord();
      saveSql();
    } else {
      saveSql();
      saveRecord();
    }
    state.SetIterationTime(record.back() / 1e6);
  }
  const double r = Median(record), s = Median(sql);
  state.counters["record_us"] = r;
  state.counters["sqlite_us"] = s;
  state.counters["ratio"] = s > 0 ? r / s : 0;
}

// A level win's opening frame: the level reached, the coins, the day's win count, the stars of the level and
// the streak, in three tables.
void BM_WinBurst(benchmark::State& state) {
  RecordStore store("burst");
  RecordManager::SaveData("GameWinNum", MakeTable(40));
  RecordManager::SaveData("NoADS", MakeTable(20));
  int n = 0;
  for (auto _ : state) {
    ++n;
    RecordManager::SaveRecord("UserData", "UserLevel", n);
    RecordManager::SaveRecord("UserData", "UserGold", n * 10);
    RecordManager::SaveRecord("GameWinNum", "Win_12_26", n);
    RecordManager::SaveRecord("UserData", "Level_" + std::to_string(n % 50) + "_Star", 3);
    RecordManager::SaveRecord("NoADS", "NowWinningStreak", n);
  }
}

// The same five saves as one group: one sync.
void BM_WinBurstGrouped(benchmark::State& state) {
  RecordStore store("burst-grouped");
  RecordManager::SaveData("GameWinNum", MakeTable(40));
  RecordManager::SaveData("NoADS", MakeTable(20));
  int n = 0;
  for (auto _ : state) {
    ++n;
    RecordManager::Group group;
    RecordManager::SaveRecord("UserData", "UserLevel", n);
    RecordManager::SaveRecord("UserData", "UserGold", n * 10);
    RecordManager::SaveRecord("GameWinNum", "Win_12_26", n);
    RecordManager::SaveRecord("UserData", "Level_" + std::to_string(n % 50) + "_Star", 3);
    RecordManager::SaveRecord("NoADS", "NowWinningStreak", n);
    group.Commit();
  }
}

// The first read of a table after start-up: its file read and parsed.
void BM_TableRead(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  RecordStore store("read-" + std::to_string(keys), keys);
  for (auto _ : state) {
    RecordManager::CleanCache();
    benchmark::DoNotOptimize(RecordManager::GetData("UserData").size());
  }
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(keys), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SaveVsSqlite)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WinBurst)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WinBurstGrouped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableRead)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

bool IsMemoryBacked(const fs::path& dir) {
  struct statfs s {};
  return ::statfs(dir.c_str(), &s) == 0 && static_cast<long>(s.f_type) == kTmpfsMagic;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir = MATCH3_BENCH_BUILD_DIR;
  if (const char* env = std::getenv("MATCH3_BENCH_DIR"); env && *env) dir = env;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    constexpr std::string_view kOption = "--record_dir=";
    if (std::string_view(argv[i]).starts_with(kOption))
      dir = std::string_view(argv[i]).substr(kOption.size());
    else
      rest.push_back(argv[i]);
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "record_bench: --record_dir: %s is not a folder\n", dir.c_str());
    return 2;
  }
  if (IsMemoryBacked(dir)) {
    std::fprintf(stderr, "record_bench: --record_dir: %s is memory-backed (fsync is free there); give a disk folder\n",
                 dir.c_str());
    return 2;
  }
  BaseDir() = dir;
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(dir / ("match3-record-bench-" + std::to_string(::getpid())), ec);
  return 0;
}
