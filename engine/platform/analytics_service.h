#pragma once

#include <functional>
#include <memory>

namespace engine {

/// A social analytics service: initialised once, then told each time the app becomes active.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual bool IsInitialized() const = 0;
  /// `onComplete` runs on the game thread once the service is ready.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  virtual void ActivateApp() = 0;
};

/// The desktop's: sends nothing anywhere; each activation is a line in the local log.
class LocalAnalytics final : public AnalyticsService {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onComplete) override;
  void ActivateApp() override;
  int activations() const { return activations_; }

 private:
  bool initialized_ = false;
  int activations_ = 0;
};

AnalyticsService& ActiveAnalytics();
/// Replaces it; nullptr brings back a fresh local one on next use.
void SetActiveAnalytics(std::shared_ptr<AnalyticsService> service);

}  // namespace engine
