/*
 * Keeps one table of models split into parts and eases between their poses. The table is built on
 * the first lookup and then only read, so a model's address can serve as its identity. A caller
 * finds a model by id and hands it to PoseBlend::Update with an animator state; that takes the
 * state's pose from PoseModel and mixes it with the pose last drawn. PartPose then places meshes
 * or single points by the result.
 */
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
  // emplace keeps the first model under an id, so a later kind or boss look that repeats one is
  // dropped without an error.
  for (const CreatureKind& kind : CreatureModels::Kinds()) {
    models.emplace(kind.meshId, CreatureModels::Build(kind.description, 1.f,
                                                      CreatureModels::CoatName(kind.meshId)));
  }
  for (const BossLook& look : CreatureModels::BossLooks()) {
    models.emplace(look.meshId, CreatureModels::Build(look.description, 1.f,
                                                      CreatureModels::CoatName(look.meshId)));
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

const std::vector<PartPose>& PoseBlend::Update(const PosedModel& model, std::string_view state,
                                               float normalizedTime, float length, float speed) {
  std::vector<PartPose> target = PoseModel(model, state, normalizedTime);
  // The size test keeps from_ and the new target equally long, which the blend loop relies on.
  if (model_ != &model || drawn_.size() != target.size()) {
    // A model seen for the first time starts in its pose.
    model_ = &model;
    from_.clear();
  } else if (state != state_) {
    // A change in mid-blend starts from the mixed pose last drawn, so the parts don't jump.
    from_ = drawn_;
  }
  state_ = std::string(state);
  const float pass = length / std::max(std::abs(speed), 1e-3f);
  const float seconds = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.f) * pass : 0.f;
  // With length 1 and speed 2 a pass lasts 0.5 s, so normalised time 0.2 is 0.1 s and the weight
  // is 0.5.
  const float weight = from_.empty() ? 1.f : std::clamp(seconds / kSeconds, 0.f, 1.f);
  // Dropping from_ ends the blend until the next state change, even if the time falls back towards
  // 0.
  if (weight >= 1.f) from_.clear();
  drawn_ = std::move(target);
  if (!from_.empty()) {
    const float w = weight * weight * (3.f - 2.f * weight);
    for (size_t i = 0; i < drawn_.size(); ++i) {
      drawn_[i].position = Vector3::Lerp(from_[i].position, drawn_[i].position, w);
      drawn_[i].rotation = Quaternion::Slerp(from_[i].rotation, drawn_[i].rotation, w);
    }
  }
  return drawn_;
}

engine::Matrix4x4 PartPose::Matrix(Vector3 pivot) const {
  // Read from the right: pivot to the origin, turn, then out to `position`, as Apply does for one
  // point.
  return engine::Matrix4x4::Translate(position) * engine::Matrix4x4::Rotate(rotation) *
         engine::Matrix4x4::Translate(-pivot);
}

Vector3 PartPose::Apply(Vector3 pivot, Vector3 p) const {
  return position + rotation * (p - pivot);
}

}  // namespace world
