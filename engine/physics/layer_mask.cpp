/*
 * Maps layer numbers to names and builds bit masks from names, all over one process-wide table.
 * Lookup by name is a linear scan in NameToLayer, which GetMask runs for each name and
 * SetLayerName uses to keep names unique.
 */
#include "engine/physics/layer_mask.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

using NameTable = std::array<std::string, LayerMask::kLayerCount>;

NameTable DefaultNames() {
  NameTable names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

NameTable& Names() {
  static NameTable names = DefaultNames();
  return names;
}

// The initializer runs during static initialization, purely to hand ProcessState a callback that
// restores the default names.
[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register([] { Names() = DefaultNames(); });
  return true;
}();

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match layer 3 in
  // the default table.
  if (name.empty()) return -1;
  const NameTable& names = Names();
  for (int i = 0; i < kLayerCount; ++i) {
    if (names[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
  static const std::string kNone;
  if (layer < 0 || layer >= kLayerCount) return kNone;
  return Names()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer < 0) {
      Log::Warning("LayerMask", "no layer is named \"" + std::string(name) + "\"");
      continue;
    }
    // One bit per layer: with the default names, "Water" and "UI" give 16 | 32 = 48.
    mask |= 1 << layer;
  }
  return mask;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  ENGINE_FAIL_COND_MSG(layer < kFirstUserLayer || layer >= kLayerCount, "LayerMask",
                       "only layers 8..31 can be named by the game", false);
  ENGINE_FAIL_COND_MSG(name.empty(), "LayerMask", "a layer name cannot be empty", false);
  const int existing = NameToLayer(name);
  // Giving a layer the name it already has is accepted; a name held by another layer is refused.
  ENGINE_FAIL_COND_MSG(existing >= 0 && existing != layer, "LayerMask",
                       "layer name \"" + std::string(name) + "\" is already used", false);
  Names()[static_cast<size_t>(layer)] = std::string(name);
  return true;
}

}  // namespace engine
