#include "world/meshes/posed_models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "world/meshes/creature_models.h"

namespace world {
namespace {

using engine::Quaternion;
using engine::Vector3;

std::map<std::string, PosedModel, std::less<>> BuildAll() {
  std::map<std::string, PosedModel, std::less<>> models;
  models.emplace(mesh_ids::kBigCat, PosedModels::BigCat(1.f));
  models.emplace(mesh_ids::kBigCatCub, PosedModels::BigCat(0.6f));
  for (const CreatureKind& kind : CreatureModels::Kinds()) {
    models.emplace(kind.meshId, CreatureModels::Build(kind.description, 1.f,
                                                      CreatureModels::CoatName(kind.meshId)));
  }
  return models;
}

const std::map<std::string, PosedModel, std::less<>>& All() {
  static const std::map<std::string, PosedModel, std::less<>> models = BuildAll();
  return models;
}

}  // namespace

int PosedModel::Find(PartRole role) const {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].role == role) return static_cast<int>(i);
  }
  return -1;
}

MeshData PosedModel::Merged() const {
  MeshData mesh;
  for (const PosedPart& part : parts) {
    ProceduralMeshes::Append(mesh, part.mesh, Vector3::zero, Quaternion::identity);
  }
  return mesh;
}

const PosedModel* PosedModels::Find(std::string_view meshId) {
  const auto& models = All();
  auto it = models.find(meshId);
  return it == models.end() ? nullptr : &it->second;
}

std::vector<std::string_view> PosedModels::Ids() {
  std::vector<std::string_view> ids;
  for (const auto& [id, model] : All()) ids.emplace_back(id);
  return ids;
}

PosedModel PosedModels::BigCat(float scale) {
  return CreatureModels::Build(CreatureModels::BigCat(), scale, "Coat_Tiger");
}

engine::Matrix4x4 PartPose::Matrix(Vector3 pivot) const {
  return engine::Matrix4x4::Translate(position) * engine::Matrix4x4::Rotate(rotation) *
         engine::Matrix4x4::Translate(-pivot);
}

Vector3 PartPose::Apply(Vector3 pivot, Vector3 p) const {
  return position + rotation * (p - pivot);
}

}  // namespace world
