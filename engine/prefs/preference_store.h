#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Persistent int / float / text values by exact, case-sensitive key.
/// Missing values read as 0, 0.0f or "". Every write is durable when the call returns.
/// Never reports errors to callers: failures are logged and the store keeps working in memory.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;

  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;

  /// Runs `writes` so that every write it makes lands together or not at all
  /// (one transaction in the file store). Nested calls join the outer one.
  virtual void Atomically(const std::function<void()>& writes) = 0;
};

/// The store the running game uses; set by the runtime (or a test). Non-owning.
PreferenceStore& ActivePreferenceStore();
void SetActivePreferenceStore(PreferenceStore* store);

}  // namespace engine
