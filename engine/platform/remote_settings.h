#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Settings the game takes from a configuration service: advertising networks, the
/// privacy-policy address, the online room size. Every getter answers at once, with built-in or
/// caller defaults until the service has reported completion.
class RemoteSettings {
 public:
  static constexpr std::string_view kPrivacyPolicyUrlKey = "privacyPolicyUrl";
  /// Comma-separated network identifiers, paired by position with the priorities.
  static constexpr std::string_view kAdNetworkIdsKey = "adNetworkIds";
  /// Comma-separated integers; lower is tried first.
  static constexpr std::string_view kAdNetworkPrioritiesKey = "adNetworkPriorities";
  static constexpr std::string_view kAdTestModeKey = "adTestMode";
  static constexpr std::string_view kMultiplayerMaxPlayersKey = "multiplayerMaxPlayers";

  virtual ~RemoteSettings() = default;

  /// Starts fetching; `onComplete` runs on the game thread once values are in, or never.
  virtual void Initialize(std::function<void()> onComplete) = 0;

  virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
  virtual int GetInt(std::string_view key, int defaultValue) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
  virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
};

/// The settings the running game uses. By default a `LocalRemoteSettings` over
/// "remote_settings.txt" in the data folder, made on first use.
RemoteSettings& ActiveRemoteSettings();
/// Replaces the active settings; nullptr brings back a fresh default on next use.
void SetActiveRemoteSettings(std::shared_ptr<RemoteSettings> settings);

}  // namespace engine
