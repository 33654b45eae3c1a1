/*
 * Keeps typed values in a hash map, with an undo log for grouped writes. Inside Atomically, Set
 * and DeleteKey log a key's old value before changing it; a throw plays the log back to where that
 * call began, and the log is dropped once the outermost call succeeds.
 */
#include "engine/prefs/memory_store.h"

namespace engine {

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

template <class T>
T MemoryPreferenceStore::Get(std::string_view key, T defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // Kinds are not converted: a key holding the int 3 read through GetFloat gives the default, not
  // 3.0.
  const T* value = std::get_if<T>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return Get<int>(key, defaultValue);
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return Get<float>(key, defaultValue);
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value != nullptr ? *value : std::string(defaultValue);
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) { Set(key, value); }

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) { Set(key, value); }

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  // Has to precede the erase, which destroys the value being copied. It only reads the map, so
  // `it` stays valid.
  RememberForUndo(key);
  values_.erase(it);
}

void MemoryPreferenceStore::Set(std::string_view key, Value value) {
  RememberForUndo(key);
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
    return;
  }
  values_.emplace(std::string(key), std::move(value));
}

void MemoryPreferenceStore::RememberForUndo(std::string_view key) {
  if (transactionDepth_ == 0) return;
  auto it = values_.find(key);
  undo_.emplace_back(std::string(key),
                     it != values_.end() ? std::optional<Value>(it->second) : std::nullopt);
}

void MemoryPreferenceStore::Atomically(const std::function<void()>& writes) {
  // Entries below the mark belong to enclosing calls. If the outer call has logged 2 entries, a
  // nested throw pops back to 2 and leaves those for the outer call to undo.
  const std::size_t mark = undo_.size();
  ++transactionDepth_;
  try {
    writes();
  } catch (...) {
    --transactionDepth_;
    // For a key at 1 set to 2 and then 3, the log holds 1, 2; going backwards restores 2, then 1.
    // The map is changed directly, so restoring logs nothing new.
    while (undo_.size() > mark) {
      auto& [key, previous] = undo_.back();
      if (previous) {
        values_.insert_or_assign(std::move(key), std::move(*previous));
      } else {
        values_.erase(key);
      }
      undo_.pop_back();
    }
    throw;
  }
  --transactionDepth_;
  // A nested success keeps its entries, because the outer call may still throw and must undo them
  // too.
  if (transactionDepth_ == 0) undo_.clear();
}

}  // namespace engine
