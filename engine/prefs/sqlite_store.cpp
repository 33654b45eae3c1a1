#include "engine/prefs/sqlite_store.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kLogName = "SqlitePreferenceStore";

// Stored in the `kind` column.
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindText = 2 };

// ival holds an int, or a float's exact bits: SQLite keeps NaN as NULL and may store -0.0 as 0,
// so fval is only a copy for people reading the file.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  ival INTEGER,"
    "  fval REAL,"
    "  sval TEXT"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(SqlitePreferenceStore::kFormatVersion == 1, "update kCreateSchema");

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET "
    "kind = excluded.kind, ival = excluded.ival, fval = excluded.fval, sval = excluded.sval";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, kind, ival, sval FROM prefs";

// How long a write waits for another process of the game holding the file, in ms.
constexpr int kBusyTimeoutMs = 1000;

// Files that move aside together: SQLite pairs a database with its journal by name.
constexpr const char* kSiblingSuffixes[] = {"", "-wal", "-shm", "-journal"};

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Codes that say "not now" rather than "this file is bad": the file is left where it is.
bool IsTransient(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

}  // namespace

struct SqlitePreferenceStore::Connection {
  DbHandle db;
  Statement upsert;
  Statement remove;
  Statement begin;
  Statement commit;
  Statement rollback;
  Statement savepoint;
  Statement release;
  Statement rollbackToSavepoint;

  std::string Error() const { return sqlite3_errmsg(db.get()); }
  bool InTransaction() const { return sqlite3_get_autocommit(db.get()) == 0; }

  // Steps a cached statement once and resets it; SQLITE_DONE or SQLITE_ROW counts as success.
  static bool Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
};

// The result of one try at opening the file: a ready connection and its values, or why not.
struct SqlitePreferenceStore::Attempt {
  std::unique_ptr<Connection> connection;
  MemoryPreferenceStore values;
  bool transient = false;
  std::string reason;

  static Attempt Failed(int code, std::string reason) {
    Attempt attempt;
    attempt.transient = IsTransient(code);
    attempt.reason = std::move(reason);
    return attempt;
  }
};

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(
    const std::filesystem::path& file) {
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file));
  store->Connect();
  return store;
}

