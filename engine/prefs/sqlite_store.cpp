#include "engine/prefs/sqlite_store.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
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
constexpr const char* kSelectAll = "SELECT key, kind, ival, fval, sval FROM prefs";

// How long a write waits for another process holding the file, in ms.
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

// The only answers that mean "this file is damaged": the file is then moved aside. Anything else
// (full, I/O, read-only, busy...) says nothing about the bytes in it.
bool MeansDamaged(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What a person can act on, for the one line that says why nothing is saved.
std::string Reason(int code, int systemErrno, std::string_view message) {
  if (systemErrno == ENOSPC || (code & 0xff) == SQLITE_FULL) return "disk full";
  if (systemErrno == EFBIG) return "the file size limit is reached";
  if (systemErrno == EROFS) return "the file system is read-only";
  if (systemErrno == EACCES || systemErrno == EPERM) return "permission denied";
  switch (code & 0xff) {
    case SQLITE_READONLY:
      return "the file is read-only";
    case SQLITE_IOERR:
      return systemErrno != 0 ? fmt::format("I/O error ({})", std::strerror(systemErrno))
                              : std::string("I/O error");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "another program holds the file";
    default:
      return std::string(message);
  }
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// A path as the path part of a file: URI, every byte but the unreserved ones and "/" escaped.
std::string UriPath(std::string_view path) {
  std::string uri;
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += c;
    } else {
      uri += fmt::format("%{:02X}", u);
    }
  }
  return uri;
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

// An advisory lock (flock) on FILE.lock, which holds the holder's process id for the message of
// the next one. The kernel drops the lock when its process ends, however it ends: a lock file
// left by a dead process is simply taken.
class SqlitePreferenceStore::FileLock {
 public:
  enum class Outcome { kHeld, kTaken, kUnavailable };

  static std::unique_ptr<FileLock> Acquire(const std::filesystem::path& path, Outcome& outcome,
                                           std::string& holder) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      outcome = Outcome::kUnavailable;  // e.g. a read-only folder: the store's open decides
      return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      outcome = errno == EWOULDBLOCK ? Outcome::kTaken : Outcome::kUnavailable;
      if (outcome == Outcome::kTaken) holder = ReadHolder(fd);
      ::close(fd);
      return nullptr;
    }
    // Without the note a second copy names no process; the lock holds all the same.
    const std::string pid = std::to_string(getpid()) + "\n";
    [[maybe_unused]] const bool noted =
        ftruncate(fd, 0) == 0 &&
        pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    outcome = Outcome::kHeld;
    return std::unique_ptr<FileLock>(new FileLock(fd));
  }

  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int fd) : fd_(fd) {}

  // The holder's process id as written, or "" when the note is missing or not a number.
  static std::string ReadHolder(int fd) {
    char buffer[32] = {};
    const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    std::string text(buffer, static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    const bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
    return digits ? text : std::string();
  }

  int fd_;
};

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

// The result of one try at opening the file: its values (and, opened for writing, a ready
// connection), or why not.
struct SqlitePreferenceStore::Attempt {
  bool ok = false;
  std::unique_ptr<Connection> connection;
  MemoryPreferenceStore values;
  // Lines about single values (clamped, unknown), logged only for the attempt that is kept.
  std::vector<std::string> notes;
  bool damaged = false;
  std::string reason;

  static Attempt Failed(int code, int systemErrno, std::string_view message) {
    Attempt attempt;
    attempt.damaged = MeansDamaged(code);
    attempt.reason = attempt.damaged ? std::string(message) : Reason(code, systemErrno, message);
    return attempt;
  }
  // A valid database that is not one this store can use: left alone.
  static Attempt Unusable(std::string reason) {
    Attempt attempt;
    attempt.reason = std::move(reason);
    return attempt;
  }
  static Attempt Damaged(std::string reason) {
    Attempt attempt;
    attempt.damaged = true;
    attempt.reason = std::move(reason);
    return attempt;
  }
};

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file, SqliteStoreOptions options)
    : file_(std::move(file)), options_(std::move(options)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(
    const std::filesystem::path& file) {
  return Open(file, SqliteStoreOptions{});
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(
    const std::filesystem::path& file, SqliteStoreOptions options) {
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, std::move(options)));
  store->Connect();
  return store;
}

std::filesystem::path SqlitePreferenceStore::LockFileFor(const std::filesystem::path& file) {
  return WithSuffix(file, ".lock");
}

int SqlitePreferenceStore::Fault(SqliteStoreStep step) const {
  return options_.fault ? options_.fault(step) : SQLITE_OK;
}

