/*
 * Checks the life of a particle emitter: how many particles it throws, when it counts as playing,
 * paused or stopped, how particles move, and where its random numbers come from. Most tests set
 * fields on a new emitter, let the harness advance game time and then read the live particle list;
 * the motion test calls Simulate directly instead. The determinism tests build their own
 * harnesses, because they need chosen game seeds or several runs in one test.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "tests/engine/math/math_expect.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Quaternion;
using engine::Vector3;
using engine::test::Near;

class ParticleSystemTest : public ::testing::Test {
 protected:
  /// Long-lived particles so counts show emission alone.
  static ParticleSystem& MakeEmitter(float rate) {
    auto& ps = GameObject::Create("fx").AddComponent<ParticleSystem>();
    ps.emission.rateOverTime = rate;
    ps.startLifetime = 100.f;
    return ps;
  }

  // GoogleTest builds a new fixture for each test, so emitters and game time do not carry over
  // from one test to the next.
  testing_support::Harness h;
};

TEST_F(ParticleSystemTest, RateOverTimeEmitsThatManyPerSecond) {
  struct Case {
    float rate;
    double seconds;
    int expected;
  };
  // The expected count is rate times seconds, as in 7 x 3 = 21, however the time is split into
  // steps. A negative rate counts as no emission.
  const Case cases[] = {{10.f, 1.0, 10}, {30.f, 0.5, 15}, {7.f, 3.0, 21},
                        {0.f, 2.0, 0},   {-5.f, 1.0, 0},  {600.f, 0.1, 60}};
  for (const Case& c : cases) {
    ParticleSystem& ps = MakeEmitter(c.rate);
    h.Advance(c.seconds);
    EXPECT_EQ(ps.particleCount(), c.expected) << c.rate << "/s for " << c.seconds << " s";
    EXPECT_TRUE(ps.isPlaying());
    // The emitter is removed before the next case, so the cases do not pile up in one scene.
    engine::Destroy(ps.gameObject());
    h.Step();
  }
}

TEST_F(ParticleSystemTest, EmissionSwitchAndPlayOnAwakeHoldItBack) {
  ParticleSystem& off = MakeEmitter(10.f);
  off.emission.enabled = false;
  ParticleSystem& idle = MakeEmitter(10.f);
  // The flag is set after the component was added and still holds the emitter back, so it must be
  // set before time first advances.
  idle.playOnAwake = false;
  h.Advance(1.0);
  EXPECT_EQ(off.particleCount(), 0);
  EXPECT_TRUE(off.isPlaying());
  EXPECT_EQ(idle.particleCount(), 0);
  EXPECT_TRUE(idle.isStopped());

  idle.Emit(5);
  EXPECT_EQ(idle.particleCount(), 5) << "Emit works while stopped";
  const Vector3 before = idle.particles()[0].position;
  h.Step();
  EXPECT_NE(idle.particles()[0].position, before) << "and the particles fly";
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLiveParticlesRunOut) {
  ParticleSystem& ps = MakeEmitter(10.f);
  ps.startLifetime = 0.5f;
  h.Advance(2.0);
  // Steady state: about rate x lifetime alive.
  EXPECT_GE(ps.particleCount(), 4);
  // At 10 per second and a life of 0.5 s at most 10 x 0.5 = 5 are alive; one fewer is allowed for
  // a particle just expiring or about to be thrown.
  EXPECT_LE(ps.particleCount(), 5);

  ps.Stop();
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying()) << "still playing while particles live";
  const int left = ps.particleCount();
  // A quarter second is half a lifetime, so only the older particles are gone. With the next 0.3
  // s, 0.55 s have passed since the stop, longer than the youngest could live.
  h.Advance(0.25);
  EXPECT_LT(ps.particleCount(), left);
  h.Advance(0.3);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isStopped());

  ps.Play();
  h.Advance(1.0);
  EXPECT_GT(ps.particleCount(), 0);
  // Clearing takes effect within the call: the count and the state are checked before any step
  // runs.
  ps.Stop(ParticleSystem::StopBehavior::kStopEmittingAndClear);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isStopped());
  h.Advance(1.0);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, WithoutLoopEmissionEndsAfterTheDuration) {
  ParticleSystem& ps = MakeEmitter(10.f);
  ps.loop = false;
  ps.duration = 1.f;
  // Ten come out in the first second and none in the next. With a life of 100 s they are all still
  // alive, which keeps the system playing although it no longer emits.
  h.Advance(2.0);
  EXPECT_EQ(ps.particleCount(), 10);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());

  ParticleSystem& brief = MakeEmitter(10.f);
  brief.loop = false;
  brief.duration = 1.f;
  brief.startLifetime = 0.25f;
  // The last particle leaves at about 1.0 s and lives 0.25 s, so it is still out at 1.2 s and gone
  // by 1.3 s.
  h.Advance(1.2);
  EXPECT_TRUE(brief.isPlaying()) << "the last particles are still out";
  h.Advance(0.1);
  EXPECT_EQ(brief.particleCount(), 0);
  EXPECT_TRUE(brief.isStopped());
}

TEST_F(ParticleSystemTest, PauseFreezesEverythingAndPlayResumes) {
  ParticleSystem& ps = MakeEmitter(10.f);
  h.Advance(0.5);
  ps.Pause();
  // This is a copy of the list, so later changes in the emitter cannot alter what it is compared
  // with.
  const std::vector<ParticleSystem::Particle> frozen = ps.particles();
  const float time = ps.time();
  h.Advance(1.0);
  EXPECT_TRUE(ps.isPaused());
  EXPECT_FALSE(ps.isPlaying());
  ASSERT_EQ(ps.particleCount(), static_cast<int>(frozen.size()));
  EXPECT_EQ(ps.particles().back().position, frozen.back().position);
  EXPECT_FLOAT_EQ(ps.particles().back().age, frozen.back().age);

  ps.Play();
  h.Step();
  // A restart would put the time at one step, well below the half second played before the pause.
  EXPECT_GT(ps.time(), time) << "resumed, not restarted";
}

TEST_F(ParticleSystemTest, ParticlesLeaveAlongTheForwardUnderGravity) {
  auto& ps = MakeEmitter(0.f);
  ps.transform().SetPosition({1.f, 2.f, 3.f});
  ps.transform().SetRotation(Quaternion::LookRotation(Vector3::right));
  // A zero angle removes the spread, so the particle flies exactly along the object's forward,
  // here +X: from x 1 at speed 2 for 0.5 s it reaches x 2.
  ps.shapeAngle = 0.f;
  ps.startSpeed = 2.f;
  ps.Emit(1);
  ps.Simulate(0.5f);
  EXPECT_TRUE(Near(ps.particles()[0].position, {2.f, 2.f, 3.f}, 1e-4f));

  // Without the clear, index 0 would still be the first particle, thrown without gravity.
  ps.Clear();
  ps.gravityModifier = 1.f;
  ps.Emit(1);
  ps.Simulate(0.5f);
  // One step of 0.5 s: the velocity drops by 4.905 first, then carries the particle 2.45 down.
  EXPECT_NEAR(ps.particles()[0].position.y, 2.f - 9.81f * 0.5f * 0.5f, 1e-4f);
  EXPECT_NEAR(ps.particles()[0].velocity.y, -9.81f * 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
  ParticleSystem& ps = MakeEmitter(1000.f);
  ps.maxParticles = 25;
  h.Advance(1.0);
  EXPECT_EQ(ps.particleCount(), 25);
  // A manual Emit obeys the cap too: the system is full, so none of the ten is added.
  ps.Emit(10);
  EXPECT_EQ(ps.particleCount(), 25);
}

TEST_F(ParticleSystemTest, DeactivationClearsAndReactivationPlaysAfresh) {
  ParticleSystem& ps = MakeEmitter(10.f);
  h.Advance(1.0);
  ps.gameObject().SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isStopped());
  h.Advance(1.0);
  EXPECT_EQ(ps.particleCount(), 0) << "an inactive emitter is not simulated";
  ps.gameObject().SetActive(true);
  // Half a second at 10 per second gives 5, so neither the old particles nor the inactive second
  // are made up for.
  h.Advance(0.5);
  EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(ParticleSystemTest, BadSettingsAreLoggedNotPlayed) {
  ParticleSystem& ps = MakeEmitter(10.f);
  ps.playOnAwake = false;
  ps.duration = 0.f;
  // Capture starts after the set-up, so the two lines expected are one for playing with a zero
  // duration and one for the negative count.
  engine::test::LogCapture log;
  ps.Play();
  ps.Emit(-3);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 0);
}

// Returns copies, so the result stays valid after the emitter and its harness are gone, as
// RunTwoEmitters needs.
std::vector<Vector3> Positions(const ParticleSystem& ps) {
  std::vector<Vector3> out;
  for (const auto& p : ps.particles()) out.push_back(p.position);
  return out;
}

// Compares exactly, without a tolerance, since equal random sequences must give equal floats. A
// size mismatch ends only this helper, not the calling test.
void ExpectSamePositions(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].x, b[i].x) << i;
    EXPECT_EQ(a[i].y, b[i].y) << i;
    EXPECT_EQ(a[i].z, b[i].z) << i;
  }
}

// Needs a live harness made by the caller. One second at 20 per second gives 20 particles, and the
// long life keeps them all in the list.
ParticleSystem& MakeSpray(const char* name) {
  auto& ps = GameObject::Create(name).AddComponent<ParticleSystem>();
  ps.emission.rateOverTime = 20.f;
  ps.startLifetime = 100.f;
  return ps;
}

/// Positions of two emitters made one after the other in a fresh process with the given game
/// seed, after a second of play.
std::pair<std::vector<Vector3>, std::vector<Vector3>> RunTwoEmitters(uint64_t gameSeed) {
  testing_support::Harness h({.seed = gameSeed});
  ParticleSystem& first = MakeSpray("first");
  ParticleSystem& second = MakeSpray("second");
  h.Advance(1.0);
  return {Positions(first), Positions(second)};
}

TEST(ParticleDeterminism, MakingAndRunningAnEmitterLeavesTheGameSequenceAlone) {
  uint64_t expected = 0;
  {
    // The inner scope ends this harness before the next one is made; its hash after one second
    // without an emitter is the baseline.
    testing_support::Harness without({.seed = 7});
    without.Advance(1.0);
    expected = without.runtime().random().StateHash();
  }

  testing_support::Harness with({.seed = 7});
  const uint64_t before = with.runtime().random().StateHash();
  ParticleSystem& ps = MakeSpray("fx");
  EXPECT_EQ(with.runtime().random().StateHash(), before);
  with.Advance(1.0);
  EXPECT_EQ(ps.particleCount(), 20);
  // Both runs had the same seed and the same time, so an equal hash means that emitting 20
  // particles drew nothing from the game's generator.
  EXPECT_EQ(with.runtime().random().StateHash(), expected);
}

TEST(ParticleDeterminism, EachEmitterHasItsOwnSequenceWhateverTheGameSeed) {
  const auto [first, second] = RunTwoEmitters(7);
  ASSERT_EQ(first.size(), 20u);
  ASSERT_EQ(second.size(), 20u);
  // Both emitters have the same settings and pose, so only their random sequences can make the
  // first particles differ.
  EXPECT_NE(first[0], second[0]);

  // Another game seed: the same emitters in the same order throw the same particles.
  const auto [firstAgain, secondAgain] = RunTwoEmitters(8);
  ExpectSamePositions(first, firstAgain);
  ExpectSamePositions(second, secondAgain);
}

TEST(ParticleDeterminism, AGivenSeedRestartsTheSequence) {
  testing_support::Harness h;
  ParticleSystem& a = MakeSpray("a");
  ParticleSystem& b = MakeSpray("b");
  ParticleSystem& c = MakeSpray("c");
  // The seeds are set before time advances, so the whole second of emission runs on them.
  a.SetRandomSeed(7);
  b.SetRandomSeed(7);
  c.SetRandomSeed(8);
  h.Advance(1.0);
  ExpectSamePositions(Positions(a), Positions(b));
  ASSERT_EQ(c.particleCount(), 20);
  EXPECT_NE(Positions(a)[0], Positions(c)[0]);
}

}  // namespace