void SqlitePreferenceStore::Connect() {
  const std::string name = file_.string();
  if (file_.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
      Log::Error(kLogName, fmt::format("cannot create folder {} ({}); keeping preferences in "
                                       "memory only for this session",
                                       file_.parent_path().string(), ec.message()));
      return;
    }
  }
  const bool existed = Exists(file_);
  Attempt first = TryOpen();
  if (first.connection) {
    connection_ = std::move(first.connection);
    cache_ = std::move(first.values);
    return;
  }
  if (first.transient || !existed) {
    Log::Error(kLogName, fmt::format("cannot use store {} ({}); keeping preferences in memory "
                                     "only for this session",
                                     name, first.reason));
    return;
  }
  std::filesystem::path movedTo;
  std::string moveError;
  if (!MoveAside(movedTo, moveError)) {
    Log::Error(kLogName, fmt::format("store {} is unreadable ({}) and could not be moved aside "
                                     "({}); keeping preferences in memory only for this session",
                                     name, first.reason, moveError));
    return;
  }
  Attempt fresh = TryOpen();
  if (!fresh.connection) {
    Log::Error(kLogName,
               fmt::format("store {} is unreadable ({}); moved it to {}, but a fresh store could "
                           "not be made ({}); keeping preferences in memory only for this session",
                           name, first.reason, movedTo.string(), fresh.reason));
    return;
  }
  connection_ = std::move(fresh.connection);
  cache_ = std::move(fresh.values);
  Log::Error(kLogName, fmt::format("store {} is unreadable ({}); moved it to {} and started a "
                                   "fresh store",
                                   name, first.reason, movedTo.string()));
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::TryOpen() const {
  auto connection = std::make_unique<Connection>();
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(file_.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  connection->db.reset(raw);
  if (rc != SQLITE_OK) {
    return Attempt::Failed(rc, raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  }
  sqlite3* db = raw;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Until the file has passed every check, closing must not write into it: a bad file is moved
  // aside with exactly the bytes it had.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  auto failed = [db](std::string_view what) {
    const int code = sqlite3_extended_errcode(db);
    return Attempt::Failed(code, fmt::format("{}{}", what, sqlite3_errmsg(db)));
  };
  auto prepare = [db](const char* sql, Statement& out) {
    sqlite3_stmt* statement = nullptr;
    const int result =
        sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    out.reset(statement);
    return result == SQLITE_OK;
  };
  // Runs a one-row query; returns the row's first column as text, or nullopt on error.
  auto queryText = [&](const char* sql) -> std::optional<std::string> {
    Statement statement;
    if (!prepare(sql, statement)) return std::nullopt;
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) return std::string(ColumnText(statement.get(), 0));
    if (rc == SQLITE_DONE) return std::string();
    return std::nullopt;
  };

  if (sqlite3_db_readonly(db, "main") == 1) {
    return Attempt::Failed(SQLITE_READONLY, "the file is read-only");
  }
  const std::optional<std::string> check = queryText("PRAGMA quick_check");
  if (!check) return failed("");
  if (*check != "ok") return Attempt::Failed(SQLITE_CORRUPT, "integrity check: " + *check);

  // Durability: in WAL mode a commit returns once its frames are handed to the kernel with
  // write(), so a killed or crashing process loses no acknowledged write; synchronous=NORMAL only
  // fsyncs at checkpoints. That is the cheapest setting that survives a process kill, and the file
  // stays consistent on power loss (losing at most the last commits). FULL would add an fsync,
  // milliseconds, to every write.
  const std::optional<std::string> journal = queryText("PRAGMA journal_mode = WAL");
  if (!journal) return failed("cannot enter WAL mode: ");
  if (*journal != "wal") {
    Log::Warning(kLogName, fmt::format("store {} runs in journal mode '{}' instead of WAL",
                                       file_.string(), *journal));
  }
  if (sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return failed("");
  }

  const std::optional<std::string> version = queryText("PRAGMA user_version");
  if (!version) return failed("");
  if (*version == "0") {
    const std::optional<std::string> tables = queryText("SELECT count(*) FROM sqlite_master");
    if (!tables) return failed("");
    if (*tables != "0") {
      return Attempt::Failed(SQLITE_CORRUPT, "holds tables but no preference format version");
    }
    if (sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      Attempt attempt = failed("cannot create the table: ");
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return attempt;
    }
  } else if (*version != std::to_string(kFormatVersion)) {
    return Attempt::Failed(SQLITE_CORRUPT,
                           fmt::format("format version {}, expected {}", *version, kFormatVersion));
  }

  Connection& c = *connection;
  if (!prepare(kUpsert, c.upsert) || !prepare(kDelete, c.remove) ||
      !prepare("BEGIN IMMEDIATE", c.begin) || !prepare("COMMIT", c.commit) ||
      !prepare("ROLLBACK", c.rollback) || !prepare("SAVEPOINT nested", c.savepoint) ||
      !prepare("RELEASE nested", c.release) ||
      !prepare("ROLLBACK TO nested", c.rollbackToSavepoint)) {
    return failed("unexpected table layout: ");
  }

  Attempt attempt;
  Statement select;
  if (!prepare(kSelectAll, select)) return failed("unexpected table layout: ");
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const std::string_view key = ColumnText(select.get(), 0);
    const sqlite3_int64 ival = sqlite3_column_int64(select.get(), 2);
    switch (sqlite3_column_int(select.get(), 1)) {
      case kKindInt:
        attempt.values.SetInt(key, static_cast<int>(ival));
        break;
      case kKindFloat:
        attempt.values.SetFloat(key, std::bit_cast<float>(static_cast<std::uint32_t>(ival)));
        break;
      case kKindText:
        attempt.values.SetString(key, ColumnText(select.get(), 3));
        break;
      default:
        return Attempt::Failed(SQLITE_CORRUPT, fmt::format("key '{}' has an unknown kind", key));
    }
  }
  if (rc != SQLITE_DONE) return failed("");
  select.reset();

  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  attempt.connection = std::move(connection);
  return attempt;
}

