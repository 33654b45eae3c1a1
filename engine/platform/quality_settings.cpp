/*
 * Holds the process-wide quality values and restores their defaults. The same constants feed the
 * definitions and ResetForTests, so a reset gives the starting values again; a new setting needs a
 * line in both.
 */
#include "engine/platform/quality_settings.h"

#include "engine/core/runtime.h"

namespace engine {
namespace {

constexpr int kDefaultTextureLimit = 0;
constexpr float kDefaultShadowDistance = 50.f;
constexpr float kDefaultLodBias = 1.f;
constexpr float kDefaultDrawDistance = 1000.f;
constexpr float kDefaultGrassDensity = 1.f;
constexpr bool kDefaultSimpleSurfaces = false;

// The settings defined below have constant initialisers, so they already hold their values when
// this registration runs.
[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register(&QualitySettings::ResetForTests);
  return true;
}();

}  // namespace

int QualitySettings::masterTextureLimit = kDefaultTextureLimit;
float QualitySettings::shadowDistance = kDefaultShadowDistance;
float QualitySettings::lodBias = kDefaultLodBias;
float QualitySettings::drawDistance = kDefaultDrawDistance;
float QualitySettings::grassDensity = kDefaultGrassDensity;
bool QualitySettings::simpleSurfaces = kDefaultSimpleSurfaces;

void QualitySettings::ResetForTests() {
  masterTextureLimit = kDefaultTextureLimit;
  shadowDistance = kDefaultShadowDistance;
  lodBias = kDefaultLodBias;
  drawDistance = kDefaultDrawDistance;
  grassDensity = kDefaultGrassDensity;
  simpleSurfaces = kDefaultSimpleSurfaces;
}

}  // namespace engine
