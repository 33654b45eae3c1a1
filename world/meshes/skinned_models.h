#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "world/meshes/posed_models.h"
#include "world/meshes/procedural_meshes.h"

namespace world {

/// One bone of a skinned model. Every bone turns about its part's pivot: a chain's bones take
/// growing shares of the part's own turn, so a tail or a neck curves from root to tip while its
/// tip lands where the rigid part's did. The spine is two bones about the body's middle that
/// bend against each other.
struct SkinBone {
  int part = 0;       ///< the posed part whose pose it follows
  int parent = -1;    ///< the spine bone a limb hangs from; -1 for the spine's own
  float share = 1.f;  ///< of the part's turn relative to its parent bone, 0..1
  /// +1 for the spine's front bone, -1 for its back one, 0 for a limb's.
  float spine = 0.f;
  /// For a leg's lower bone: +1 on a front leg, -1 on a hind one; 0 for every other bone. A
  /// front leg swung back, or a hind leg swung forward, folds further that way about `joint`
  /// (the wrist or the hock), lifting the foot; a leg reaching the other way stays straight.
  float fold = 0.f;
  engine::Vector3 joint;
};

/// A posed model as one mesh over a skeleton: every part's resting mesh merged, each vertex
/// weighted to at most two bones (weights summing to 1), so joints bend instead of parting.
struct SkinnedModel {
  static constexpr int kMaxBones = 32;
  static constexpr int kWeights = 2;

  std::vector<SkinBone> bones;
  MeshData mesh;
  std::vector<std::array<uint8_t, kWeights>> boneIds;  ///< per vertex
  std::vector<std::array<float, kWeights>> weights;    ///< per vertex, summing to 1
  /// Half the body's resting length, nose to rump of the body part alone.
  float halfBody = 0.5f;

  /// The resting mesh moved by one matrix per bone (model space), normals turned with it.
  MeshData Skin(std::span<const engine::Matrix4x4> boneMatrices) const;
};

/// How the spine bends, degrees: `arch` lifts the back's middle (both ends tip down), `sway`
/// turns the front half to the right and the back half to the left.
struct SpineBend {
  float arch = 0.f;
  float sway = 0.f;
};

/// The spine's bend for an animator state at its normalised time: a gallop arches and
/// stretches the back once a stride, a walk sways it, a leap stretches it, a fall curls it.
SpineBend BendFor(const PosedModel& model, std::string_view state, float normalizedTime);

/// Each bone's matrix (model space, from the resting mesh) for the parts' poses and a bend.
std::vector<engine::Matrix4x4> BonePose(const PosedModel& model, const SkinnedModel& skin,
                                        std::span<const PartPose> poses, SpineBend bend);
/// The same into `bones`, reusing its storage.
void BonePose(const PosedModel& model, const SkinnedModel& skin, std::span<const PartPose> poses,
              SpineBend bend, std::vector<engine::Matrix4x4>& bones);

class SkinnedModels {
 public:
  SkinnedModels() = delete;

  /// Null when `meshId` has no posed description.
  static const SkinnedModel* Find(std::string_view meshId);
  static SkinnedModel Build(const PosedModel& model);
};

/// The bone matrices to draw one skinned model with, eased from the pose it held when its
/// animator changed state into the new state's over PoseBlend::kSeconds.
class SkinBlend {
 public:
  const std::vector<engine::Matrix4x4>& Update(const PosedModel& model, const SkinnedModel& skin,
                                               std::string_view state, float normalizedTime,
                                               float length, float speed);

 private:
  PoseBlend parts_;
  std::string state_;
  const PosedModel* model_ = nullptr;
  SpineBend from_;
  SpineBend drawn_;
  bool easing_ = false;
  std::vector<engine::Matrix4x4> bones_;
};

}  // namespace world
