/*
 * Checks where PoseModel puts the rigid parts of a model for a named state and a time counted in
 * passes, and how PoseBlend eases from one state to another. Most tests pose a model, send resting
 * points such as a foot, nose or wing tip through PartPose::Apply about the part's pivot, and
 * compare where they land. Looping states repeat with each whole pass, while Dead holds its final
 * pose. PoseBlend remembers what it drew last, so the order of its Update calls is part of the
 * test.
 */
#include "world/meshes/posed_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
using world::PartPose;
using world::PartRole;
using world::PosedModel;
using world::PosedModels;
using world::PoseModel;

// Needs kBigCat to be a known model, since the pointer is dereferenced at once.
const PosedModel& Cat() { return *PosedModels::Find(world::mesh_ids::kBigCat); }

// The bottom of a leg, where it rests and where the pose puts it.
Vector3 Foot(const PosedModel& model, PartRole leg, const std::vector<PartPose>& poses) {
  const int i = model.Find(leg);
  const Vector3 pivot = model.parts[static_cast<size_t>(i)].pivot;
  // The resting foot is taken as the ground point straight below the pivot: a pivot at (0.2, 0.5,
  // 0.4) gives (0.2, 0, 0.4). The model must have the leg, because Find's result is used as an
  // index without a check.
  return poses[static_cast<size_t>(i)].Apply(pivot, {pivot.x, 0.f, pivot.z});
}

// The head's frontmost resting vertex: the tip of the nose.
Vector3 Nose(const PosedModel& model, const std::vector<PartPose>& poses) {
  const int i = model.Find(PartRole::kHead);
  const world::PosedPart& head = model.parts[static_cast<size_t>(i)];
  // Forward is +Z, so the largest z is the nose. It is chosen from the resting mesh, which keeps
  // the same vertex under observation in every pose, even when the head tips and another vertex
  // leads.
  const Vector3 tip =
      *std::max_element(head.mesh.positions.begin(), head.mesh.positions.end(),
                        [](const Vector3& a, const Vector3& b) { return a.z < b.z; });
  return poses[static_cast<size_t>(i)].Apply(head.pivot, tip);
}

// Compares matrices rather than the stored rotations, because a quaternion and its negative
// describe the same turn yet differ in every component. The size check returns from this helper
// only; the calling test carries on.
void ExpectSamePose(const PosedModel& model, const std::vector<PartPose>& a,
                    const std::vector<PartPose>& b, float tolerance) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    const engine::Matrix4x4 ma = a[i].Matrix(model.parts[i].pivot);
    const engine::Matrix4x4 mb = b[i].Matrix(model.parts[i].pivot);
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(ma.m[k], mb.m[k], tolerance) << "part " << i;
  }
}

std::vector<std::string_view> QuadrupedIds() {
  std::vector<std::string_view> ids;
  for (std::string_view id : PosedModels::Ids()) {
    // Chosen by rig from the full list, so a newly added quadruped joins these tests without being
    // named here.
    if (PosedModels::Find(id)->rig == world::Rig::kQuadruped) ids.push_back(id);
  }
  return ids;
}

TEST(PosedModelsTest, QuadrupedsHaveEveryPartAndTheCatsAreKnown) {
  ASSERT_NE(PosedModels::Find(world::mesh_ids::kBigCatCub), nullptr);
  EXPECT_EQ(PosedModels::Find("Box"), nullptr);
  EXPECT_EQ(PosedModels::Find("NoSuchModel"), nullptr);
  // Without a minimum count, the loops over this list would pass on an empty one.
  ASSERT_GE(QuadrupedIds().size(), 2u);
  for (std::string_view id : QuadrupedIds()) {
    const PosedModel& model = *PosedModels::Find(id);
    for (PartRole role :
         {PartRole::kBody, PartRole::kHead, PartRole::kLegFrontLeft, PartRole::kLegFrontRight,
          PartRole::kLegBackLeft, PartRole::kLegBackRight}) {
      // A negative index means that the model has no such part.
      EXPECT_GE(model.Find(role), 0) << id;
    }
  }
  // The cub is the adult made smaller, pivots and all.
  const PosedModel& cub = *PosedModels::Find(world::mesh_ids::kBigCatCub);
  const int leg = Cat().Find(PartRole::kLegBackRight);
  // One pivot stands for the whole scaling: an adult value of -0.5 calls for -0.3 in the cub.
  EXPECT_NEAR(cub.parts[static_cast<size_t>(leg)].pivot.z,
              0.6f * Cat().parts[static_cast<size_t>(leg)].pivot.z, 1e-5f);
}

