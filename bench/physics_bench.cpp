// 200 capsules on a heightfield, half of them walking (velocity set every step), with 200
// raycasts and 50 sphere overlaps per step. Our whole physics step is weighed against the bare
// simulation step of the same world in the same run; the layer should add at most 25 %.
// The game-shaped meadow adds what the game's world has around its creatures: 1,000 still
// colliders (trees, rocks, walls) and 200 still triggers (water, areas, pick-ups).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/math/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"

namespace {

using engine::Vector3;

constexpr int kCreatures = 200;
constexpr int kRays = 200;
constexpr int kOverlaps = 50;
constexpr int kSamples = 129;       // per side
constexpr float kSpacing = 1.f;     // metres between samples
constexpr float kWalkSpeed = 1.5f;  // m/s
constexpr int kStill = 1000;
constexpr int kTriggers = 200;

/// Listens to its contacts, as a creature's script would.
class Creature : public engine::Behaviour {
 public:
  void OnCollisionEnter(const engine::Collision& c) override { contacts += c.contactCount(); }
  void OnCollisionStay(const engine::Collision& c) override { contacts += c.contactCount(); }
  int contacts = 0;
};

class Meadow {
 public:
  explicit Meadow(bool gameShaped = false) {
    std::vector<float> heights(kSamples * kSamples);
    for (int z = 0; z < kSamples; ++z) {
      for (int x = 0; x < kSamples; ++x) {
        heights[static_cast<size_t>(z * kSamples + x)] =
            1.5f * std::sin(float(x) * 0.11f) * std::cos(float(z) * 0.07f);
      }
    }
    engine::GameObject& ground = runtime_.scene().CreateObject("terrain");
    terrain_ = &ground.AddComponent<engine::TerrainCollider>();
    terrain_->SetHeights(kSamples, kSamples, std::move(heights), kSpacing, kSpacing);

    for (int i = 0; i < kCreatures; ++i) {
      const float x = 8.f + float(i % 20) * 5.6f;
      const float z = 8.f + float(i / 20) * 11.f;
      engine::GameObject& go = runtime_.scene().CreateObject("creature");
      go.transform().SetPosition({x, terrain_->SampleHeight(x, z) + 1.0f, z});
      auto& capsule = go.AddComponent<engine::CapsuleCollider>();
      capsule.SetRadius(0.4f);
      capsule.SetHeight(1.8f);
      auto& body = go.AddComponent<engine::Rigidbody>();
      body.SetMass(60.f);
      body.SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
      go.AddComponent<Creature>();
      if (i % 2 == 0) walkers_.push_back(&body);
    }
    if (gameShaped) AddStillColliders();
    engine::Random random(7);
    for (int i = 0; i < kRays + kOverlaps; ++i) {
      probes_.push_back({random.Range(5.f, 120.f), 20.f, random.Range(5.f, 120.f)});
    }
    for (int i = 0; i < 100; ++i) Step();  // settle on the ground
  }

  // Walkers turn slowly so they circle instead of leaving the terrain.
  void Walk() {
    ++steps_;
    for (size_t i = 0; i < walkers_.size(); ++i) {
      const float a = float(steps_) * 0.01f + float(i);
      const Vector3 v = walkers_[i]->velocity();
      walkers_[i]->SetVelocity({std::cos(a) * kWalkSpeed, v.y, std::sin(a) * kWalkSpeed});
    }
  }

  void Step() {
    Walk();
    world().FixedStep();
  }

  void SimulateOnly() {
    Walk();
    world().SimulateOnly();
  }

  int Queries() {
    int found = 0;
    engine::RaycastHit hit;
    for (int i = 0; i < kRays; ++i) {
      found += engine::Physics::Raycast(probes_[static_cast<size_t>(i)], Vector3::down, hit, 40.f);
    }
    for (int i = kRays; i < kRays + kOverlaps; ++i) {
      Vector3 p = probes_[static_cast<size_t>(i)];
      p.y = terrain_->SampleHeight(p.x, p.z);
      found += static_cast<int>(engine::Physics::OverlapSphere(p, 3.f).size());
    }
    return found;
  }

  engine::PhysicsWorld& world() { return engine::PhysicsWorld::Get(); }

 private:
  // On a jittered lattice over the meadow, so creatures brush past some of them.
  void AddStillColliders() {
    engine::Random random(11);
    auto place = [&](const char* name, bool trigger, Vector3 size) {
      const float x = random.Range(2.f, 126.f);
      const float z = random.Range(2.f, 126.f);
      engine::GameObject& go = runtime_.scene().CreateObject(name);
      go.transform().SetPosition({x, terrain_->SampleHeight(x, z) + size.y * 0.5f, z});
      auto& box = go.AddComponent<engine::BoxCollider>();
      box.SetSize(size);
      box.SetIsTrigger(trigger);
    };
    for (int i = 0; i < kStill; ++i) place("tree", false, {0.6f, 4.f, 0.6f});
    for (int i = 0; i < kTriggers; ++i) place("area", true, {3.f, 2.f, 3.f});
  }

  engine::Runtime runtime_;
  engine::TerrainCollider* terrain_ = nullptr;
  std::vector<engine::Rigidbody*> walkers_;
  std::vector<Vector3> probes_;
  int64_t steps_ = 0;
};

// The bare simulation step of the same world: no transform sync, no contact delivery.
void BM_BulletStepOnly(benchmark::State& state) {
  Meadow meadow;
  for (auto _ : state) meadow.SimulateOnly();
}
BENCHMARK(BM_BulletStepOnly)->Unit(benchmark::kMicrosecond);

// Our physics step: transforms in, one simulation step, poses out, contacts delivered.
void BM_LayerStep(benchmark::State& state) {
  Meadow meadow;
  for (auto _ : state) meadow.Step();
}
BENCHMARK(BM_LayerStep)->Unit(benchmark::kMicrosecond);

// 200 raycasts and 50 sphere overlaps against the settled world.
void BM_Queries(benchmark::State& state) {
  Meadow meadow;
  int found = 0;
  for (auto _ : state) found = meadow.Queries();
  state.counters["results"] = found;
}
BENCHMARK(BM_Queries)->Unit(benchmark::kMicrosecond);

// Everything a step of this scene costs: the step and its queries.
void BM_FullStep(benchmark::State& state) {
  Meadow meadow;
  for (auto _ : state) {
    meadow.Step();
    benchmark::DoNotOptimize(meadow.Queries());
  }
}
BENCHMARK(BM_FullStep)->Unit(benchmark::kMicrosecond);

// The game-shaped meadow: the bare simulation step and our whole step taken in turns on the
// same world, so both see the same contacts; the figure is their ratio.
void BM_GameSceneLayerOverBullet(benchmark::State& state) {
  Meadow meadow(true);
  using Clock = std::chrono::steady_clock;
  Clock::duration bullet{};
  Clock::duration layer{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    meadow.SimulateOnly();
    const auto t1 = Clock::now();
    meadow.Step();
    const auto t2 = Clock::now();
    bullet += t1 - t0;
    layer += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bullet_us"] = std::chrono::duration<double, std::micro>(bullet).count() / n;
  state.counters["layer_us"] = std::chrono::duration<double, std::micro>(layer).count() / n;
  state.counters["layer_over_bullet"] =
      std::chrono::duration<double>(layer).count() / std::chrono::duration<double>(bullet).count();
}
BENCHMARK(BM_GameSceneLayerOverBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
