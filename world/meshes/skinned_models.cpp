// Skinning the posed models: the parts' meshes merged into one, each vertex weighted by how far
// along its part it sits, and the bones' matrices made from the parts' poses.

#include "world/meshes/skinned_models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include "game/core/scene_contract.h"

namespace world {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

constexpr float kTau = 2.f * std::numbers::pi_v<float>;
constexpr float kDeg = std::numbers::pi_v<float> / 180.f;

float Smooth(float from, float to, float x) {
  const float t = std::clamp((x - from) / (to - from), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

/// A point along a limb where a bone has all the weight; bone -1 is the limb's parent.
struct Anchor {
  float at;  // 0 at the pivot, 1 at the limb's far point
  int bone;
};

/// The limb's bones (in chain order, as shares of its turn) and where they take over, by role.
struct Chain {
  std::vector<float> shares;
  std::vector<float> anchors;  // one per share, after the parent's
  bool easeIn = false;         // the first blend eases (a hip); chains bend evenly
  float root = 0.f;            // where the parent's weight ends
};

Chain ChainFor(PartRole role, bool hasNeck) {
  switch (role) {
    case PartRole::kHead:
      // The neck takes the head's turn a third at a time up to the skull, which takes all of
      // it, so a head lowered to drink bends the neck in a curve rather than at one crease.
      // The neck's root, sunk in the chest, bends a little too, so a raised or lowered head
      // creases no fold at the nape or the throat.
      return hasNeck ? Chain{{1.f / 3.f, 2.f / 3.f, 1.f}, {0.35f, 0.7f, 1.1f}, false, -0.35f}
                     : Chain{{1.f}, {0.4f}, true};
    case PartRole::kTail:
      return {{1.f / 3.f, 2.f / 3.f, 1.f}, {1.f / 3.f, 2.f / 3.f, 1.f}, false};
    case PartRole::kWingLeft:
    case PartRole::kWingRight:
      return {{0.5f, 1.f}, {0.5f, 1.f}, false};
    default:
      // A leg swings from its hip, the thigh's top (inside the body) blending into it.
      return {{1.f}, {0.5f}, true};
  }
}

bool IsLeg(PartRole role) {
  return role == PartRole::kLegFrontLeft || role == PartRole::kLegFrontRight ||
         role == PartRole::kLegBackLeft || role == PartRole::kLegBackRight;
}

// Where a leg's lower bone folds and blends, as shares of the leg's length from the hip.
constexpr float kFoldAt = 0.66f;
constexpr float kFoldBlend = 0.07f;
// Of the swing that lifts a foot, how much its lower leg folds.
constexpr float kFoldShare = 0.9f;

/// One vertex's two bones and weights from its place `s` along a limb (`anchors` start with
/// the parent's at 0).
std::pair<std::array<uint8_t, 2>, std::array<float, 2>> Weigh(const std::vector<Anchor>& anchors,
                                                              float s, bool easeIn) {
  auto id = [](int bone) { return static_cast<uint8_t>(bone); };
  if (s <= anchors.front().at) return {{id(anchors.front().bone), 0}, {1.f, 0.f}};
  for (size_t k = 1; k < anchors.size(); ++k) {
    if (s >= anchors[k].at) continue;
    const float a = anchors[k - 1].at;
    const float b = anchors[k].at;
    const float w = (easeIn && k == 1) ? Smooth(a, b, s) : (s - a) / (b - a);
    return {{id(anchors[k - 1].bone), id(anchors[k].bone)}, {1.f - w, w}};
  }
  return {{id(anchors.back().bone), 0}, {1.f, 0.f}};
}

/// A turn and a shift: p goes to turn * p + shift. Cheaper to chain than matrices.
struct Rigid {
  Quaternion turn = Quaternion::identity;
  Vector3 shift;

  /// A turn by `q` about `centre`, then a move by `move`.
  static Rigid About(Quaternion q, Vector3 centre, Vector3 move = Vector3::zero) {
    return {q, centre + move - q * centre};
  }
  Rigid operator*(const Rigid& then) const { return {turn * then.turn, turn * then.shift + shift}; }
  Matrix4x4 Matrix() const {
    Matrix4x4 m = Matrix4x4::Rotate(turn);
    m(0, 3) = shift.x;
    m(1, 3) = shift.y;
    m(2, 3) = shift.z;
    return m;
  }
};

float Wave(float t, float cycles = 1.f) { return std::sin(kTau * t * cycles); }

}  // namespace

SkinnedModel SkinnedModels::Build(const PosedModel& model) {
  SkinnedModel skin;
  const int bodyPart = std::max(model.Find(PartRole::kBody), 0);
  const Vector3 middle =
      model.parts.empty() ? Vector3::zero : model.parts[static_cast<size_t>(bodyPart)].pivot;
  skin.bones.push_back({bodyPart, -1, 1.f, -1.f, 0.f, middle});  // 0: the back half of the spine
  skin.bones.push_back({bodyPart, -1, 1.f, 1.f, 0.f, middle});   // 1: the front half
  if (model.parts.empty()) return skin;
  const PosedPart& body = model.parts[static_cast<size_t>(bodyPart)];
  float zMin = middle.z;
  float zMax = middle.z;
  for (const Vector3& p : body.mesh.positions) {
    zMin = std::min(zMin, p.z);
    zMax = std::max(zMax, p.z);
  }
  skin.halfBody = std::max(0.5f * (zMax - zMin), 1e-3f);

  auto append = [&](const MeshData& part, auto weigh) {
    ProceduralMeshes::Append(skin.mesh, part, Vector3::zero, Quaternion::identity);
    for (size_t i = 0; i < part.positions.size(); ++i) {
      const auto [ids, weights] = weigh(part.positions[i]);
      skin.boneIds.push_back(ids);
      skin.weights.push_back(weights);
    }
  };

  for (size_t i = 0; i < model.parts.size(); ++i) {
    const PosedPart& part = model.parts[i];
    if (static_cast<int>(i) == bodyPart) {
      // The spine bends over its middle third.
      const float blend = 0.35f * skin.halfBody;
      append(part.mesh, [&](Vector3 p) {
        const float front = Smooth(middle.z - blend, middle.z + blend, p.z);
        return std::pair{std::array<uint8_t, 2>{0, 1}, std::array<float, 2>{1.f - front, front}};
      });
      continue;
    }
    const int parent = part.pivot.z >= middle.z ? 1 : 0;
    // The limb's far point: the skull's base for a head carrying its neck, else the resting
    // vertex farthest from the pivot (a foot, the tail's tip, a wing's tip).
    const bool hasNeck =
        part.role == PartRole::kHead && (model.headJoint - part.pivot).magnitude() > 1e-4f;
    Vector3 far = part.pivot;
    if (hasNeck) {
      far = model.headJoint;
    } else {
      for (const Vector3& p : part.mesh.positions) {
        if ((p - part.pivot).sqrMagnitude() > (far - part.pivot).sqrMagnitude()) far = p;
      }
    }
    const Vector3 reach = far - part.pivot;
    const float reach2 = std::max(reach.sqrMagnitude(), 1e-8f);
    const Chain chain = ChainFor(part.role, hasNeck);
    std::vector<Anchor> anchors{{chain.root, parent}};
    for (size_t k = 0; k < chain.shares.size(); ++k) {
      anchors.push_back({chain.anchors[k], static_cast<int>(skin.bones.size())});
      skin.bones.push_back({static_cast<int>(i), parent, chain.shares[k], 0.f, 0.f, part.pivot});
    }
    // A walker's leg has a lower bone below the knee; a crawler's arches whole.
    const bool knee = IsLeg(part.role) && model.rig == Rig::kQuadruped;
    int lower = -1;
    if (knee) {
      lower = static_cast<int>(skin.bones.size());
      const bool front =
          part.role == PartRole::kLegFrontLeft || part.role == PartRole::kLegFrontRight;
      skin.bones.push_back({static_cast<int>(i), parent, 1.f, 0.f, front ? 1.f : -1.f,
                            part.pivot + reach * kFoldAt});
    }
    append(part.mesh, [&](Vector3 p) {
      const float s = Vector3::Dot(p - part.pivot, reach) / reach2;
      if (lower >= 0 && s > kFoldAt - kFoldBlend) {
        const float w = Smooth(kFoldAt - kFoldBlend, kFoldAt + kFoldBlend, s);
        const auto upper = static_cast<uint8_t>(anchors.back().bone);
        return std::pair{std::array<uint8_t, 2>{upper, static_cast<uint8_t>(lower)},
                         std::array<float, 2>{1.f - w, w}};
      }
      return Weigh(anchors, s, chain.easeIn);
    });
  }
  return skin;
}

const SkinnedModel* SkinnedModels::Find(std::string_view meshId) {
  // Each built when first drawn, so a start that shows a few kinds pays for those alone.
  // Entries are never removed, so the pointers handed out stay good.
  static std::mutex mutex;
  static std::map<std::string, SkinnedModel, std::less<>> models;
  const std::lock_guard lock(mutex);
  auto it = models.find(meshId);
  if (it != models.end()) return &it->second;
  const PosedModel* posed = PosedModels::Find(meshId);
  if (!posed) return nullptr;
  return &models.emplace(std::string(meshId), Build(*posed)).first->second;
}

MeshData SkinnedModel::Skin(std::span<const Matrix4x4> boneMatrices) const {
  MeshData out = mesh;
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    Vector3 p = Vector3::zero;
    Vector3 n = Vector3::zero;
    for (int k = 0; k < kWeights; ++k) {
      const float w = weights[i][static_cast<size_t>(k)];
      if (w == 0.f) continue;
      const Matrix4x4& m = boneMatrices[boneIds[i][static_cast<size_t>(k)]];
      p += m.MultiplyPoint3x4(mesh.positions[i]) * w;
      n += m.MultiplyVector(mesh.normals[i]) * w;
    }
    out.positions[i] = p;
    out.normals[i] = n.sqrMagnitude() > 0.f ? n.normalized() : mesh.normals[i];
  }
  return out;
}

SpineBend BendFor(const PosedModel& model, std::string_view state, float normalizedTime) {
  namespace anim = game::anim;
  // A fish is all tail, a bird's back is stiff and a crawler's is a shell.
  if (model.rig != Rig::kQuadruped) return {};
  float t = std::isfinite(normalizedTime) ? normalizedTime : 0.f;
  const bool loops = state == anim::kRun || state == anim::kWalk || state == anim::kInAir;
  t = loops ? t - std::floor(t) : std::clamp(t, 0.f, 1.f);
  if (state == anim::kRun) {
    // Arched as the legs gather under the body (a quarter through the stride), stretched as
    // they reach out at three quarters.
    return {9.f * Wave(t), 0.f};
  }
  if (state == anim::kWalk) return {0.f, 4.f * Wave(t)};
  if (state == anim::kJump || state == anim::kJumpAndPlay) {
    return {-10.f * std::sin(std::numbers::pi_v<float> * t), 0.f};
  }
  if (state == anim::kInAir) return {-7.f, 0.f};
  if (state == anim::kDead) return {14.f * Smooth(0.f, 0.45f, t), 0.f};
  return {};
}

std::vector<Matrix4x4> BonePose(const PosedModel& model, const SkinnedModel& skin,
                                std::span<const PartPose> poses, SpineBend bend) {
  std::vector<Matrix4x4> bones;
  BonePose(model, skin, poses, bend, bones);
  return bones;
}

void BonePose(const PosedModel& model, const SkinnedModel& skin, std::span<const PartPose> poses,
              SpineBend bend, std::vector<Matrix4x4>& bones) {
  bones.assign(skin.bones.size(), Matrix4x4::identity);
  if (poses.size() != model.parts.size() || model.parts.empty()) return;
  const size_t bodyPart = static_cast<size_t>(skin.bones[0].part);
  const Vector3 middle = model.parts[bodyPart].pivot;
  const PartPose& bodyPose = poses[bodyPart];
  const Rigid body{bodyPose.rotation, bodyPose.position - bodyPose.rotation * middle};
  const Quaternion bodyInverse = Quaternion::Inverse(bodyPose.rotation);
  // An arched back would sink the hips; the lift keeps the feet where the legs put them.
  const float lift = skin.halfBody * 0.5f * std::sin(std::max(bend.arch, 0.f) * kDeg);
  Rigid spine[2];
  for (int s = 0; s < 2; ++s) {
    const float side = s == 0 ? -1.f : 1.f;
    spine[s] = body * Rigid::About(Quaternion::Euler(side * bend.arch, side * bend.sway, 0.f),
                                   middle, {0.f, lift, 0.f});
  }
  for (size_t b = 0; b < skin.bones.size(); ++b) {
    const SkinBone& bone = skin.bones[b];
    if (bone.parent < 0) {
      bones[b] = spine[bone.spine > 0.f ? 1 : 0].Matrix();
      continue;
    }
    // The part's pose in the body's resting frame, then the bone's share of it about the pivot.
    const PosedPart& part = model.parts[static_cast<size_t>(bone.part)];
    const PartPose& pose = poses[static_cast<size_t>(bone.part)];
    const Quaternion turn = bodyInverse * pose.rotation;
    const Vector3 moved = middle + bodyInverse * (pose.position - bodyPose.position);
    const Quaternion partTurn =
        bone.share >= 1.f ? turn : Quaternion::Slerp(Quaternion::identity, turn, bone.share);
    const Vector3 shift = (moved - part.pivot) * bone.share;
    Rigid rigid = spine[bone.parent == 1 ? 1 : 0] * Rigid::About(partTurn, part.pivot, shift);
    if (bone.fold != 0.f) {
      // The leg's swing, positive with the foot back, from where its resting down points now.
      const Vector3 down = turn * Vector3::down;
      const float swing = std::atan2(-down.z, -down.y) / kDeg;
      // Folding on the way the leg swings lifts the foot; the other way would drive it down.
      const float fold = bone.fold * swing > 0.f ? kFoldShare * swing : 0.f;
      if (fold != 0.f) {
        rigid = rigid * Rigid::About(Quaternion::AngleAxis(fold, Vector3::right), bone.joint);
      }
    }
    bones[b] = rigid.Matrix();
  }
}

const std::vector<Matrix4x4>& SkinBlend::Update(const PosedModel& model, const SkinnedModel& skin,
                                                std::string_view state, float normalizedTime,
                                                float length, float speed) {
  const std::vector<PartPose>& poses = parts_.Update(model, state, normalizedTime, length, speed);
  const SpineBend target = BendFor(model, state, normalizedTime);
  if (model_ != &model) {
    model_ = &model;
    easing_ = false;
  } else if (state != state_) {
    from_ = drawn_;
    easing_ = true;
  }
  state_ = std::string(state);
  const float pass = length / std::max(std::abs(speed), 1e-3f);
  const float seconds = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.f) * pass : 0.f;
  const float weight = easing_ ? std::clamp(seconds / PoseBlend::kSeconds, 0.f, 1.f) : 1.f;
  if (weight >= 1.f) easing_ = false;
  const float w = weight * weight * (3.f - 2.f * weight);
  drawn_ = {from_.arch + (target.arch - from_.arch) * w,
            from_.sway + (target.sway - from_.sway) * w};
  BonePose(model, skin, poses, drawn_, bones_);
  return bones_;
}

}  // namespace world
