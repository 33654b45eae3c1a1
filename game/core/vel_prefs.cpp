#include "game/core/vel_prefs.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/prefs/preference_store.h"

namespace game {
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal 32-bit integer with optional surrounding spaces and sign.
int32_t ParseInt32OrZero(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return 0;
  }
  if (text.empty()) return 0;
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

[[maybe_unused]] const bool kResetRegistered = [] {
  engine::ProcessState::Register(&VelPrefs::ResetForTests);
  return true;
}();

}  // namespace

void VelPrefs::SetInt(std::string_view key, int32_t val) {
  engine::ActivePreferenceStore().SetInt(key, val);
}

int32_t VelPrefs::GetInt(std::string_view key) {
  engine::PreferenceStore& store = engine::ActivePreferenceStore();
  if (store.HasKey(key)) return store.GetInt(key);
  const std::optional<std::size_t> index = FindOldEntry(key);
  if (!index) return 0;
  const auto& [oldKey, oldValue] = oldEntries[*index];
  const int32_t value = GetOldValue(oldValue);
  // The legacy entry goes once its value is saved, unless it is this very record.
  store.Atomically([&] {
    store.SetInt(key, value);
    if (oldKey != key) store.DeleteKey(oldKey);
  });
  return value;
}

void VelPrefs::SetString(std::string_view key, std::string_view val) {
  engine::ActivePreferenceStore().SetString(key, val);
}

std::string VelPrefs::GetString(std::string_view key) {
  return engine::ActivePreferenceStore().GetString(key, "");
}

void VelPrefs::SetLong(std::string_view key, int64_t val) {
  SetInt(key, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(val))));
}

int64_t VelPrefs::GetLong(std::string_view key) { return GetInt(key); }

bool VelPrefs::ContainsKey(std::string_view key) { return FindOldEntry(key).has_value(); }

std::string VelPrefs::GetUnicodeParsedKey(std::string_view key) {
  std::string encoded(key);
  ReplaceAll(encoded, ";", "%3B");
  ReplaceAll(encoded, "@", "%40");
  ReplaceAll(encoded, "#", "%23");
  return encoded;
}

std::string VelPrefs::GetOldIntKey(std::string_view key) {
  const std::optional<std::size_t> index = FindOldEntry(key);
  return index ? oldEntries[*index].first : std::string();
}

int32_t VelPrefs::GetOldValue(std::string_view text) {
  std::string decoded(text);
  ReplaceAll(decoded, "%24", "$");
  const std::size_t first = decoded.find('$');
  if (first == std::string::npos) return 0;
  const std::size_t second = decoded.find('$', first + 1);
  const std::size_t length = second == std::string::npos ? std::string::npos : second - first - 1;
  return ParseInt32OrZero(std::string_view(decoded).substr(first + 1, length));
}

void VelPrefs::UpgradePrefs(std::function<void()> callback) {
  EnsureSharedInstance();
  if (!legacySource) {
    if (callback) callback();
    return;
  }
  Callback = std::move(callback);
  legacySource->FetchAllKeys([](std::vector<std::string> keys, std::vector<std::string> values) {
    onFetchedKeys(keys, values);
  });
}

void VelPrefs::onFetchedKeys(const std::vector<std::string>& keys,
                             const std::vector<std::string>& values) {
  const std::size_t count = std::min(keys.size(), values.size());
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // A repeated key keeps its first position and takes the later value, as a map would.
    auto same = std::find_if(entries.begin(), entries.end(),
                             [&](const auto& entry) { return entry.first == keys[i]; });
    if (same != entries.end()) {
      same->second = values[i];
    } else {
      entries.emplace_back(keys[i], values[i]);
    }
  }
  oldEntries = std::move(entries);
  if (Callback) Callback();
}

void VelPrefs::SetLegacySource(std::shared_ptr<LegacyPrefsSource> source) {
  legacySource = std::move(source);
}

void VelPrefs::ResetForTests() {
  oldEntries.clear();
  Callback = nullptr;
  legacySource.reset();
  sharedInstance.Reset();
}

void VelPrefs::OnDestroy() {
  if (sharedInstance.Get() == &gameObject()) sharedInstance.Reset();
}

void VelPrefs::EnsureSharedInstance() {
  if (sharedInstance || !engine::Runtime::Exists()) return;
  engine::GameObject& helper = engine::GameObject::Create(std::string(kHelperObjectName));
  helper.AddComponent<VelPrefs>();
  engine::DontDestroyOnLoad(helper);
  sharedInstance = &helper;
}

// The legacy store saved every key with a decoration of its own after it: "_h" and a number.
// Keys of our table continue one another only by a decimal integer ("spawnPointKey_1" →
// "spawnPointKey_10", "...-0-1" → "...-0-12", a hash followed by an index, a negative number's
// "-") or by "_" and a decimal integer ("tuskdlasdklsa_1" → "tuskdlasdklsa_1_3"); no key is
// another key followed by letters. So a legacy key belongs to `encodedKey` when it is exactly that
// key, or that key followed by "_" and a character that cannot begin a decimal integer (neither a
// digit nor "-"). The match is anchored at the start: "IKLdksaldksaldkasldkaslk" does not claim
// "HKLksllIKLdksaldksaldkasldkaslk".
bool VelPrefs::IsLegacyKeyFor(std::string_view legacyKey, std::string_view encodedKey) {
  if (!legacyKey.starts_with(encodedKey)) return false;
  const std::string_view decoration = legacyKey.substr(encodedKey.size());
  if (decoration.empty()) return true;
  return decoration.size() >= 2 && decoration[0] == '_' && !IsDigit(decoration[1]) &&
         decoration[1] != '-';
}

std::optional<std::size_t> VelPrefs::FindOldEntry(std::string_view key) {
  const std::string encoded = GetUnicodeParsedKey(key);
  for (std::size_t i = 0; i < oldEntries.size(); ++i) {
    if (IsLegacyKeyFor(oldEntries[i].first, encoded)) return i;
  }
  return std::nullopt;
}

}  // namespace game