void SqlitePreferenceStore::Connect() {
  const std::string name = file_.string();
  if (file_.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
      KeepWithoutSaving(
          fmt::format("cannot create folder {} ({})", file_.parent_path().string(), ec.message()));
      return;
    }
  }
  std::error_code ec;
  if (std::filesystem::is_directory(file_, ec)) {
    KeepWithoutSaving(fmt::format("{} is a folder, not a file", name));
    return;
  }

  FileLock::Outcome outcome = FileLock::Outcome::kUnavailable;
  std::string holder;
  lock_ = FileLock::Acquire(LockFileFor(file_), outcome, holder);
  if (outcome == FileLock::Outcome::kTaken) {
    Attempt reading = ReadValues();
    if (reading.ok) cache_ = std::move(reading.values);
    KeepWithoutSaving(
        holder.empty()
            ? std::string("another copy of the program has it open")
            : fmt::format("another copy of the program (process {}) has it open", holder));
    return;
  }

  const bool existed = Exists(file_);
  Attempt first = TryOpen(true, false);
  if (first.ok) {
    connection_ = std::move(first.connection);
    cache_ = std::move(first.values);
    for (const std::string& note : first.notes) Log::Warning(kLogName, note);
    return;
  }
  if (!first.damaged || !existed) {
    if (existed) {
      Attempt reading = ReadValues();
      if (reading.ok) {
        cache_ = std::move(reading.values);
        for (const std::string& note : reading.notes) Log::Warning(kLogName, note);
      }
    }
    KeepWithoutSaving(first.reason);
    return;
  }
  std::filesystem::path movedTo;
  std::string moveError;
  if (!MoveAside(movedTo, moveError)) {
    KeepWithoutSaving(fmt::format("{} is damaged ({}) and could not be moved aside ({})", name,
                                  first.reason, moveError));
    return;
  }
  Attempt fresh = TryOpen(true, false);
  if (!fresh.ok) {
    Log::Error(kLogName, fmt::format("store {} is damaged ({}); moved it to {}", name, first.reason,
                                     movedTo.string()));
    KeepWithoutSaving(fmt::format("a fresh store could not be made ({})", fresh.reason));
    return;
  }
  connection_ = std::move(fresh.connection);
  cache_ = std::move(fresh.values);
  Log::Error(kLogName, fmt::format("store {} is damaged ({}); moved it to {} and started a "
                                   "fresh store",
                                   name, first.reason, movedTo.string()));
}

