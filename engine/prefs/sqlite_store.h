#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/preference_store.h"

struct sqlite3_stmt;

namespace engine {

/// A change of the file the store is about to make, for `SqliteStoreOptions::fault`.
enum class SqliteStoreStep {
  kOpen,    // once, when the file has been opened for writing
  kWrite,   // a key's value written or deleted
  kCommit,  // the end of a batch of writes
};

/// Conditions a test cannot make for real (a full disk, a file that root may still write).
struct SqliteStoreOptions {
  /// Opens the file as SQLite opens one the process may not write.
  bool readOnly = false;
  /// Asked before each step; a non-zero SQLite result code makes that step fail with it instead
  /// of running, as the disk would have. A step that fails at open is asked no more.
  std::function<int(SqliteStoreStep)> fault;
};

/// Preferences in one SQLite file. Every write is committed before the call returns; reads come
/// from a cache loaded at open. While open, the store holds a lock file beside its file (FILE.lock,
/// with the holder's process id): a second store on the same file loads its values and keeps its
/// own changes in memory.
///
/// Only a file that is not a database or fails its integrity check is moved aside (never
/// overwritten) and replaced by a fresh one. Any other trouble (a full disk, an I/O error, a
/// read-only file or folder, a newer format, the lock taken) leaves the file as it is: the store
/// plays with the values it could read, saves nothing this run, says why once in the log and
/// tries again at the next open. Game-thread only.
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  /// Version of the table layout, kept in the file's `PRAGMA user_version`.
  static constexpr int kFormatVersion = 1;

  /// Opens or creates `file`, creating its parent folders. Never returns null.
  static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file);
  static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file,
                                                     SqliteStoreOptions options);
  ~SqlitePreferenceStore() override;

  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  bool HasKey(std::string_view key) const override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;

  /// A write the file refuses (disk full...) is logged with its key; the new value stays readable
  /// for the rest of the session.
  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;

  /// One BEGIN IMMEDIATE ... COMMIT around the outermost call; nested calls join it. If any of
  /// its writes or the commit fails, none of them reaches the file (one log line names the first
  /// key); the session keeps the new values, as after a single failed write. If `writes` throws,
  /// the writes of that call are undone in the file and the cache, and the exception propagates.
  void Atomically(const std::function<void()>& writes) override;

  /// False when this run saves nothing: values then last only as long as this object.
  bool IsPersistent() const { return connection_ != nullptr; }
  /// Why nothing is saved this run ("disk full", "the file is read-only"...); empty while saving.
  const std::string& SaveProblem() const { return saveProblem_; }
  const std::filesystem::path& file() const { return file_; }
  /// The lock file held while the store saves: FILE.lock.
  static std::filesystem::path LockFileFor(const std::filesystem::path& file);

 private:
  struct Connection;
  struct Attempt;
  class FileLock;

  SqlitePreferenceStore(std::filesystem::path file, SqliteStoreOptions options);
  void Connect();
  Attempt TryOpen(bool forWriting, bool immutable);
  /// The values of the file without writing anything, or why not.
  Attempt ReadValues();
  bool MoveAside(std::filesystem::path& movedTo, std::string& error) const;
  void KeepWithoutSaving(const std::string& reason);
  int Fault(SqliteStoreStep step) const;
  bool RunWrite(SqliteStoreStep step, sqlite3_stmt* statement, std::string& error);
  void Persist(std::string_view key, int kind, std::int64_t ival, std::optional<double> fval,
               std::optional<std::string_view> sval);
  void LogBatchFailure();

  std::filesystem::path file_;
  SqliteStoreOptions options_;
  MemoryPreferenceStore cache_;
  std::unique_ptr<FileLock> lock_;
  std::unique_ptr<Connection> connection_;  // null: memory only
  std::string saveProblem_;
  // The open batch: its depth, whether the file transaction began, the keys it wrote (for the
  // log) and the first failure, after which its remaining writes skip the file.
  int batchDepth_ = 0;
  std::vector<std::string> batchKeys_;
  std::optional<std::string> batchError_;
};

}  // namespace engine
