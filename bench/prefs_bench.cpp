// Write-through cost of the file store against a bare SQLite upsert with the same settings, and
// the cost of a cached read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeyCount = 1000;  // writes cycle over this many keys, as a settings screen would

// Owns a fresh directory for one benchmark run. Declare it before whatever opens files in it:
// locals are destroyed in reverse order, so a store declared later is gone before the directory is
// deleted.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs a writable buffer; path_
    // stays empty if it fails.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    // With an error code, remove_all reports a failed delete without throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<std::string> MakeKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeyCount; ++i) keys.push_back("settings.key" + std::to_string(i));
  return keys;
}

void BM_SqliteStoreSetInt(benchmark::State& state) {
  TempDir dir;
  auto store = engine::SqlitePreferenceStore::Open(dir.path() / "prefs.db");
  if (!store->IsPersistent()) state.SkipWithError("store is not on disk");
  const std::vector<std::string> keys = MakeKeys();
  int i = 0;
  for (auto _ : state) {
    // The first 1000 writes insert rows and later ones overwrite them with a new value: at i =
    // 1000, key 0 goes from 0 to 1000.
    store->SetInt(keys[i % kKeyCount], i);
    ++i;
  }
}
BENCHMARK(BM_SqliteStoreSetInt)->Repetitions(5)->ReportAggregatesOnly(true);

// The same table, pragmas and statement as the store, with nothing around it.
void BM_BareSqliteUpsert(benchmark::State& state) {
  TempDir dir;
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir.path() / "bare.db").c_str(), &db,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // In WAL mode, synchronous = NORMAL syncs at checkpoints and not at each commit, so most upserts
  // don't wait for the disk.
  const char* setup =
      "PRAGMA journal_mode = WAL;"
      "PRAGMA synchronous = NORMAL;"
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER,"
      " fval REAL, sval TEXT) WITHOUT ROWID;";
  if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
  }
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v3(db,
                     "INSERT INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
                     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, "
                     "fval = excluded.fval, sval = excluded.sval",
                     -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  const std::vector<std::string> keys = MakeKeys();
  int i = 0;
  for (auto _ : state) {
    const std::string& key = keys[i % kKeyCount];
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so keys must stay unchanged
    // while the statement uses it.
    sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert, 2, 0);
    sqlite3_bind_int64(upsert, 3, i);
    sqlite3_bind_double(upsert, 4, i);
    sqlite3_bind_null(upsert, 5);
    // No transaction is open around the loop, so each step commits by itself.
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    // A statement must be reset before its parameters can be bound again.
    sqlite3_reset(upsert);
    ++i;
  }
  // Finalized first, so that the close really releases the connection before the directory is
  // removed.
  sqlite3_finalize(upsert);
  sqlite3_close_v2(db);
}
BENCHMARK(BM_BareSqliteUpsert)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SqliteStoreGetIntCached(benchmark::State& state) {
  TempDir dir;
  auto store = engine::SqlitePreferenceStore::Open(dir.path() / "prefs.db");
  const std::vector<std::string> keys = MakeKeys();
  for (int i = 0; i < kKeyCount; ++i) store->SetInt(keys[i], i);
  // Picked outside the loop, so building the key string isn't timed; it is key 500, which holds
  // 500.
  const std::string& key = keys[kKeyCount / 2];
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(key));
}
BENCHMARK(BM_SqliteStoreGetIntCached)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