TEST(PosingTest, WalkSwingsOppositeLegsOppositeWays) {
  const PosedModel& cat = Cat();
  const std::vector<PartPose> rest = PoseModel(cat, "Idle", 0.f);
  for (float t : {0.25f, 0.75f}) {
    const std::vector<PartPose> pose = PoseModel(cat, "Walk", t);
    // Forward travel of a foot from its idle place; positive means ahead of it, negative behind.
    auto swing = [&](PartRole leg) { return Foot(cat, leg, pose).z - Foot(cat, leg, rest).z; };
    const float frontLeft = swing(PartRole::kLegFrontLeft);
    // The mirror checks below would also hold if no leg moved at all, so a real swing is demanded
    // first. The legs then pair diagonally: with front left at +0.2, back right must be at +0.2
    // and the other two at -0.2.
    EXPECT_GT(std::abs(frontLeft), 0.1f) << t;
    EXPECT_NEAR(swing(PartRole::kLegFrontRight), -frontLeft, 1e-3f) << t;
    EXPECT_NEAR(swing(PartRole::kLegBackLeft), -frontLeft, 1e-3f) << t;
    EXPECT_NEAR(swing(PartRole::kLegBackRight), frontLeft, 1e-3f) << t;
  }
  // Half a cycle later every foot is on the other side.
  const float early = Foot(cat, PartRole::kLegFrontLeft, PoseModel(cat, "Walk", 0.25f)).z;
  const float late = Foot(cat, PartRole::kLegFrontLeft, PoseModel(cat, "Walk", 0.75f)).z;
  const float restZ = Foot(cat, PartRole::kLegFrontLeft, rest).z;
  // The product is negative only when the two offsets from rest have opposite signs.
  EXPECT_LT((early - restZ) * (late - restZ), 0.f);
}

TEST(PosingTest, LoopingStatesEndWhereTheyStart) {
  struct Case {
    std::string_view model;
    const char* state;
  };
  const Case cases[] = {{world::mesh_ids::kBigCat, "Idle"}, {world::mesh_ids::kBigCat, "Walk"},
                        {world::mesh_ids::kBigCat, "Run"},  {world::mesh_ids::kBigCat, "InAir"},
                        {world::mesh_ids::kBigCat, "Eat"},  {world::mesh_ids::kWolf, "Swim"},
                        {world::mesh_ids::kFish, "Swim"},   {world::mesh_ids::kFish, "Run"},
                        {world::mesh_ids::kEagle, "Run"},   {world::mesh_ids::kEagle, "Idle"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.state);
    const PosedModel& model = *PosedModels::Find(c.model);
    // Time 1 must look like time 0, or the model would jerk at the seam between passes. Comparing
    // 0.3 with 2.3 then shows that later passes depend on the fraction alone.
    ExpectSamePose(model, PoseModel(model, c.state, 0.f), PoseModel(model, c.state, 1.f), 1e-4f);
    // The second pass repeats the first.
    ExpectSamePose(model, PoseModel(model, c.state, 0.3f), PoseModel(model, c.state, 2.3f), 1e-4f);
  }
}

