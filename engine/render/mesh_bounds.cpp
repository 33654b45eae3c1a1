/*
 * Keeps one process-wide map from mesh id to local bounds, which MeshRenderer consults when it is
 * given only an id.
 */
#include "engine/render/mesh_bounds.h"

#include <functional>
#include <map>

namespace engine {
namespace {

// The transparent std::less<> lets Find search by string_view without building a std::string.
std::map<std::string, Bounds, std::less<>>& Registry() {
  static std::map<std::string, Bounds, std::less<>> registry;
  return registry;
}

}  // namespace

void MeshBounds::Register(std::string meshId, const Bounds& bounds) {
  // Registering an id again replaces its box.
  Registry()[std::move(meshId)] = bounds;
}

std::optional<Bounds> MeshBounds::Find(std::string_view meshId) {
  const auto& registry = Registry();
  auto it = registry.find(meshId);
  if (it == registry.end()) return std::nullopt;
  return it->second;
}

void MeshBounds::Clear() { Registry().clear(); }

}  // namespace engine
