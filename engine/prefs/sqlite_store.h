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

namespace engine {

/// Preferences in one SQLite file. Every write is committed before the call returns; reads come
/// from a cache loaded at open. A file that cannot be used is moved aside (never overwritten) and
/// a fresh one is made; if no file can be made the store keeps working in memory only.
/// Game-thread only.
class SqlitePreferenceStore final : public PreferenceStore {
 public:
  /// Version of the table layout, kept in the file's `PRAGMA user_version`.
  static constexpr int kFormatVersion = 1;

  /// Opens or creates `file`, creating its parent folders. Never returns null.
  static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file);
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

  /// One BEGIN IMMEDIATE ... COMMIT; a nested call is a savepoint inside it. If `writes` throws,
  /// its writes are rolled back in the file and the cache, and the exception propagates.
  void Atomically(const std::function<void()>& writes) override;

  /// False when no file could be used: values then last only as long as this object.
  bool IsPersistent() const { return connection_ != nullptr; }
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Connection;
  struct Attempt;

  explicit SqlitePreferenceStore(std::filesystem::path file);
  void Connect();
  Attempt TryOpen() const;
  bool MoveAside(std::filesystem::path& movedTo, std::string& error) const;
  void Persist(std::string_view key, int kind, std::int64_t ival, std::optional<double> fval,
               std::optional<std::string_view> sval);
  void NoteWrite(std::string_view key);

  std::filesystem::path file_;
  MemoryPreferenceStore cache_;
  std::unique_ptr<Connection> connection_;  // null: memory only
  int transactionDepth_ = 0;
  std::vector<std::string> transactionKeys_;  // keys written in the open transaction, for logs
};

}  // namespace engine