TEST(PosingTest, RunTakesLongerStridesAndBobsMoreThanWalk) {
  const PosedModel& cat = Cat();
  // Samples one pass at 64 even steps and returns the longest reach of the front left foot
  // together with the body's vertical travel. The huge starting values for the heights give way to
  // the first sample.
  auto extremes = [&](const char* state) {
    float stride = 0.f;
    float lowBody = 1e9f;
    float highBody = -1e9f;
    const int body = cat.Find(PartRole::kBody);
    for (int i = 0; i < 64; ++i) {
      // The last sample is 63/64, since time 1 would only repeat time 0.
      const std::vector<PartPose> pose = PoseModel(cat, state, static_cast<float>(i) / 64.f);
      // Reach is measured from the pivot of part 2, picked by index and not by role, so this
      // depends on the order of the cat's parts.
      stride = std::max(
          stride, std::abs(Foot(cat, PartRole::kLegFrontLeft, pose).z - cat.parts[2].pivot.z));
      lowBody = std::min(lowBody, pose[static_cast<size_t>(body)].position.y);
      highBody = std::max(highBody, pose[static_cast<size_t>(body)].position.y);
    }
    return std::pair{stride, highBody - lowBody};
  };
  const auto [walkStride, walkBob] = extremes("Walk");
  const auto [runStride, runBob] = extremes("Run");
  // Any bob at all would beat 1.5 times zero, so the walk has to move the body before the ratio
  // means something.
  EXPECT_GT(walkBob, 0.f);
  EXPECT_GT(runStride, walkStride * 1.5f);
  EXPECT_GT(runBob, walkBob * 1.5f);
}

TEST(PosingTest, DeadLiesOnItsSideAndStaysThere) {
  for (std::string_view id : QuadrupedIds()) {
    SCOPED_TRACE(std::string(id));
    const PosedModel& model = *PosedModels::Find(id);
    const std::vector<PartPose> dead = PoseModel(model, "Dead", 1.f);
    const size_t body = static_cast<size_t>(model.Find(PartRole::kBody));
    const Vector3 up = dead[body].rotation * Vector3::up;
    // The body's own up axis must be nearly level: a y below 0.05 is within about 3 degrees of
    // horizontal. Either side is accepted.
    EXPECT_LT(std::abs(up.y), 0.05f);
    EXPECT_NEAR(dead[body].position.y, model.bodyRadius, 0.02f);
    // Lying on the ground, not sunk under it nor floating over it.
    float lowest = 1e9f;
    // Goes through every vertex of every part, because a leg, the head or the tail may be the
    // lowest point once the body has rolled over.
    for (size_t i = 0; i < model.parts.size(); ++i) {
      for (const Vector3& p : model.parts[i].mesh.positions) {
        lowest = std::min(lowest, dead[i].Apply(model.parts[i].pivot, p).y);
      }
    }
    EXPECT_NEAR(lowest, 0.f, 0.15f * model.bodyHeight);
    // Time 4 must equal time 1: unlike the looping states, this one stops at its end rather than
    // starting again.
    ExpectSamePose(model, dead, PoseModel(model, "Dead", 4.f), 1e-5f);
  }
  // A dead fish floats belly up.
  const PosedModel& fish = *PosedModels::Find(world::mesh_ids::kFish);
  const Vector3 fishUp = PoseModel(fish, "Dead", 1.f)[0].rotation * Vector3::up;
  // A y below -0.95 puts the up axis within about 18 degrees of straight down.
  EXPECT_LT(fishUp.y, -0.95f);
}

// The outermost resting vertex of a wing, where the pose puts it.
Vector3 WingTip(const PosedModel& model, PartRole wing, const std::vector<PartPose>& poses) {
  const int i = model.Find(wing);
  const world::PosedPart& part = model.parts[static_cast<size_t>(i)];
  // Comparing the absolute x lets one function serve both wings, which extend to opposite sides of
  // the body. The vertex is picked at rest, so folding the wing does not change which one is
  // followed.
  const Vector3 tip = *std::max_element(
      part.mesh.positions.begin(), part.mesh.positions.end(),
      [](const Vector3& a, const Vector3& b) { return std::abs(a.x) < std::abs(b.x); });
  return poses[static_cast<size_t>(i)].Apply(part.pivot, tip);
}

