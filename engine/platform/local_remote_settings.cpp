/*
 * Serves settings from two string maps, one read from a text file and one of built-in defaults
 * filled at construction. Initialize fills the first; each getter then looks its key up through
 * Find, file before defaults, and the number and boolean getters convert the text anew on each
 * call. The caller's defaultValue is the last resort, for a key in neither map or text that does
 * not convert. Before Initialize the getters already answer, without the file's values.
 */
#include "engine/platform/local_remote_settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <type_traits>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::string_view kClassName = "LocalRemoteSettings";

std::string_view Trim(std::string_view text) {
  // The cast matters: isspace is undefined for negative values, which a plain char can hold for
  // bytes above 127.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

bool HasSpace(std::string_view text) {
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Succeeds only if the whole text is the number: for "12abc" from_chars stops after "12", so `end`
// falls short and the result is false, though `out` already holds 12. A leading "+" is removed
// first because from_chars does not accept one.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.starts_with('+')) text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  if constexpr (std::is_floating_point_v<T>) {
    // "nan" and "inf" read as numbers, but no setting means them.
    if (!std::isfinite(out)) return false;
  }
  // An int that is too large, such as 99999999999, is still consumed to its end, so only `error`
  // catches it.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

LocalRemoteSettings::LocalRemoteSettings(std::string path)
    : path_(std::move(path)),
      defaults_{
          {std::string(kPrivacyPolicyUrlKey), "https://stripeveld.example/privacy"},
          {std::string(kAdNetworkIdsKey), "example-rewarded-a,example-rewarded-b"},
          {std::string(kAdNetworkPrioritiesKey), "1,2"},
          {std::string(kAdTestModeKey), "true"},
          {std::string(kMultiplayerMaxPlayersKey), "4"},
      } {}

void LocalRemoteSettings::Initialize(std::function<void()> onComplete) {
  Load();
  if (onComplete) onComplete();
}

void LocalRemoteSettings::Load() {
  // Cleared before the file is opened, so loading again forgets keys that have left the file, or
  // all of them if the file is gone.
  values_.clear();
  std::ifstream file(path_);
  if (!file) {
    Log::Info(kClassName, "no settings file at " + path_ + "; using the defaults");
    return;
  }
  std::string line;
  for (int lineNumber = 1; std::getline(file, line); ++lineNumber) {
    const std::string_view text = Trim(line);
    // Only a leading "#" makes a comment: "a = b # c" stores "b # c".
    if (text.empty() || text.front() == '#') continue;
    // The first "=" splits the line, so "query = a=1" gives the key "query" and the value "a=1".
    const std::size_t equals = text.find('=');
    const std::string_view key =
        equals == std::string_view::npos ? std::string_view() : Trim(text.substr(0, equals));
    if (key.empty() || HasSpace(key)) {
      Log::Warning(kClassName, path_ + ":" + std::to_string(lineNumber) +
                                   ": expected \"key = value\"; line skipped");
      continue;
    }
    // A repeated key takes its last value. "key =" stores an empty string, which still hides the
    // built-in default. Both parts are copied because `text` views `line`, which the next getline
    // overwrites.
    values_.insert_or_assign(std::string(key), std::string(Trim(text.substr(equals + 1))));
  }
}

// The pointer leads into a map, so one to a file value must not be kept across another Load.
const std::string* LocalRemoteSettings::Find(std::string_view key) const {
  if (auto it = values_.find(key); it != values_.end()) return &it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return &it->second;
  return nullptr;
}

std::string LocalRemoteSettings::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
  const std::string* value = Find(key);
  return value != nullptr ? *value : std::string(defaultValue);
}

int LocalRemoteSettings::GetInt(std::string_view key, int defaultValue) const {
  const std::string* value = Find(key);
  int parsed = 0;
  if (value == nullptr) return defaultValue;
  // A file value that does not parse gives the caller's default; the built-in default it hides is
  // not tried.
  if (ParseNumber(*value, parsed)) return parsed;
  Log::Warning(kClassName, std::string(key) + " is not an integer: \"" + *value + "\"");
  return defaultValue;
}

float LocalRemoteSettings::GetFloat(std::string_view key, float defaultValue) const {
  const std::string* value = Find(key);
  float parsed = 0.f;
  if (value == nullptr) return defaultValue;
  if (ParseNumber(*value, parsed)) return parsed;
  Log::Warning(kClassName, std::string(key) + " is not a number: \"" + *value + "\"");
  return defaultValue;
}

bool LocalRemoteSettings::GetBool(std::string_view key, bool defaultValue) const {
  const std::string* value = Find(key);
  if (value == nullptr) return defaultValue;
  const std::string lower = Lower(*value);
  if (lower == "true" || lower == "1" || lower == "yes" || lower == "on") return true;
  if (lower == "false" || lower == "0" || lower == "no" || lower == "off") return false;
  Log::Warning(kClassName, std::string(key) + " is not true or false: \"" + *value + "\"");
  return defaultValue;
}

}  // namespace engine
