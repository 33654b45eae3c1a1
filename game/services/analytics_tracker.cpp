/*
 * Reports the app as active to the analytics service through one object that outlives scene loads.
 * A service not yet initialized is initialized first, and the report then comes from its callback.
 */
#include "game/services/analytics_tracker.h"

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/platform/analytics_service.h"

namespace game {

namespace {

engine::Ref<AnalyticsTracker>& Instance() {
  static engine::Ref<AnalyticsTracker> instance;
  return instance;
}

}  // namespace

void AnalyticsTracker::Awake() {
  if (Instance()) {
    engine::Destroy(gameObject());
    return;
  }
  Instance() = this;
  engine::DontDestroyOnLoad(gameObject());
  Activate();
}

void AnalyticsTracker::OnDestroy() {
  // This check keeps a duplicate refused by Awake from clearing the reference to the instance in
  // charge.
  if (Instance().Get() == this) Instance() = {};
}

void AnalyticsTracker::OnApplicationPause(bool paused) {
  if (!paused) Activate();
}

void AnalyticsTracker::Activate() {
  engine::AnalyticsService& service = engine::ActiveAnalytics();
  if (service.IsInitialized()) {
    service.ActivateApp();
    return;
  }
  // The service may answer after this object is gone; the answer needs nothing of it.
  service.Initialize([] { engine::ActiveAnalytics().ActivateApp(); });
}

}  // namespace game
