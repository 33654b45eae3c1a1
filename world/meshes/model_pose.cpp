// Procedural poses: each state is a few sine curves over its normalised time, in degrees and
// fractions of the model's own measures.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/core/scene_contract.h"
#include "world/meshes/posed_models.h"

namespace world {
namespace {

namespace anim = game::anim;

using engine::Quaternion;
using engine::Vector3;

constexpr float kTau = 2.f * std::numbers::pi_v<float>;

/// A part's own motion about its pivot, before the whole body's.
struct Local {
  Vector3 offset;
  Vector3 euler;  // degrees
};

/// The whole body's motion: a turn about `centre` and then a shift.
struct Root {
  Vector3 centre;
  Vector3 euler;  // degrees
  Vector3 offset;
};

float Wave(float phase, float cycles = 1.f, float shift = 0.f) {
  return std::sin(kTau * (phase * cycles + shift));
}

/// 0 at the ends of a one-off action, 1 in its middle.
float Swell(float t) { return std::sin(std::numbers::pi_v<float> * t); }

/// 0 before `from`, 1 after `to`, smooth between.
float Ease(float from, float to, float t) {
  const float x = std::clamp((t - from) / (to - from), 0.f, 1.f);
  return x * x * (3.f - 2.f * x);
}

enum class Clip {
  kIdle,
  kWalk,
  kRun,
  kJump,
  kInAir,
  kAttack,
  kAttack2,
  kGotHit,
  kEat,
  kDrink,
  kHowl,
  kDead,
  kSwim,
  kSit,   // on the haunches, front legs straight
  kTired  // lying on the belly, head low
};

struct ClipName {
  std::string_view name;
  Clip clip;
  bool loops;
};

constexpr ClipName kClips[] = {
    {anim::kIdle, Clip::kIdle, true},         {anim::kWalk, Clip::kWalk, true},
    {anim::kRun, Clip::kRun, true},           {anim::kJump, Clip::kJump, false},
    {anim::kJumpAndPlay, Clip::kJump, false}, {anim::kInAir, Clip::kInAir, true},
    {anim::kAttack, Clip::kAttack, false},    {anim::kAttack2, Clip::kAttack2, false},
    {anim::kGotHit, Clip::kGotHit, false},    {anim::kEat, Clip::kEat, true},
    {anim::kDrink, Clip::kDrink, true},       {anim::kHowl, Clip::kHowl, false},
    {anim::kDead, Clip::kDead, false},        {anim::kSwim, Clip::kSwim, true},
    {anim::kSit, Clip::kSit, true},           {anim::kTired, Clip::kTired, true},
};

struct Pose {
  Root root;
  std::vector<Local> parts;

