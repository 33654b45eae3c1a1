#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "world/meshes/procedural_meshes.h"

namespace world {

/// How a posed model moves: which pose set the posing functions apply to its parts. A crawler
/// walks like a quadruped on legs spread out to its sides and dies on its back.
enum class Rig { kQuadruped, kFish, kBird, kCrawler };

/// What a part is to the pose set. A quadruped has a body, a head and four legs, most have a
/// tail and a few wings; a crawler has middle legs too; a fish has a body and a tail; a bird has
/// a body, a head, a tail and both wings.
enum class PartRole {
  kBody,
  kHead,
  kLegFrontLeft,
  kLegFrontRight,
  kLegBackLeft,
  kLegBackRight,
  kTail,
  kWingLeft,
  kWingRight,
  kLegMiddleLeft,  ///< a crawler's legs between the front and back pairs (more than one each)
  kLegMiddleRight
};

/// One rigid piece of a posed model. Its mesh sits where it rests, in the model's own space, and
/// turns about `pivot` (a hip, the neck, the tail's root).
struct PosedPart {
  PartRole role = PartRole::kBody;
  MeshData mesh;
  engine::Vector3 pivot;
};

/// A procedural model drawn part by part so an animator's state can move its limbs. The
/// measures scale the poses, so a rabbit bobs by a rabbit's height and a bear by a bear's.
struct PosedModel {
  Rig rig = Rig::kQuadruped;
  float bodyHeight = 1.f;  ///< the body's centre above the feet at rest
  float bodyRadius = 0.5f;
  float length = 1.f;  ///< nose to rump, without the tail
  /// Where the skull meets the neck at rest, for a head part that carries its neck; the
  /// head's pivot when it has none.
  engine::Vector3 headJoint;
  std::vector<PosedPart> parts;
  /// The coat texture the model wears when its material names none.
  std::string coat;

  /// Index of the part with `role`, or -1.
  int Find(PartRole role) const;
  /// Every part's mesh in one, at rest: what the model looks like without an animator.
  MeshData Merged() const;
};

/// Mesh ids of the models that are drawn posed.
namespace mesh_ids {
inline constexpr std::string_view kRabbit = "Rabbit";
inline constexpr std::string_view kFawn = "Fawn";
inline constexpr std::string_view kWolf = "Wolf";
inline constexpr std::string_view kBear = "Bear";
inline constexpr std::string_view kFish = "Fish";
inline constexpr std::string_view kStag = "Stag";
inline constexpr std::string_view kCougar = "Cougar";
inline constexpr std::string_view kGoat = "Goat";
inline constexpr std::string_view kBuffalo = "Buffalo";
inline constexpr std::string_view kEagle = "Eagle";
}  // namespace mesh_ids
// Every other creature kind's model is found by its kind's name too (CreatureModels::Kinds).

class PosedModels {
 public:
  PosedModels() = delete;

  /// Null when `meshId` has no posed description.
  static const PosedModel* Find(std::string_view meshId);
  static std::vector<std::string_view> Ids();

  /// The big cat in parts; `scale` 1 is an adult, facing +Z with its feet on the origin. Its
  /// coat is the tiger's, tinted by its material.
  static PosedModel BigCat(float scale);
};

/// Where one part goes in a pose: its pivot moves to `position` and the part turns by
/// `rotation` about it (model space).
struct PartPose {
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity;

  /// Model space of the posed part from its resting mesh.
  engine::Matrix4x4 Matrix(engine::Vector3 pivot) const;
  /// Where the resting point `p` of the part lands.
  engine::Vector3 Apply(engine::Vector3 pivot, engine::Vector3 p) const;
};

/// Each part's pose, in the model's part order, for an animator state and its normalised time
/// (looping states repeat every pass, one-off ones hold their last pose past 1). A state the
/// rig has no pose for reads as "Idle"; a time that is not finite reads as 0.
std::vector<PartPose> PoseModel(const PosedModel& model, std::string_view state,
                                float normalizedTime);

/// Eases one model from the pose it held when its animator changed state into the new state's
/// pose over kSeconds, so a creature flows from a run into a pounce or falls from where it
/// stood rather than snapping.
class PoseBlend {
 public:
  static constexpr float kSeconds = 0.2f;

  /// The poses to draw for `state` at `normalizedTime`, in a state whose pass takes `length`
  /// seconds at `speed`.
  const std::vector<PartPose>& Update(const PosedModel& model, std::string_view state,
                                      float normalizedTime, float length, float speed);

 private:
  const PosedModel* model_ = nullptr;
  std::string state_;
  std::vector<PartPose> from_;  // the pose drawn when the state changed
  std::vector<PartPose> drawn_;
};

}  // namespace world
