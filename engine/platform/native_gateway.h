#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Named operations handed to the platform's native side: a gateway name, an operation name and
/// string parameters.
class NativeGateway {
 public:
  using Parameters = std::map<std::string, std::string>;
  virtual ~NativeGateway() = default;
  /// Returns whether a gateway took the operation.
  virtual bool Dispatch(const std::string& gateway, const std::string& operation,
                        const Parameters& parameters) = 0;
};

/// The desktop's gateways: "BunchManager" registers bunches, "ShareBunch" puts shared text on
/// the clipboard. Anything else is logged and refused.
class DesktopGateway final : public NativeGateway {
 public:
  bool Dispatch(const std::string& gateway, const std::string& operation,
                const Parameters& parameters) override;
  const std::vector<std::string>& registeredBunches() const { return registered_; }

 private:
  std::vector<std::string> registered_;
};

NativeGateway& ActiveNativeGateway();
/// Replaces it; nullptr brings back a fresh desktop one on next use.
void SetActiveNativeGateway(std::shared_ptr<NativeGateway> gateway);

}  // namespace engine