TEST(PosingTest, TheEagleFoldsItsWingsPerchedAndBeatsThemInFlight) {
  const PosedModel& eagle = *PosedModels::Find(world::mesh_ids::kEagle);
  ASSERT_EQ(eagle.rig, world::Rig::kBird);
  for (PartRole wing : {PartRole::kWingLeft, PartRole::kWingRight}) {
    SCOPED_TRACE(static_cast<int>(wing));
    const Vector3 pivot = eagle.parts[static_cast<size_t>(eagle.Find(wing))].pivot;
    const float shoulder = pivot.y;
    // Perched: the wing lies back along the flank, close to the body, its tip behind the
    // shoulder, lower than it and clear of the ground the bird stands on.
    const Vector3 folded = WingTip(eagle, wing, PoseModel(eagle, "Idle", 0.3f));
    EXPECT_LT(folded.z, pivot.z - 0.4f);
    EXPECT_LT(folded.y, shoulder);
    EXPECT_GT(folded.y, 0.f);
    EXPECT_LT(std::abs(folded.x), 0.3f);
    // Flying: over one pass the tip goes well above and well below the shoulder.
    float high = -1e9f;
    float low = 1e9f;
    // The moments of highest and lowest reach need not be known: 32 samples spread over the pass
    // are searched for both.
    for (int i = 0; i < 32; ++i) {
      const float y = WingTip(eagle, wing, PoseModel(eagle, "Run", i / 32.f)).y;
      high = std::max(high, y);
      low = std::min(low, y);
    }
    // Both bounds are needed, as a wing that was merely held up would meet the first one alone.
    EXPECT_GT(high, shoulder + 0.25f);
    EXPECT_LT(low, shoulder - 0.25f);
  }
  // Both wings beat together: the tips mirror each other.
  const std::vector<PartPose> beat = PoseModel(eagle, "Run", 0.1f);
  const Vector3 left = WingTip(eagle, PartRole::kWingLeft, beat);
  const Vector3 right = WingTip(eagle, PartRole::kWingRight, beat);
  EXPECT_NEAR(left.y, right.y, 1e-4f);
  // The wings mirror across the plane x = 0, so heights agree while the x values have opposite
  // signs.
  EXPECT_NEAR(left.x, -right.x, 1e-4f);
  // A dead bird lies on the ground, not in the air where it was shot.
  const std::vector<PartPose> dead = PoseModel(eagle, "Dead", 1.f);
  float lowest = 1e9f;
  for (size_t i = 0; i < eagle.parts.size(); ++i) {
    for (const Vector3& p : eagle.parts[i].mesh.positions) {
      lowest = std::min(lowest, dead[i].Apply(eagle.parts[i].pivot, p).y);
    }
  }
  EXPECT_NEAR(lowest, 0.f, 0.05f);
}

TEST(PosingTest, HeadGoesDownToEatUpToHowlAndForwardToAttack) {
  const PosedModel& cat = Cat();
  // The baseline for the checks below: y tells whether the head went up or down, z whether it went
  // forward or back.
  const Vector3 idle = Nose(cat, PoseModel(cat, "Idle", 0.f));
  EXPECT_LT(Nose(cat, PoseModel(cat, "Eat", 0.4f)).y, idle.y - 0.3f);
  EXPECT_GT(Nose(cat, PoseModel(cat, "Howl", 0.5f)).y, idle.y + 0.2f);
  EXPECT_GT(Nose(cat, PoseModel(cat, "Attack", 0.35f)).z, idle.z + 0.3f);
  // A flinch pulls back, and every one-off action ends where idle starts.
  EXPECT_LT(Nose(cat, PoseModel(cat, "GotHit", 0.4f)).z, idle.z - 0.05f);
  // Ending near idle's start keeps the return to Idle from jumping. Height and forward position
  // are compared; a sideways offset is not.
  for (const char* once : {"Jump", "Attack", "Attack2", "GotHit", "Howl"}) {
    SCOPED_TRACE(once);
    const Vector3 end = Nose(cat, PoseModel(cat, once, 1.f));
    EXPECT_NEAR(end.y, idle.y, 0.05f);
    EXPECT_NEAR(end.z, idle.z, 0.05f);
  }
}

