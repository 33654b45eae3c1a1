#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/prefs/preference_store.h"

namespace engine {

/// Preferences that live as long as the object: the store of tests and the headless harness,
/// and the read cache of the file store. A key holds one value of one kind; setting another kind
/// replaces it, and reading it as another kind returns the default.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  bool HasKey(std::string_view key) const override;
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;

  void SetInt(std::string_view key, int value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteKey(std::string_view key) override;

  /// If `writes` throws, every value it changed is restored and the exception propagates.
  /// A nested call that throws restores only its own writes.
  void Atomically(const std::function<void()>& writes) override;

 private:
  using Value = std::variant<int, float, std::string>;

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  template <class T>
  T Get(std::string_view key, T defaultValue) const;
  void Set(std::string_view key, Value value);
  void RememberForUndo(std::string_view key);

  Map values_;
  int transactionDepth_ = 0;
  // Inside Atomically: each changed key with the value it had before (nullopt: absent), oldest
  // first. A key may appear several times; undoing newest first restores the oldest state.
  std::vector<std::pair<std::string, std::optional<Value>>> undo_;
};

}  // namespace engine
