/*
 * Hands named operations to a single process-wide gateway, made as a DesktopGateway on first use
 * if none is set. On the desktop, sharing text works only after "ShareBunch" has itself been
 * registered through "BunchManager". The registered names live in the gateway object, so replacing
 * it forgets them.
 */
#include "engine/platform/native_gateway.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/clipboard.h"

namespace engine {
namespace {

// A function-local static is built on the first call, so code running during static initialisation
// can use it too.
std::shared_ptr<NativeGateway>& Active() {
  static std::shared_ptr<NativeGateway> gateway;
  return gateway;
}

[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register([] { SetActiveNativeGateway(nullptr); });
  return true;
}();

std::string Get(const NativeGateway::Parameters& parameters, const std::string& key) {
  auto it = parameters.find(key);
  return it == parameters.end() ? std::string() : it->second;
}

}  // namespace

bool DesktopGateway::Dispatch(const std::string& gateway, const std::string& operation,
                              const Parameters& parameters) {
  if (gateway == "BunchManager" && operation == "registerBunch") {
    const std::string bunch = Get(parameters, "bunch");
    if (bunch.empty()) {
      Log::Warning("DesktopGateway", "registerBunch without a bunch name");
      return false;
    }
    // Registering a name twice succeeds and keeps one entry.
    if (std::find(registered_.begin(), registered_.end(), bunch) == registered_.end()) {
      registered_.push_back(bunch);
    }
    return true;
  }
  if (gateway == "ShareBunch" && operation == "shareText") {
    if (std::find(registered_.begin(), registered_.end(), gateway) == registered_.end()) {
      Log::Warning("DesktopGateway", "ShareBunch is not registered");
      return false;
    }
    return Clipboard::SetText(Get(parameters, "text"));
  }
  Log::Warning("DesktopGateway", "no gateway for " + gateway + "." + operation);
  return false;
}

NativeGateway& ActiveNativeGateway() {
  auto& gateway = Active();
  if (!gateway) gateway = std::make_shared<DesktopGateway>();
  return *gateway;
}

// References from ActiveNativeGateway dangle after this unless someone else still shares the old
// gateway.
void SetActiveNativeGateway(std::shared_ptr<NativeGateway> gateway) {
  Active() = std::move(gateway);
}

}  // namespace engine
