/*
 * Gives the physics tests their common ground: short ways to build boxes and balls, a way to
 * advance the simulation by an exact number of steps, and a recorder of physics callbacks.
 * PhysicsTest holds the harness, and googletest builds a new fixture for each test, so objects are
 * made after it and stepped through it. A ContactLog is added to an object as a component, fills
 * up while steps run and is read by the test afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/time/time.h"
#include "tests/support/harness.h"

namespace physics_test {

using engine::GameObject;
using engine::Vector3;

/// Writes each physics callback it receives as "Hook:other object", and what it saw then.
class ContactLog : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(engine::Collider& other) override { Note("TriggerStay", other); }
  void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other); }
  // Only an enter stores the collision, so lastCollision still describes the latest new contact
  // after stays and exits have been noted.
  void OnCollisionEnter(const engine::Collision& c) override {
    Note("CollisionEnter", *c.collider);
    lastCollision = c;
  }
  void OnCollisionStay(const engine::Collision& c) override { Note("CollisionStay", *c.collider); }
  void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit", *c.collider); }

  // Compares whole entries, so objects that share a name are counted together.
  int Count(const std::string& entry) const {
    int n = 0;
    for (const std::string& e : entries) n += e == entry ? 1 : 0;
    return n;
  }

  std::vector<std::string> entries;
  engine::Collision lastCollision;
  bool sawSimulationRunning = false;
  std::vector<float> deltaTimes;

 private:
  void Note(const char* hook, engine::Collider& other) {
    entries.push_back(std::string(hook) + ":" + other.gameObject().name);
    // Stays true once a single callback has arrived during a simulation step.
    sawSimulationRunning |= engine::PhysicsWorld::Get().inSimulationStep();
    deltaTimes.push_back(engine::Time::deltaTime());
  }
};

/// A fresh runtime whose frames each run exactly one fixed step.
class PhysicsTest : public ::testing::Test {
 protected:
  void Steps(int n) { h.Step(n, engine::GameClock::kFixedStep); }

  // Size is the full extent: height 1 at y = 0 puts the top at 0.5. There is no Rigidbody unless
  // the test adds one.
  static GameObject& Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0) {
    GameObject& go = GameObject::Create(name);
    go.layer = layer;
    go.transform().SetPosition(position);
    go.AddComponent<engine::BoxCollider>().SetSize(size);
    return go;
  }

  static GameObject& Ball(const std::string& name, Vector3 position, float radius,
                          bool withBody = true) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(position);
    go.AddComponent<engine::SphereCollider>().SetRadius(radius);
    if (withBody) go.AddComponent<engine::Rigidbody>();
    return go;
  }

  testing_support::Harness h;
};

}  // namespace physics_test
