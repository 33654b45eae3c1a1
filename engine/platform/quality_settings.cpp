#include "engine/platform/quality_settings.h"

#include "engine/core/runtime.h"

namespace engine {
namespace {

constexpr int kDefaultTextureLimit = 0;
constexpr float kDefaultShadowDistance = 50.f;

[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register(&QualitySettings::ResetForTests);
  return true;
}();

}  // namespace

int QualitySettings::masterTextureLimit = kDefaultTextureLimit;
float QualitySettings::shadowDistance = kDefaultShadowDistance;

void QualitySettings::ResetForTests() {
  masterTextureLimit = kDefaultTextureLimit;
  shadowDistance = kDefaultShadowDistance;
}

}  // namespace engine