void SqlitePreferenceStore::KeepWithoutSaving(const std::string& reason) {
  connection_.reset();
  lock_.reset();
  saveProblem_ = reason;
  Log::Error(kLogName, fmt::format("progress cannot be saved: {}. {} is left as it is; this run "
                                   "plays with what it could read and keeps changes in memory "
                                   "only; the next start tries again",
                                   reason, file_.string()));
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::ReadValues() {
  Attempt reading = TryOpen(false, false);
  if (reading.ok) return reading;
  // A reader still needs the shared-memory index beside the file, which a full disk, a quota or a
  // read-only folder may refuse. Without a log of recent writes the file alone holds every value,
  // and it can be read as a file nothing else changes.
  std::error_code ec;
  const std::filesystem::path log = WithSuffix(file_, "-wal");
  if (Exists(log) && std::filesystem::file_size(log, ec) > 0) return reading;
  return TryOpen(false, true);
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::TryOpen(bool forWriting, bool immutable) {
  if (!forWriting && !Exists(file_)) {
    Attempt empty;
    empty.ok = true;
    return empty;
  }
  auto connection = std::make_unique<Connection>();
  sqlite3* raw = nullptr;
  int flags = (forWriting && !options_.readOnly ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                                                : SQLITE_OPEN_READONLY) |
              SQLITE_OPEN_NOMUTEX;
  std::string name = file_.string();
  if (immutable) {
    flags |= SQLITE_OPEN_URI;
    name = "file:" + UriPath(name) + "?immutable=1";
  }
  int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  connection->db.reset(raw);
  if (rc != SQLITE_OK) {
    return Attempt::Failed(rc, raw != nullptr ? sqlite3_system_errno(raw) : 0,
                           raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  }
  sqlite3* db = raw;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // Until the file has passed every check, closing must not write into it: a bad file is moved
  // aside with exactly the bytes it had.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  auto failed = [db](std::string_view what) {
    return Attempt::Failed(sqlite3_extended_errcode(db), sqlite3_system_errno(db),
                           fmt::format("{}{}", what, sqlite3_errmsg(db)));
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

  if (forWriting) {
    if (const int code = Fault(SqliteStoreStep::kOpen); code != SQLITE_OK) {
      return Attempt::Failed(code, 0, sqlite3_errstr(code));
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
      return Attempt::Failed(SQLITE_READONLY, 0, "the file is read-only");
    }
  }
  const std::optional<std::string> check = queryText("PRAGMA quick_check");
  if (!check) return failed("");
  if (*check != "ok") return Attempt::Damaged("integrity check: " + *check);

  // A file with nothing in it yet (just made, or made empty) holds no value a crash could lose:
  // its first steps, entering WAL mode and making the table, skip their fsyncs, half a dozen of
  // them and most of a first start's store opening. Were the machine to lose power before the
  // kernel writes them out, the next start finds an empty or damaged file, sets it aside and
  // makes a fresh one, which is where this start began. Synchronous=NORMAL is set before the
  // first value is written.
  std::error_code sizeError;
  const bool blank = forWriting && std::filesystem::file_size(file_, sizeError) == 0 && !sizeError;
  if (blank &&
      sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return failed("");
  }
  auto normalSync = [&] {
    return sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  if (forWriting) {
    // Durability: in WAL mode a commit returns once its frames are handed to the kernel with
    // write(), so a killed or crashing process loses no acknowledged write; synchronous=NORMAL
    // only fsyncs at checkpoints. That is the cheapest setting that survives a process kill, and
    // the file stays consistent on power loss (losing at most the last commits). FULL would add
    // an fsync, milliseconds, to every write.
    const std::optional<std::string> journal = queryText("PRAGMA journal_mode = WAL");
    if (!journal) return failed("cannot enter WAL mode: ");
    if (*journal != "wal") {
      Log::Warning(kLogName, fmt::format("store {} runs in journal mode '{}' instead of WAL",
                                         file_.string(), *journal));
    }
    if (!blank && !normalSync()) return failed("");
  }

  const std::optional<std::string> version = queryText("PRAGMA user_version");
  if (!version) return failed("");
  bool empty = false;
  if (*version == "0") {
    const std::optional<std::string> tables = queryText("SELECT count(*) FROM sqlite_master");
    if (!tables) return failed("");
    if (*tables != "0") {
      return Attempt::Unusable("the file is a database of another kind (tables but no format)");
    }
    empty = true;
    if (forWriting && sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      Attempt attempt = failed("cannot create the table: ");
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return attempt;
    }
  } else if (*version != std::to_string(kFormatVersion)) {
    return Attempt::Unusable(fmt::format(
        "the file has format version {}, this program reads version {}", *version, kFormatVersion));
  }

  if (blank && !normalSync()) return failed("");

  Connection& c = *connection;
  if (forWriting &&
      (!prepare(kUpsert, c.upsert) || !prepare(kDelete, c.remove) ||
       !prepare("BEGIN IMMEDIATE", c.begin) || !prepare("COMMIT", c.commit) ||
       !prepare("ROLLBACK", c.rollback) || !prepare("SAVEPOINT nested", c.savepoint) ||
       !prepare("RELEASE nested", c.release) ||
       !prepare("ROLLBACK TO nested", c.rollbackToSavepoint))) {
    return Attempt::Unusable("unexpected table layout: " + c.Error());
  }

  Attempt attempt;
  if (!(empty && !forWriting)) {
    Statement select;
    if (!prepare(kSelectAll, select)) {
      return Attempt::Unusable(fmt::format("unexpected table layout: {}", sqlite3_errmsg(db)));
    }
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      const std::string_view key = ColumnText(select.get(), 0);
      const sqlite3_int64 ival = sqlite3_column_int64(select.get(), 2);
      const int kind = sqlite3_column_int(select.get(), 1);
      switch (kind) {
        case kKindInt: {
          const auto clamped = static_cast<int>(std::clamp<sqlite3_int64>(
              ival, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
          if (clamped != ival) {
            attempt.notes.push_back(fmt::format(
                "key '{}' holds {}, beyond the 32-bit range; read as {}", key, ival, clamped));
          }
          attempt.values.SetInt(key, clamped);
          break;
        }
        case kKindFloat:
          if (ival < 0 || ival > std::numeric_limits<std::uint32_t>::max()) {
            const auto copy = static_cast<float>(sqlite3_column_double(select.get(), 3));
            attempt.notes.push_back(
                fmt::format("key '{}' holds float bits {} beyond 32 bits; read as its copy {}", key,
                            ival, copy));
            attempt.values.SetFloat(key, copy);
          } else {
            attempt.values.SetFloat(key, std::bit_cast<float>(static_cast<std::uint32_t>(ival)));
          }
          break;
        case kKindText:
          attempt.values.SetString(key, ColumnText(select.get(), 4));
          break;
        default:
          attempt.notes.push_back(
              fmt::format("key '{}' has an unknown kind {}; it is ignored", key, kind));
          break;
      }
    }
    if (rc != SQLITE_DONE) return failed("");
  }

  if (forWriting) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    attempt.connection = std::move(connection);
  }
  attempt.ok = true;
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

bool SqlitePreferenceStore::RunWrite(SqliteStoreStep step, sqlite3_stmt* statement,
                                     std::string& error) {
  if (const int code = Fault(step); code != SQLITE_OK) {
    sqlite3_reset(statement);
    error = sqlite3_errstr(code);
    return false;
  }
  if (Connection::Run(statement)) return true;
  error = connection_->Error();
  return false;
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  cache_.DeleteKey(key);
  if (!connection_) return;
  if (batchDepth_ > 0) {
    batchKeys_.emplace_back(key);
    if (batchError_) return;
  }
  sqlite3_stmt* statement = connection_->remove.get();
  sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  std::string error;
  if (RunWrite(SqliteStoreStep::kWrite, statement, error)) return;
  if (batchDepth_ > 0) {
    batchError_ = error;
    return;
  }
  Log::Error(kLogName, fmt::format("could not delete key '{}' from {} ({}); it stays in the file",
                                   key, file_.string(), error));
}

void SqlitePreferenceStore::Persist(std::string_view key, int kind, std::int64_t ival,
                                    std::optional<double> fval,
                                    std::optional<std::string_view> sval) {
  if (!connection_) return;
  if (batchDepth_ > 0) {
    batchKeys_.emplace_back(key);
    // After one failure the batch cannot land whole: the rest of it skips the file.
    if (batchError_) return;
  }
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
  std::string error;
  if (RunWrite(SqliteStoreStep::kWrite, statement, error)) return;
  if (batchDepth_ > 0) {
    batchError_ = error;
    return;
  }
  Log::Error(kLogName, fmt::format("could not save key '{}' to {} ({}); the new value is kept "
                                   "for this session only",
                                   key, file_.string(), error));
}

void SqlitePreferenceStore::LogBatchFailure() {
  Log::Error(kLogName,
             fmt::format("could not save {} changes made together to {} ({}), first key '{}'; "
                         "none of them is in the file, the new values are kept for this session "
                         "only",
                         batchKeys_.size(), file_.string(), batchError_.value_or(""),
                         batchKeys_.empty() ? "" : batchKeys_.front()));
}

void SqlitePreferenceStore::Atomically(const std::function<void()>& writes) {
  cache_.Atomically([&] {
    if (!connection_) {
      writes();
      return;
    }
    Connection& c = *connection_;
    const bool outermost = batchDepth_ == 0;
    bool savepoint = false;
    if (outermost) {
      batchKeys_.clear();
      batchError_.reset();
      if (!Connection::Run(c.begin.get())) {
        batchError_ = "cannot start a transaction: " + c.Error();
      }
    } else if (!batchError_) {
      // Only so that a nested call that throws can be undone alone.
      savepoint = Connection::Run(c.savepoint.get());
    }
    ++batchDepth_;
    try {
      writes();
    } catch (...) {
      --batchDepth_;
      // SQLite may already have ended the transaction itself after an I/O error.
      if (outermost) {
        if (c.InTransaction()) Connection::Run(c.rollback.get());
        batchKeys_.clear();
        batchError_.reset();
      } else if (savepoint && c.InTransaction()) {
        Connection::Run(c.rollbackToSavepoint.get());
        Connection::Run(c.release.get());
      }
      throw;
    }
    --batchDepth_;
    if (!outermost) {
      if (savepoint && !batchError_ && c.InTransaction()) Connection::Run(c.release.get());
      return;
    }
    if (!batchError_) {
      std::string error;
      if (!c.InTransaction()) {
        batchError_ = "the transaction ended early";
      } else if (!RunWrite(SqliteStoreStep::kCommit, c.commit.get(), error)) {
        batchError_ = error;
      }
    }
    if (batchError_) {
      if (c.InTransaction()) Connection::Run(c.rollback.get());
      if (!batchKeys_.empty()) LogBatchFailure();
    }
    batchKeys_.clear();
    batchError_.reset();
  });
}

}  // namespace engine