  Local& Part(const PosedModel& model, PartRole role) {
    static Local unused;
    const int i = model.Find(role);
    if (i < 0) {
      unused = {};
      return unused;
    }
    return parts[static_cast<size_t>(i)];
  }
};

void Legs(const PosedModel& m, Pose& pose, float fl, float fr, float bl, float br) {
  pose.Part(m, PartRole::kLegFrontLeft).euler.x += fl;
  pose.Part(m, PartRole::kLegFrontRight).euler.x += fr;
  pose.Part(m, PartRole::kLegBackLeft).euler.x += bl;
  pose.Part(m, PartRole::kLegBackRight).euler.x += br;
}

void PoseQuadruped(const PosedModel& m, Clip clip, float t, Pose& pose) {
  const float h = m.bodyHeight;
  Local& body = pose.Part(m, PartRole::kBody);
  Local& head = pose.Part(m, PartRole::kHead);
  Local& tail = pose.Part(m, PartRole::kTail);
  // The body rocks about its own middle. Positive pitch swings a leg's foot back and tips the
  // head's nose down; on a tail hanging back, it lifts the tail.
  pose.root.centre = {0.f, h, 0.f};
  switch (clip) {
    case Clip::kIdle:
      body.offset.y += 0.012f * h * Wave(t);  // breathing
      head.euler.x += 2.f * Wave(t, 1.f, 0.1f);
      tail.euler.y += 14.f * Wave(t);
      tail.euler.x += 4.f * Wave(t, 2.f);
      break;
    case Clip::kWalk: {
      const float a = 24.f * Wave(t);
      Legs(m, pose, a, -a, -a, a);
      pose.root.offset.y += 0.025f * h * Wave(t, 2.f, 0.25f);
      head.euler.x += 3.f * Wave(t, 2.f);
      tail.euler.y += 8.f * Wave(t);
      break;
    }
    case Clip::kRun: {
      // A bound: the front pair reaches while the back pair pushes, a little out of step.
      const float front = 48.f * Wave(t);
      const float lag = 48.f * Wave(t, 1.f, -0.08f);
      Legs(m, pose, front, lag, -front, -lag);
      pose.root.offset.y += 0.07f * h * Wave(t, 2.f, 0.25f);
      pose.root.euler.x += 5.f * Wave(t, 1.f, 0.25f);
      head.euler.x -= 4.f * Wave(t, 1.f, 0.25f);
      tail.euler.x += 20.f + 10.f * Wave(t);  // streams out behind
      break;
    }
    case Clip::kJump:
    case Clip::kInAir: {
      const float tuck = clip == Clip::kInAir ? 1.f : Swell(t);
      Legs(m, pose, -55.f * tuck, -55.f * tuck, 60.f * tuck, 60.f * tuck);
      pose.root.euler.x += clip == Clip::kInAir ? 2.f * Wave(t) : -5.f * Swell(t);
      head.euler.x -= 8.f * tuck;
      tail.euler.x += 30.f * tuck;
      break;
    }
    case Clip::kAttack:
    case Clip::kAttack2: {
      const float lunge = Swell(Ease(0.f, 0.7f, t));
      pose.root.offset.z += 0.18f * m.length * lunge;
      pose.root.euler.x += 8.f * lunge;
      head.offset.z += 0.06f * m.length * lunge;
      head.euler.x -= 14.f * lunge;
      if (clip == Clip::kAttack2) head.euler.y += 25.f * Wave(t);
      Legs(m, pose, -45.f * lunge, -35.f * lunge, 20.f * lunge, 20.f * lunge);
      tail.euler.x += 30.f * lunge;
      break;
    }
    case Clip::kGotHit: {
      const float flinch = Swell(t) * (1.f - 0.5f * t);
      pose.root.offset.z -= 0.08f * m.length * flinch;
      pose.root.euler.z += 9.f * flinch;
      head.euler.x -= 18.f * flinch;
      head.euler.y += 12.f * flinch;
      Legs(m, pose, 10.f * flinch, 10.f * flinch, -8.f * flinch, -8.f * flinch);
      tail.euler.x -= 10.f * flinch;
      break;
    }
    case Clip::kEat:
      head.euler.x += 50.f + 6.f * Wave(t, 3.f);  // chewing
      head.offset.y -= 0.06f * h;
      Legs(m, pose, -12.f, -12.f, 0.f, 0.f);
      pose.root.euler.x += 6.f;
      tail.euler.y += 10.f * Wave(t);
      break;
    case Clip::kDrink:
      // Crouched at the front, the muzzle down at the water, lapping quickly.
      head.euler.x += 62.f + 4.f * Wave(t, 6.f);
      head.offset.y -= 0.1f * h;
      Legs(m, pose, -22.f, -22.f, 8.f, 8.f);
      pose.root.euler.x += 10.f;
      pose.root.offset.y -= 0.08f * h;
      tail.euler.y += 6.f * Wave(t);
      break;
    case Clip::kHowl: {
      const float up = Ease(0.f, 0.2f, t) * (1.f - Ease(0.85f, 1.f, t));
      head.euler.x -= 45.f * up;
      pose.root.euler.x -= 10.f * up;
      Legs(m, pose, 10.f * up, 10.f * up, -25.f * up, -25.f * up);
      tail.euler.x += 25.f * up;
      break;
    }
    case Clip::kDead: {
      const float fall = Ease(0.f, 0.45f, t);
      if (m.rig == Rig::kCrawler) {
        // Over onto its back about its middle, the back then resting on the ground, and the
        // legs curled up over the belly.
        pose.root.euler.z += 180.f * fall;
        pose.root.offset.y -= (h - m.bodyRadius) * fall;
        for (size_t i = 0; i < m.parts.size(); ++i) {
          const PosedPart& part = m.parts[i];
          if (part.role == PartRole::kBody || part.role == PartRole::kHead ||
              part.role == PartRole::kTail || part.role == PartRole::kWingLeft ||
              part.role == PartRole::kWingRight) {
            continue;
          }
          pose.parts[i].euler.z += (part.pivot.x < 0.f ? 60.f : -60.f) * fall;
        }
        tail.euler.x -= 20.f * fall;
        break;
      }
      // Rolls onto its left side about a point one body radius up, which leaves the body's
      // middle resting that high above the ground, legs out to the side.
      pose.root.centre = {0.f, m.bodyRadius, 0.f};
      pose.root.euler.z += 90.f * fall;
      Legs(m, pose, -10.f * fall, 12.f * fall, 15.f * fall, -8.f * fall);
      // The head lolls to the ground and the tail lies flat behind.
      head.euler.x += 10.f * fall;
      head.euler.z -= 12.f * fall;
      tail.euler.x += 40.f * fall;
      break;
    }
    case Clip::kSwim: {
      const float a = 30.f * Wave(t);
      Legs(m, pose, a, -a, -a, a);
      pose.root.offset.y -= 0.35f * h;
      head.euler.x -= 15.f;
      break;
    }
    case Clip::kSit:
      // The rump drops about the shoulders; the hind legs fold forward under it.
      pose.root.euler.x -= 28.f;
      pose.root.offset.y -= 0.18f * h;
      Legs(m, pose, 26.f, 26.f, -70.f, -70.f);
      head.euler.x += 22.f + 2.f * Wave(t);
      tail.euler.y += 10.f * Wave(t);
      break;
    case Clip::kTired:
      // Down on the belly, legs folded, the head low and a slow breath.
      pose.root.offset.y -= 0.55f * h;
      Legs(m, pose, -70.f, -70.f, 70.f, 70.f);
      head.euler.x += 18.f;
      head.offset.y -= 0.05f * h;
      body.offset.y += 0.02f * h * Wave(t);
      tail.euler.y += 6.f * Wave(t);
      break;
  }
}

/// A crawler's middle legs step against the front pair on their side (every leg alternates
/// with its neighbours), and wings on a walker beat fast unless it is dead.
void PoseExtras(const PosedModel& m, Clip clip, float t, Pose& pose) {
  const Local front[2] = {pose.Part(m, PartRole::kLegFrontLeft),
                          pose.Part(m, PartRole::kLegFrontRight)};
  int middle = 0;
  for (size_t i = 0; i < m.parts.size(); ++i) {
    const PartRole role = m.parts[i].role;
    if (role != PartRole::kLegMiddleLeft && role != PartRole::kLegMiddleRight) continue;
    const Local& step = front[role == PartRole::kLegMiddleLeft ? 0 : 1];
    const float sign = (middle / 2) % 2 == 0 ? -1.f : 1.f;
    pose.parts[i].euler.x += sign * step.euler.x;
    ++middle;
  }
  // Dead, they fold up over the back, clear of the ground it lies on.
  // (a crawler lies on its back, so its wings fold down under it, to the sky).
  const float folded = m.rig == Rig::kCrawler ? -85.f : 85.f;
  const float beat = clip == Clip::kDead ? folded * Ease(0.f, 0.45f, t) : 35.f * Wave(t, 6.f);
  pose.Part(m, PartRole::kWingLeft).euler.z -= beat;
  pose.Part(m, PartRole::kWingRight).euler.z += beat;
}

void PoseFish(const PosedModel& m, Clip clip, float t, Pose& pose) {
  Local& body = pose.Part(m, PartRole::kBody);
  Local& tail = pose.Part(m, PartRole::kTail);
  switch (clip) {
    case Clip::kDead:
      // Belly up, about its own middle.
      pose.root.centre = {0.f, m.bodyHeight, 0.f};
      pose.root.euler.z += 180.f * Ease(0.f, 0.5f, t);
      break;
    case Clip::kAttack:
    case Clip::kAttack2:
      pose.root.offset.z += 0.3f * m.length * Swell(t);
      tail.euler.y += 40.f * Wave(t, 2.f);
      break;
    default: {
      // A wiggle, faster and wider when it swims or flees.
      const bool busy = clip != Clip::kIdle;
      const float cycles = busy ? 1.f : 2.f;
      const float amp = busy ? 1.f : 0.5f;
      body.euler.y += 8.f * amp * Wave(t, cycles);
      tail.euler.y += 35.f * amp * Wave(t, cycles, -0.2f);
      break;
    }
  }
}

void Wings(const PosedModel& m, Pose& pose, float lift) {
  // Positive lift raises both tips above the shoulders.
  pose.Part(m, PartRole::kWingLeft).euler.z -= lift;
  pose.Part(m, PartRole::kWingRight).euler.z += lift;
}

void PoseBird(const PosedModel& m, Clip clip, float t, Pose& pose) {
  Local& head = pose.Part(m, PartRole::kHead);
  Local& tail = pose.Part(m, PartRole::kTail);
  // Folded: each wing swept back along its flank and drooping a little, tips over the tail.
  constexpr float kFoldedDroop = -12.f;
  constexpr float kFoldedSweep = 82.f;
  pose.root.centre = {0.f, m.bodyHeight, 0.f};
  switch (clip) {
    case Clip::kRun:
    case Clip::kSwim:
    case Clip::kWalk:
    case Clip::kInAir:
      // In flight: two full beats a pass, the body rising on each downstroke.
      Wings(m, pose, 40.f * Wave(t, 2.f));
      pose.root.offset.y += 0.05f * m.length * Wave(t, 2.f, 0.25f);
      tail.euler.x += 6.f * Wave(t, 2.f, 0.1f);
      break;
    case Clip::kAttack:
    case Clip::kAttack2: {
      // A stoop: wings swept back, talons forward, then a quick beat away.
      const float dive = Swell(Ease(0.f, 0.6f, t));
      Wings(m, pose, -50.f * dive + 35.f * Wave(t, 3.f) * (1.f - dive));
      pose.root.euler.x += 25.f * dive;
      pose.root.offset.z += 0.35f * m.length * dive;
      head.euler.x -= 15.f * dive;
      break;
    }
    case Clip::kDead: {
      // Drops onto its belly with the wings spread flat.
      const float fall = Ease(0.f, 0.45f, t);
      pose.root.offset.y -= (m.bodyHeight - m.bodyRadius) * fall;
      Wings(m, pose, -3.f * fall);
      head.euler.x += 20.f * fall;
      break;
    }
    default:
      // Perched: wings folded, the head looking about.
      Wings(m, pose, kFoldedDroop);
      pose.Part(m, PartRole::kWingLeft).euler.y -= kFoldedSweep;
      pose.Part(m, PartRole::kWingRight).euler.y += kFoldedSweep;
      head.euler.y += 25.f * Wave(t);
      tail.euler.x += 3.f * Wave(t, 2.f);
      break;
  }
}

}  // namespace

std::vector<PartPose> PoseModel(const PosedModel& model, std::string_view state,
                                float normalizedTime) {
  const ClipName* clip = &kClips[0];
  for (const ClipName& c : kClips) {
    if (c.name == state) clip = &c;
  }
  float t = std::isfinite(normalizedTime) ? normalizedTime : 0.f;
  t = clip->loops ? t - std::floor(t) : std::clamp(t, 0.f, 1.f);

  Pose pose;
  pose.parts.resize(model.parts.size());
  if (model.rig == Rig::kFish) {
    PoseFish(model, clip->clip, t, pose);
  } else if (model.rig == Rig::kBird) {
    PoseBird(model, clip->clip, t, pose);
  } else {
    PoseQuadruped(model, clip->clip, t, pose);
    PoseExtras(model, clip->clip, t, pose);
  }

  const Quaternion rootTurn = Quaternion::Euler(pose.root.euler);
  const Vector3 rootShift = pose.root.centre - rootTurn * pose.root.centre + pose.root.offset;
  std::vector<PartPose> poses;
  poses.reserve(model.parts.size());
  for (size_t i = 0; i < model.parts.size(); ++i) {
    const Local& local = pose.parts[i];
    const Vector3 pivot = model.parts[i].pivot + local.offset;
    poses.push_back({rootShift + rootTurn * pivot, rootTurn * Quaternion::Euler(local.euler)});
  }
  return poses;
}

}  // namespace world