bool SqlitePreferenceStore::MoveAside(std::filesystem::path& movedTo, std::string& error) const {
  // The first free counter for which no file of the set exists, so nothing is overwritten.
  for (int counter = 1;; ++counter) {
    const std::filesystem::path target = WithSuffix(file_, fmt::format(".corrupt-{}", counter));
    bool taken = false;
    for (const char* suffix : kSiblingSuffixes) taken = taken || Exists(WithSuffix(target, suffix));
    if (taken) continue;
    for (const char* suffix : kSiblingSuffixes) {
      const std::filesystem::path from = WithSuffix(file_, suffix);
      if (!Exists(from)) continue;
      std::error_code ec;
      std::filesystem::rename(from, WithSuffix(target, suffix), ec);
      if (ec) {
        error = fmt::format("cannot rename {}: {}", from.string(), ec.message());
        return false;
      }
    }
    movedTo = target;
    return true;
  }
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const { return cache_.HasKey(key); }

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return cache_.GetInt(key, defaultValue);
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return cache_.GetFloat(key, defaultValue);
}

std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  return cache_.GetString(key, defaultValue);
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
  cache_.SetInt(key, value);
  Persist(key, kKindInt, value, static_cast<double>(value), std::nullopt);
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
  cache_.SetFloat(key, value);
  Persist(key, kKindFloat, std::bit_cast<std::uint32_t>(value), static_cast<double>(value),
          std::nullopt);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  cache_.SetString(key, value);
  Persist(key, kKindText, 0, std::nullopt, value);
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  cache_.DeleteKey(key);
  if (!connection_) return;
  NoteWrite(key);
  sqlite3_stmt* statement = connection_->remove.get();
  sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (!Connection::Run(statement)) {
    Log::Error(kLogName, fmt::format("could not delete key '{}' from {} ({}); it stays in the file",
                                     key, file_.string(), connection_->Error()));
  }
}

void SqlitePreferenceStore::Persist(std::string_view key, int kind, std::int64_t ival,
                                    std::optional<double> fval,
                                    std::optional<std::string_view> sval) {
  if (!connection_) return;
  NoteWrite(key);
  sqlite3_stmt* statement = connection_->upsert.get();
  // SQLITE_STATIC: the bound bytes outlive the step below, and the next call rebinds them.
  sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(statement, 2, kind);
  sqlite3_bind_int64(statement, 3, ival);
  if (fval) {
    sqlite3_bind_double(statement, 4, *fval);
  } else {
    sqlite3_bind_null(statement, 4);
  }
  if (sval) {
    sqlite3_bind_text64(statement, 5, sval->data(), sval->size(), SQLITE_STATIC, SQLITE_UTF8);
  } else {
    sqlite3_bind_null(statement, 5);
  }
  if (!Connection::Run(statement)) {
    Log::Error(kLogName, fmt::format("could not save key '{}' to {} ({}); the new value is kept "
                                     "for this session only",
                                     key, file_.string(), connection_->Error()));
  }
}

void SqlitePreferenceStore::NoteWrite(std::string_view key) {
  if (transactionDepth_ > 0) transactionKeys_.emplace_back(key);
}

void SqlitePreferenceStore::Atomically(const std::function<void()>& writes) {
  cache_.Atomically([&] {
    if (!connection_) {
      writes();
      return;
    }
    Connection& c = *connection_;
    const bool outermost = transactionDepth_ == 0;
    const bool began = Connection::Run(outermost ? c.begin.get() : c.savepoint.get());
    if (!began) {
      Log::Error(kLogName, fmt::format("cannot start a transaction on {} ({}); its writes are "
                                       "committed one by one",
                                       file_.string(), c.Error()));
    }
    ++transactionDepth_;
    try {
      writes();
    } catch (...) {
      --transactionDepth_;
      // SQLite may already have ended the transaction itself after an I/O error.
      if (began && c.InTransaction()) {
        if (outermost) {
          Connection::Run(c.rollback.get());
        } else {
          Connection::Run(c.rollbackToSavepoint.get());
          Connection::Run(c.release.get());
        }
      }
      if (outermost) transactionKeys_.clear();
      throw;
    }
    --transactionDepth_;
    if (began && c.InTransaction()) {
      if (!Connection::Run(outermost ? c.commit.get() : c.release.get())) {
        Log::Error(kLogName,
                   fmt::format("could not commit {} writes to {} ({}), first key '{}'; the new "
                               "values are kept for this session only",
                               transactionKeys_.size(), file_.string(), c.Error(),
                               transactionKeys_.empty() ? "" : transactionKeys_.front()));
        if (outermost && c.InTransaction()) Connection::Run(c.rollback.get());
      }
    }
    if (outermost) transactionKeys_.clear();
  });
}

}  // namespace engine
