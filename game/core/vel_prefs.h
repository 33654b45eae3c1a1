#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/core/legacy_prefs_source.h"

namespace game {

/// The progress store's access to the engine preference store. Every write is committed when the
/// call returns. The first integer read of a key the engine store lacks migrates the value from
/// the legacy entries of an earlier version, if any. The operations are static; the component
/// only marks the helper object through which a native port's messages arrive.
class VelPrefs : public engine::Behaviour {
 public:
  static constexpr std::string_view kHelperObjectName = "VelPrefs";

  /// Legacy entries in the order they were delivered (key, value); keys are unique.
  static inline std::vector<std::pair<std::string, std::string>> oldEntries;
  /// Completion callback given to `UpgradePrefs`, called when the legacy entries have arrived.
  static inline std::function<void()> Callback;
  /// The helper object carrying this component, kept across scene loads; made by `UpgradePrefs`.
  static inline engine::Ref<engine::GameObject> sharedInstance;

  static void SetInt(std::string_view key, int32_t val);
  /// The stored value; for a key the engine store lacks, the migrated legacy value or 0.
  static int32_t GetInt(std::string_view key);
  static void SetString(std::string_view key, std::string_view val);
  /// The stored text or ""; never migrates.
  static std::string GetString(std::string_view key);
  /// Stores only the low 32 bits of `val` (the saved format holds an int).
  static void SetLong(std::string_view key, int64_t val);
  /// `GetInt(key)` sign-extended.
  static int64_t GetLong(std::string_view key);

  /// True when a legacy entry belongs to `key` (see `GetOldIntKey`).
  static bool ContainsKey(std::string_view key);
  /// `key` with ";" as "%3B", then "@" as "%40", then "#" as "%23", as the legacy store wrote it.
  static std::string GetUnicodeParsedKey(std::string_view key);
  /// The first legacy key, in delivery order, that belongs to `key`; "" when none does.
  static std::string GetOldIntKey(std::string_view key);
  /// Decodes a legacy value: "%24" means "$", and the integer is the second "$"-separated piece.
  /// 0 when there is no second piece or it is not a decimal 32-bit integer.
  static int32_t GetOldValue(std::string_view text);

  /// Makes the helper object when there is none (and a runtime is running), fetches the legacy
  /// entries, then calls `callback`. Without a legacy source (the desktop) `callback` runs at once
  /// and no entry is ever migrated.
  static void UpgradePrefs(std::function<void()> callback);
  /// Receives the legacy entries as parallel arrays; pairs up to the shorter length. Replaces
  /// `oldEntries`, then calls `Callback` if set.
  static void onFetchedKeys(const std::vector<std::string>& keys,
                            const std::vector<std::string>& values);

  /// The native helper of a phone port; none by default.
  static void SetLegacySource(std::shared_ptr<LegacyPrefsSource> source);

  /// Forgets the legacy entries, the callback, the source and the helper, as in a fresh process.
  static void ResetForTests();

  void OnDestroy() override;

 private:
  static void EnsureSharedInstance();
  static bool IsLegacyKeyFor(std::string_view legacyKey, std::string_view encodedKey);
  /// Index in `oldEntries` of the first entry that belongs to `key`.
  static std::optional<std::size_t> FindOldEntry(std::string_view key);

  static inline std::shared_ptr<LegacyPrefsSource> legacySource;
};

}  // namespace game
