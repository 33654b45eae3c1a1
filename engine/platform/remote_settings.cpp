/*
 * Holds the program's settings object in one shared slot, which the getter fills with a
 * file-backed default whenever it is empty and the setter overwrites.
 */
#include "engine/platform/remote_settings.h"

#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/platform/local_remote_settings.h"

namespace engine {
namespace {

constexpr std::string_view kSettingsFileName = "remote_settings.txt";

std::shared_ptr<RemoteSettings>& ActiveSettings() {
  static std::shared_ptr<RemoteSettings> settings;
  return settings;
}

[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register([] { SetActiveRemoteSettings(nullptr); });
  return true;
}();

}  // namespace

RemoteSettings& ActiveRemoteSettings() {
  auto& settings = ActiveSettings();
  if (!settings) {
    settings = std::make_shared<LocalRemoteSettings>(Application::persistentDataPath() + "/" +
                                                     std::string(kSettingsFileName));
  }
  // The reference carries no ownership: a later SetActiveRemoteSettings can destroy the object
  // behind it, so don't keep it across a replacement.
  return *settings;
}

void SetActiveRemoteSettings(std::shared_ptr<RemoteSettings> settings) {
  ActiveSettings() = std::move(settings);
}

}  // namespace engine
