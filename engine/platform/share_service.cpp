/*
 * Keeps the active share service in one slot and, when that is empty, chooses a default by
 * platform. Both implementations here ignore the picture path and report their result before Share
 * returns, so a caller must be ready for its callback to run inside the call.
 */
#include "engine/platform/share_service.h"

#include <utility>

#include "engine/core/runtime.h"
#include "engine/platform/application.h"
#include "engine/platform/clipboard.h"

namespace engine {
namespace {

std::shared_ptr<ShareService>& Active() {
  static std::shared_ptr<ShareService> service;
  return service;
}

[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register([] { SetActiveShareService(nullptr); });
  return true;
}();

}  // namespace

void ClipboardShareService::Share(const std::string& message, const std::string& /*imagePath*/,
                                  std::function<void(bool shared)> onComplete) {
  const bool shared = Clipboard::SetText(message);
  // An empty callback is allowed; calling an empty std::function would throw.
  if (onComplete) onComplete(shared);
}

void NoShareService::Share(const std::string& /*message*/, const std::string& /*imagePath*/,
                           std::function<void(bool shared)> onComplete) {
  if (onComplete) onComplete(false);
}

ShareService& ActiveShareService() {
  auto& service = Active();
  if (!service) {
    // The platform is consulted only while the slot is empty, so a service set earlier wins.
    if (Application::platform() == Application::Platform::kDesktop) {
      service = std::make_shared<ClipboardShareService>();
    } else {
      service = std::make_shared<NoShareService>();
    }
  }
  return *service;
}

void SetActiveShareService(std::shared_ptr<ShareService> service) { Active() = std::move(service); }

}  // namespace engine