TEST(PosingTest, JumpTucksTheLegsUnderTheBody) {
  const PosedModel& cat = Cat();
  const std::vector<PartPose> rest = PoseModel(cat, "Idle", 0.f);
  const std::vector<PartPose> jump = PoseModel(cat, "Jump", 0.5f);
  const Vector3 front = Foot(cat, PartRole::kLegFrontLeft, jump);
  const Vector3 back = Foot(cat, PartRole::kLegBackLeft, jump);
  // The resting foot has y 0, so these values are clearance above the ground, whether it comes
  // from folding the leg or from lifting the body.
  EXPECT_GT(front.y, 0.15f);
  EXPECT_GT(back.y, 0.1f);
  EXPECT_GT(front.z, Foot(cat, PartRole::kLegFrontLeft, rest).z);  // reaching forward
  EXPECT_LT(back.z, Foot(cat, PartRole::kLegBackLeft, rest).z);    // pushing back
}

TEST(PosingTest, UnknownStatesPoseAsIdle) {
  for (std::string_view id : PosedModels::Ids()) {
    const PosedModel& model = *PosedModels::Find(id);
    // "idle" and "Walk " show that names are matched exactly: a different case or a trailing space
    // makes a state unknown.
    for (const char* state : {"", "Dance", "idle", "Walk "}) {
      SCOPED_TRACE(std::string(id) + " '" + state + "'");
      // The tolerance is zero because the fallback must be Idle's own pose at the same time, not a
      // similar one or one frozen at the start.
      ExpectSamePose(model, PoseModel(model, state, 0.37f), PoseModel(model, "Idle", 0.37f), 0.f);
    }
  }
}

TEST(PosingTest, EveryPoseIsFiniteAndRigid) {
  const float inf = std::numeric_limits<float>::infinity();
  // Covers times before the start, both zeros, many passes on, and values for which taking a
  // fraction is meaningless. At 1e9 neighbouring floats lie 64 apart, so no fraction of a pass is
  // left.
  const float times[] = {-3.5f,
                         -0.f,
                         0.f,
                         0.5f,
                         0.999f,
                         1.f,
                         7.3f,
                         1e9f,
                         inf,
                         -inf,
                         std::numeric_limits<float>::quiet_NaN()};
  const char* states[] = {"Idle",    "Walk",   "Run", "Jump", "JumpAndPlay", "InAir", "Attack",
                          "Attack2", "GotHit", "Eat", "Howl", "Dead",        "Swim",  "Nope"};
  for (std::string_view id : PosedModels::Ids()) {
    const PosedModel& model = *PosedModels::Find(id);
    for (const char* state : states) {
      for (float t : times) {
        const std::vector<PartPose> poses = PoseModel(model, state, t);
        // One pose per part, in the same order: the helpers above use a single index for both
        // lists.
        ASSERT_EQ(poses.size(), model.parts.size());
        for (const PartPose& p : poses) {
          ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
                      std::isfinite(p.position.z))
              << id << " " << state << " " << t;
          const engine::Quaternion q = p.rotation;
          // A rotation must keep unit length, since otherwise it would no longer be a pure turn
          // and could distort the part. A NaN fails this comparison as well.
          ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.f, 1e-4f)
              << id << " " << state << " " << t;
        }
      }
    }
  }
}

