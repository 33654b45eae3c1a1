#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

/// A set of layers as bits (bit n = layer n), and the one table of layer names.
/// Layers 0..7 are the engine's ("Default" = 0, "TransparentFX" = 1, "Ignore Raycast" = 2,
/// "Water" = 4, "UI" = 5); game code names 8..31 at start-up with SetLayerName.
struct LayerMask {
  static constexpr int kLayerCount = 32;
  static constexpr int kFirstUserLayer = 8;

  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int mask) : value(mask) {}  // NOLINT: a mask reads as its bits
  constexpr operator int() const { return value; }

  /// The layer with this exact name, or -1.
  static int NameToLayer(std::string_view name);
  /// The name of a layer; empty for an unnamed or out-of-range layer.
  static const std::string& LayerToName(int layer);
  /// Bits of the named layers; unknown names are skipped with a warning.
  static int GetMask(std::initializer_list<std::string_view> names);
  template <class... Names>
  static int GetMask(const Names&... names) {
    return GetMask({std::string_view(names)...});
  }
  /// Names a user layer (8..31). Refused with an error for other layers, an empty name or a
  /// name another layer already has. An empty table entry can be named again later.
  static bool SetLayerName(int layer, std::string_view name);
};

}  // namespace engine
