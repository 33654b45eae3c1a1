// The progress store's reading of a file it made: rows of any kind, any integer, any bytes, as a
// damaged or hand-edited file has them. Opening never crashes, and an int or a text row whose
// value fits reads back as stored.

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_store.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "preference_store_fuzzer: %s: %s\n", what, detail.c_str());
  std::abort();
}

namespace fs = std::filesystem;

struct Scratch {
  fs::path dir;
  fs::path file;
  std::string empty;  // the bytes of a store the program made and closed, with no rows
};

const Scratch& TheScratch() {
  static const Scratch scratch = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    Scratch s;
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    s.dir = base / ("stripeveld-prefs-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(s.dir);
    fs::create_directories(s.dir);
    s.file = s.dir / "prefs.db";
    engine::SqlitePreferenceStore::Open(s.file).reset();
    std::ifstream in(s.file, std::ios::binary);
    s.empty.assign(std::istreambuf_iterator<char>(in), {});
    if (s.empty.empty()) Fail("no empty store to start from", s.file.string());
    return s;
  }();
  return scratch;
}

struct Row {
  std::string key;
  int kind = 0;
  int64_t ival = 0;
  std::string sval;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Scratch& scratch = TheScratch();
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(scratch.dir, ignored)) {
    fs::remove(entry.path(), ignored);
  }
  {
    std::ofstream out(scratch.file, std::ios::binary | std::ios::trunc);
    out.write(scratch.empty.data(), static_cast<std::streamsize>(scratch.empty.size()));
  }

  FuzzedDataProvider in(data, size);
  std::vector<Row> rows;   // the rows written whole, latest per key
  bool knownKinds = true;  // every row is of a kind the store writes
  sqlite3* db = nullptr;
  if (sqlite3_open(scratch.file.c_str(), &db) != SQLITE_OK) Fail("cannot open", sqlite3_errmsg(db));
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT OR REPLACE INTO prefs(key, kind, ival, fval, sval) "
                     "VALUES(?1, ?2, ?3, ?4, ?5)",
                     -1, &insert, nullptr);
  while (in.remaining_bytes() > 0 && rows.size() < 64) {
    Row row;
    row.key = in.ConsumeRandomLengthString(32);
    // Mostly the three kinds the store writes, sometimes anything.
    row.kind = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 2) : in.ConsumeIntegral<int>();
    row.ival = in.ConsumeIntegral<int64_t>();
    row.sval = in.ConsumeRandomLengthString(64);
    const int shape = in.ConsumeIntegralInRange(0, 3);  // how the value columns are filled
    sqlite3_bind_text(insert, 1, row.key.data(), static_cast<int>(row.key.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, row.kind);
    if (shape == 1) {
      sqlite3_bind_null(insert, 3);
    } else if (shape == 2) {
      sqlite3_bind_text(insert, 3, row.sval.data(), static_cast<int>(row.sval.size()),
                        SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_int64(insert, 3, row.ival);
    }
    sqlite3_bind_double(insert, 4, in.ConsumeFloatingPoint<double>());
    if (shape == 3) {
      sqlite3_bind_null(insert, 5);
    } else {
      sqlite3_bind_text(insert, 5, row.sval.data(), static_cast<int>(row.sval.size()),
                        SQLITE_TRANSIENT);
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
    knownKinds = knownKinds && row.kind >= 0 && row.kind <= 2;
    std::erase_if(rows, [&](const Row& r) { return r.key == row.key; });
    if (shape == 0) rows.push_back(row);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);

  const auto store = engine::SqlitePreferenceStore::Open(scratch.file);
  for (const Row& row : rows) {
    (void)store->HasKey(row.key);
    const int i = store->GetInt(row.key, 0);
    (void)store->GetFloat(row.key, 0.f);
    const std::string s = store->GetString(row.key, "");
    if (!knownKinds) continue;
    if (row.kind == 0 && row.ival >= INT_MIN && row.ival <= INT_MAX && i != row.ival) {
      Fail("an int read back otherwise", row.key);
    }
    if (row.kind == 2 && s != row.sval) Fail("a text read back otherwise", row.key);
  }
  return 0;
}
