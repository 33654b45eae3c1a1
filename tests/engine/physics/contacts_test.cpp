/*
 * Checks which contact and trigger callbacks the physics world delivers, to whom, in which order
 * and with what data. Scenes are built from boxes and balls carrying a ContactLog, which records
 * callbacks as text such as "TriggerEnter:ball". After stepping, the tests compare those records.
 * Objects are also teleported, disabled or destroyed between steps and inside callbacks, so that
 * Enter and Exit stay paired when one side vanishes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

using engine::BoxCollider;
using engine::Rigidbody;
using engine::SphereCollider;

class ContactTest : public PhysicsTest {
 protected:
  // A static trigger zone and a weightless ball inside it, both listening.
  void MakeZoneWithBall() {
    zone = &Box("zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    zoneLog = &zone->AddComponent<ContactLog>();
    ball = &Ball("ball", {0, 0, 0}, 0.5f);
    // Without gravity the ball stays inside the zone until a test moves it.
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    ballLog = &ball->AddComponent<ContactLog>();
  }

  // MakeZoneWithBall overwrites these pointers on each call, and they own nothing. Once a test
  // destroys the objects, they must not be followed.
  GameObject* zone = nullptr;
  GameObject* ball = nullptr;
  ContactLog* zoneLog = nullptr;
  ContactLog* ballLog = nullptr;
};

TEST_F(ContactTest, TriggerEnterStayExitAfterTheStepWithTheStepAsDeltaTime) {
  MakeZoneWithBall();
  Steps(1);
  // The first step yields Enter alone; Stay begins with the step after it.
  EXPECT_EQ(zoneLog->entries, std::vector<std::string>{"TriggerEnter:ball"});
  EXPECT_EQ(ballLog->entries, std::vector<std::string>{"TriggerEnter:zone"});
  Steps(3);
  EXPECT_EQ(zoneLog->Count("TriggerStay:ball"), 3) << "one Stay per step";

  ball->transform().SetPosition({10, 0, 0});  // teleported out at the next step
  Steps(2);
  EXPECT_EQ(zoneLog->entries.back(), "TriggerExit:ball");
  // Two steps ran after the teleport, so a count of one shows that Exit is not repeated.
  EXPECT_EQ(zoneLog->Count("TriggerExit:ball"), 1);
  EXPECT_EQ(ballLog->Count("TriggerExit:zone"), 1);
  EXPECT_EQ(zoneLog->Count("TriggerEnter:ball"), 1);

  EXPECT_FALSE(zoneLog->sawSimulationRunning);
  // Callbacks must see the fixed step as their delta time, not the length of the frame.
  for (float dt : zoneLog->deltaTimes) EXPECT_FLOAT_EQ(dt, 0.02f);
}

TEST_F(ContactTest, TriggerExitFiresWhenTheOtherSideLeavesTheWorld) {
  // Each row is one way of removing the ball from the zone, along with what the ball itself should
  // still hear.
  struct Case {
    const char* name;
    std::function<void(testing_support::Harness&, GameObject&)> remove;
    bool ballHearsExit;  // the ball's own behaviours still run afterwards
    bool deferred;       // takes effect at the end of the next frame, after its step
  };
  const Case cases[] = {
      {"disable collider",
       [](auto&, GameObject& b) { b.GetComponent<SphereCollider>()->SetEnabled(false); }, true,
       false},
      {"deactivate object", [](auto&, GameObject& b) { b.SetActive(false); }, false, false},
      {"destroy object", [](auto& h, GameObject& b) { h.scene().Destroy(b); }, false, true},
      {"destroy immediately", [](auto& h, GameObject& b) { h.scene().DestroyImmediate(b); }, false,
       false},
      {"destroy collider",
       [](auto& h, GameObject& b) { h.scene().Destroy(*b.GetComponent<SphereCollider>()); }, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeZoneWithBall();
    Steps(2);
    ASSERT_EQ(zoneLog->entries,
              (std::vector<std::string>{"TriggerEnter:ball", "TriggerStay:ball"}));
    ContactLog& ballLogRef = *ballLog;
    const size_t ballBefore = ballLogRef.entries.size();
    // The handle reads null once the ball is destroyed, which lets the cleanup below tell whether
    // there is anything left to destroy.
    const engine::Ref<GameObject> ballRef(ball);
    c.remove(h, *ball);
    Steps(3);
    std::vector<std::string> expected{"TriggerEnter:ball", "TriggerStay:ball"};
    // A deferred removal happens after the next step, so that step still finds the overlap and
    // adds one more Stay before the Exit.
    if (c.deferred) expected.push_back("TriggerStay:ball");
    expected.push_back("TriggerExit:ball");
    EXPECT_EQ(zoneLog->entries, expected);
    // In the other rows the ball is inactive or destroyed, and its log may no longer exist, so it
    // is not read.
    if (c.ballHearsExit) {
      // A deferred row adds a Stay and an Exit on the ball's side, an immediate one only the Exit.
      ASSERT_EQ(ballLogRef.entries.size(), ballBefore + (c.deferred ? 2 : 1));
      EXPECT_EQ(ballLogRef.entries.back(), "TriggerExit:zone");
    }
    h.scene().DestroyImmediate(*zone);
    // The disabled, deactivated or collider-less ball is still in the scene and would disturb the
    // next row.
    if (GameObject* alive = ballRef.Get()) h.scene().DestroyImmediate(*alive);
    Steps(1);
  }
}

// Both objects overlap the trigger from the start, but nothing here has a body, so no pair is
// reported.
TEST_F(ContactTest, PairsWithoutARigidbodyNeverReport) {
  GameObject& zone = Box("zone", {0, 0, 0}, {4, 4, 4});
  zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
  ContactLog& log = zone.AddComponent<ContactLog>();
  Box("crate", {0, 0, 0}, {1, 1, 1});
  Ball("stone", {1, 0, 0}, 0.5f, false);
  Steps(3);
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(ContactTest, CollisionCarriesTheOtherSideAndItsPointsSeenFromEachSide) {
  GameObject& ground = Box("ground", {0, -0.5f, 0}, {10, 1, 10});
  ContactLog& groundLog = ground.AddComponent<ContactLog>();
  GameObject& ball = Ball("ball", {0, 2, 0}, 0.5f);
  ContactLog& ballLog = ball.AddComponent<ContactLog>();
  Steps(60);

  ASSERT_EQ(ballLog.Count("CollisionEnter:ground"), 1);
  EXPECT_EQ(groundLog.Count("CollisionEnter:ball"), 1);
  // The 1.5 m fall takes about 0.55 s, or 28 of the 60 steps, leaving some 30 steps of resting
  // contact.
  EXPECT_GT(ballLog.Count("CollisionStay:ground"), 10);
  EXPECT_EQ(ballLog.Count("CollisionExit:ground"), 0);
  EXPECT_FALSE(ballLog.sawSimulationRunning);
  EXPECT_FALSE(groundLog.sawSimulationRunning);

  const engine::Collision& hitGround = ballLog.lastCollision;
  EXPECT_EQ(hitGround.gameObject, &ground);
  EXPECT_EQ(hitGround.collider, ground.GetComponent<BoxCollider>());
  // The ground is static and has no body to report.
  EXPECT_EQ(hitGround.rigidbody, nullptr);
  ASSERT_GT(hitGround.contactCount(), 0);
  EXPECT_NEAR(hitGround.GetContact(0).normal.y, 1.f, 1e-3f) << "from the ground towards the ball";
  EXPECT_NEAR(hitGround.GetContact(0).point.y, 0.f, 0.05f);
  EXPECT_EQ(hitGround.GetContact(0).thisCollider, ball.GetComponent<SphereCollider>());
  // Falling 1.5 m: about 5.4 m/s at impact, the ground rising towards the ball.
  EXPECT_GT(hitGround.relativeVelocity.y, 4.5f);

  const engine::Collision& hitBall = groundLog.lastCollision;
  EXPECT_EQ(hitBall.rigidbody, ball.GetComponent<Rigidbody>());
  ASSERT_GT(hitBall.contactCount(), 0);
  // Each side receives the normal pointing towards itself, so the ground sees the ball's normal
  // reversed, and the relative velocity flips sign likewise.
  EXPECT_NEAR(hitBall.GetContact(0).normal.y, -1.f, 1e-3f);
  EXPECT_LT(hitBall.relativeVelocity.y, -4.5f);

  ball.transform().SetPosition({0, 5, 0});
  Steps(2);
  EXPECT_EQ(ballLog.Count("CollisionExit:ground"), 1);
  EXPECT_EQ(groundLog.Count("CollisionExit:ball"), 1);
}

/// Destroys whatever it hits, at once or at the end of the frame.
class Breaker : public engine::Behaviour {
 public:
  void OnCollisionEnter(const engine::Collision& c) override {
    if (immediate) {
      gameObject().scene().DestroyImmediate(*c.gameObject);
    } else {
      gameObject().scene().Destroy(*c.gameObject);
    }
    // The world is usable here: no step is running.
    hitsAfter = static_cast<int>(engine::Physics::RaycastAll({0, 10, 0}, {0, -1, 0}).size());
    ++breaks;
  }
  bool immediate = false;
  int breaks = 0;
  // Starts at -1, which no hit count can equal, so a callback that never ran stands out.
  int hitsAfter = -1;
};

TEST_F(ContactTest, ACallbackMayDestroyTheOtherObject) {
  // Both modes run on the same scene, because they differ in when the pane leaves the world.
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
    GameObject& pane = Box("pane", {0, -0.5f, 0}, {10, 1, 10});
    const engine::Ref<GameObject> paneRef(pane);
    GameObject& ball = Ball("ball", {0, 1, 0}, 0.5f);
    Breaker& breaker = ball.AddComponent<Breaker>();
    breaker.immediate = immediate;
    ContactLog& ballLog = ball.AddComponent<ContactLog>();  // after the breaker
    Steps(60);
    EXPECT_EQ(breaker.breaks, 1);
    EXPECT_EQ(paneRef.Get(), nullptr);
    // The ray falls through the ball and the pane. Inside the callback a deferred destroy still
    // leaves both to hit, while an immediate one leaves only the ball.
    EXPECT_EQ(breaker.hitsAfter, immediate ? 1 : 2) << "an immediate destroy leaves at once";
    // The pane's top is at y = 0, so the ball can only get this low if the pane is gone.
    EXPECT_LT(ball.transform().position().y, -1.f) << "the ball fell through where the pane was";
    // The ball's later behaviour still heard the Enter for a deferred destroy.
    EXPECT_EQ(ballLog.Count("CollisionEnter:pane"), immediate ? 0 : 1);
    h.scene().DestroyImmediate(ball);
    Steps(1);
  }
}

// A cart with a body but no collider of its own carries a solid wheel and a trigger antenna as
// children. Contacts of a child go to that child and to the body's object, but not to other
// children.
TEST_F(ContactTest, CompoundChildrenReportToTheirOwnObjectAndTheBodysObject) {
  Box("ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& sensor = Box("sensor", {3, 1, 0}, {1, 1, 1});
  sensor.GetComponent<BoxCollider>()->SetIsTrigger(true);

  GameObject& cart = GameObject::Create("cart");
  cart.transform().SetPosition({0, 2, 0});
  Rigidbody& body = cart.AddComponent<Rigidbody>();
  // The wheel sits one unit off centre, so the cart would tip over if it could rotate.
  body.SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  ContactLog& cartLog = cart.AddComponent<ContactLog>();
  GameObject& wheel = GameObject::Create("wheel", &cart.transform());
  wheel.transform().SetLocalPosition({-1, 0, 0});
  auto& wheelCollider = wheel.AddComponent<SphereCollider>();
  wheelCollider.SetRadius(0.5f);
  ContactLog& wheelLog = wheel.AddComponent<ContactLog>();
  GameObject& antenna = GameObject::Create("antenna", &cart.transform());
  antenna.transform().SetLocalPosition({1, 0, 0});
  antenna.AddComponent<SphereCollider>().SetIsTrigger(true);

  EXPECT_EQ(wheelCollider.attachedRigidbody(), &body);
  Steps(60);
  // The sphere of radius 0.5 rests on ground at y = 0, which holds the cart at 0.5.
  EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.05f) << "rests on its child's sphere";
  EXPECT_NEAR(wheel.transform().position().x, -1.f, 1e-3f) << "children ride along";
  EXPECT_EQ(cartLog.Count("CollisionEnter:ground"), 1);
  EXPECT_EQ(wheelLog.Count("CollisionEnter:ground"), 1);
  EXPECT_EQ(wheelLog.lastCollision.contacts.at(0).thisCollider, &wheelCollider);

  // At speed 4 for 0.5 s the cart moves at most 2 units. That carries the antenna from x = 1
  // towards the sensor at 3, while the wheel's edge stays short of the sensor's near face at 2.5.
  body.SetVelocity({4, 0, 0});
  Steps(25);
  EXPECT_EQ(cartLog.Count("TriggerEnter:sensor"), 1) << "the trigger child reports to the body";
  EXPECT_EQ(wheelLog.Count("TriggerEnter:sensor"), 0) << "...not to its sibling";
}

TEST_F(ContactTest, NoStepAndNoCallbacksAtTimeScaleZero) {
  MakeZoneWithBall();
  GameObject& faller = Ball("faller", {5, 5, 0}, 0.5f);
  engine::Time::SetTimeScale(0.f);
  h.Step(10);
  EXPECT_TRUE(zoneLog->entries.empty());
  // Exact equality holds because no step may touch the position, not even by rounding.
  EXPECT_EQ(faller.transform().position().y, 5.f);
  engine::Time::SetTimeScale(1.f);
  Steps(1);
  // The overlap existed all along, but Enter has to wait for the first real step.
  EXPECT_EQ(zoneLog->entries, std::vector<std::string>{"TriggerEnter:ball"});
  EXPECT_LT(faller.transform().position().y, 5.f);
}

TEST_F(ContactTest, WorldMembershipFollowsActivationAndShutdown) {
  auto count = [] { return engine::PhysicsWorld::Get().simulatedObjectCount(); };
  Box("static", {0, 0, 0}, {1, 1, 1});
  GameObject& cart = Ball("cart", {0, 5, 0}, 0.5f);
  GameObject& flag = GameObject::Create("flag", &cart.transform());
  flag.AddComponent<BoxCollider>().SetIsTrigger(true);  // its own object, moving with the body
  // The static box, the cart's body and the flag count separately: a trigger child is an object of
  // its own even while it follows a body.
  EXPECT_EQ(count(), 3);
  cart.SetActive(false);
  // Deactivating the parent takes its child out of the world as well, leaving the static box.
  EXPECT_EQ(count(), 1);
  cart.SetActive(true);
  EXPECT_EQ(count(), 3);
  cart.GetComponent<SphereCollider>()->SetEnabled(false);
  EXPECT_EQ(count(), 3) << "the body stays, empty";
  h.scene().DestroyImmediate(*cart.GetComponent<Rigidbody>());
  // Without its body the cart, whose collider is already disabled, has nothing left in the world.
  // The box and the flag remain.
  EXPECT_EQ(count(), 2) << "the trigger turns static";
  EXPECT_EQ(flag.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  h.scene().DestroyAll();
  EXPECT_EQ(count(), 0);
}

}  // namespace
}  // namespace physics_test