TEST(PosingTest, PartMatrixMovesThePivotToItsPlace) {
  // The position is where the pivot ends up, not an offset added to it: the pivot (0.5, 0, -1)
  // must land on (1, 2, 3).
  const PartPose pose{{1.f, 2.f, 3.f}, engine::Quaternion::Euler(0.f, 90.f, 0.f)};
  const Vector3 pivot{0.5f, 0.f, -1.f};
  const engine::Vector4 moved =
      pose.Matrix(pivot) * engine::Vector4{pivot.x, pivot.y, pivot.z, 1.f};
  EXPECT_NEAR(moved.x, 1.f, 1e-5f);
  EXPECT_NEAR(moved.y, 2.f, 1e-5f);
  EXPECT_NEAR(moved.z, 3.f, 1e-5f);
  // A point one unit in front of the pivot turns with the part (+Z to +X for a quarter turn).
  const Vector3 ahead = pose.Apply(pivot, pivot + Vector3::forward);
  // The offset (0, 0, 1) turns into (1, 0, 0), so the point lands at (2, 2, 3).
  EXPECT_NEAR(ahead.x, 2.f, 1e-5f);
  EXPECT_NEAR(ahead.z, 3.f, 1e-5f);
  // Sends the same point through the matrix. The two routes must agree, because the tests above
  // measure points with Apply but compare whole poses with Matrix.
  const engine::Vector4 viaMatrix =
      pose.Matrix(pivot) * engine::Vector4{pivot.x, pivot.y, pivot.z + 1.f, 1.f};
  EXPECT_NEAR(viaMatrix.x, ahead.x, 1e-5f);
  EXPECT_NEAR(viaMatrix.z, ahead.z, 1e-5f);
}

}  // namespace

namespace {

TEST(PoseBlendTest, AChangeOfStateEasesFromTheLastPoseDrawnIntoTheNewOne) {
  const PosedModel& cat = Cat();
  world::PoseBlend blend;
  const float length = 1.f;  // seconds a pass, at speed 1
  // The first pose a model is drawn in is its state's own.
  ExpectSamePose(cat, blend.Update(cat, "Run", 0.3f, length, 1.f), PoseModel(cat, "Run", 0.3f),
                 1e-6f);
  // Kept as the reference for what was on screen just before the change of state.
  const std::vector<PartPose> running = PoseModel(cat, "Run", 0.4f);
  // The result is dropped on purpose; the call makes this pose the last one drawn, which is what
  // the ease starts from.
  blend.Update(cat, "Run", 0.4f, length, 1.f);
  // Just after the change it still looks as it did; kSeconds later it is wholly dead.
  ExpectSamePose(cat, blend.Update(cat, "Dead", 0.f, length, 1.f), running, 1e-5f);
  // A tenth of a one-second pass at speed 1 is 0.1 seconds into the new state, when the ease is
  // still under way.
  const std::vector<PartPose> half = blend.Update(cat, "Dead", 0.1f, length, 1.f);
  // Taken at the same time as the blended pose, because the target keeps moving while the ease
  // runs.
  const std::vector<PartPose> dead = PoseModel(cat, "Dead", 0.1f);
  const size_t body = static_cast<size_t>(cat.Find(PartRole::kBody));
  const float between = half[body].position.y;
  // The body must lie between the two heights, with a little slack for rounding. A finished ease
  // would satisfy that too, so the last check requires some distance still to go.
  EXPECT_LT(std::min(running[body].position.y, dead[body].position.y) - 1e-4f, between);
  EXPECT_LT(between, std::max(running[body].position.y, dead[body].position.y) + 1e-4f);
  EXPECT_GT(std::abs(between - dead[body].position.y), 1e-3f);
  // The ease counts seconds, not passes: at half speed a pass lasts two seconds, so a tenth of
  // it is already kSeconds.
  world::PoseBlend slow;
  // A separate blend, so nothing drawn above can influence it. The next call is its first in Walk,
  // at 0.1 x 1 / 0.5 = 0.2 seconds, and already shows the pure pose: progress follows the time
  // within the state, not the number of updates.
  slow.Update(cat, "Idle", 0.f, length, 1.f);
  ExpectSamePose(cat, slow.Update(cat, "Walk", 0.1f, length, 0.5f), PoseModel(cat, "Walk", 0.1f),
                 1e-5f);
  // Settled, it follows the state's own poses exactly.
  ExpectSamePose(cat, blend.Update(cat, "Dead", 1.f, length, 1.f), PoseModel(cat, "Dead", 1.f),
                 1e-6f);
}

}  // namespace
