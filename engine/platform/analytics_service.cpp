/*
 * Holds the active analytics service in one shared slot, filled with a LocalAnalytics on demand
 * when empty. Replacing the service releases the slot's ownership, so references from
 * ActiveAnalytics should not be kept.
 */
#include "engine/platform/analytics_service.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

std::shared_ptr<AnalyticsService>& Active() {
  static std::shared_ptr<AnalyticsService> service;
  return service;
}

// The constant exists for its initialiser, which registers the reset.
[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register([] { SetActiveAnalytics(nullptr); });
  return true;
}();

}  // namespace

void LocalAnalytics::Initialize(std::function<void()> onComplete) {
  // Set before the callback, which runs inside this call and may query IsInitialized.
  initialized_ = true;
  if (onComplete) onComplete();
}

void LocalAnalytics::ActivateApp() {
  ++activations_;
  Log::Info("LocalAnalytics",
            "app activated (" + std::to_string(activations_) + " this run); recorded here only");
}

AnalyticsService& ActiveAnalytics() {
  auto& service = Active();
  if (!service) service = std::make_shared<LocalAnalytics>();
  return *service;
}

void SetActiveAnalytics(std::shared_ptr<AnalyticsService> service) {
  Active() = std::move(service);
}

}  // namespace engine
