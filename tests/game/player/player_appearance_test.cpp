/*
 * Checks the player's attack-end handling, its coat and tattoo materials, the choice between two
 * model variants and the handover to a ragdoll. The world comes from PlayerTest. Tests that need
 * nothing extra at the start call Build(), while the model and ragdoll tests repeat its three
 * build steps inside their own batch, because the added components must be wired before the first
 * frame runs. After that frame they compare the player's fields and colliders with what was wired
 * in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/templates.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/model_details.h"
#include "game/player/player_model_switcher.h"
#include "game/player/ragdoll_switcher.h"
#include "tests/game/player/player_fixture.h"

namespace game_test {
namespace {

using PS = game::Constants::PlayerState;

TEST_F(PlayerTest, TheAttackEndEventReturnsToIdleOnceAndUnsubscribes) {
  Build();
  int ends = 0;
  // This counter listens on the relay directly, apart from the player's own subscription. It
  // therefore shows that the event was raised even when the player no longer reacts to it.
  relay->onCompleteAttackComplete.Add([&] { ++ends; });
  player->ListenForAttackComplete();
  player->ListenForAttackComplete();  // a second request does not double the answer
  player->SetState(PS::kPlayerAttacking, true);
  animator->SetTrigger("Attack");
  // The attack clip lasts 0.8 s and raises AttackComplete at its very end, so 0.05 s more is
  // enough to pass the event.
  harness.Advance(kAttackLength + 0.05);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(player->State(), PS::kPlayerIdle);
  // The next attack's end finds no listener on the player: only the forced routine leaves it.
  player->SetState(PS::kPlayerAttacking, true);
  animator->SetTrigger("Attack");
  harness.Advance(kAttackLength + 0.05);
  // The count of 2 proves that the second event did fire, so the unchanged state below comes from
  // the missing subscription and not from a missing event.
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(player->State(), PS::kPlayerAttacking);
}

TEST_F(PlayerTest, CoatAndTattooComeFromTheCataloguesOnEveryBodyRenderer) {
  Build();
  std::vector<engine::MeshRenderer*> bodies;
  // Two renderers are needed to show that the update reaches the whole list and that the renderers
  // do not end up sharing one tattoo material.
  for (int i = 0; i < 2; ++i) {
    auto& r = harness.scene()
                  .CreateObject("Body", &player->model->transform())
                  .AddComponent<engine::MeshRenderer>();
    r.SetSharedMaterials({std::make_shared<engine::Material>("base"),
                          std::make_shared<engine::Material>("tattooSlot")});
    bodies.push_back(&r);
    player->myRenderer.push_back(&r);
  }
  player->coatMaterials = {std::make_shared<engine::Material>("coat0"),
                           std::make_shared<engine::Material>("coat1")};
  player->tatooTextures = {"none", "stripes", "rings"};
  // Both updates take an index into their catalogue: 1 picks coat1 for slot 0, and 2 picks rings
  // for slot 1.
  player->UpdateMaterial(1);
  player->UpdateTatoo(2);
  for (engine::MeshRenderer* r : bodies) {
    // The tattoo pass made the slots this renderer's own copies of the catalogue entries.
    EXPECT_THAT(r->sharedMaterials()[0]->name, ::testing::StartsWith("coat1"));
    EXPECT_EQ(r->sharedMaterials()[1]->mainTexture, "rings");
  }
  // Each renderer tints its own copy of the tattoo slot.
  EXPECT_NE(bodies[0]->sharedMaterials()[1], bodies[1]->sharedMaterials()[1]);
  player->UpdateMaterial(7);  // not in the catalogue: refused, nothing changes
  EXPECT_THAT(bodies[0]->sharedMaterials()[0]->name, ::testing::StartsWith("coat1"));
}

/// A player object as the template builds it with both model variants and a ragdoll.
class PlayerModelSwitcherTest : public PlayerTest {
 protected:
  // Builds one model child under the player root with a distinct transform for each attachment
  // point. A field copied from the wrong point, or from the other variant, therefore fails the
  // comparison.
  game::ModelDetails& Variant(engine::Scene& scene, engine::GameObject& root, const char* name) {
    engine::GameObject& go = scene.CreateObject(name, &root.transform());
    auto& details = go.AddComponent<game::ModelDetails>();
    auto point = [&](const char* n) {
      return &scene.CreateObject(std::string(name) + n, &go.transform()).transform();
    };
    details.throwHandTransform = point("Paw");
    details.faceTransform = point("Face");
    details.pickupLocation = point("Mouth");
    details.dropLocation = point("DropPlace");
    details.effectHitTarget = point("HitTarget");
    details.modelRenderer = {&scene.CreateObject(std::string(name) + "Body", &go.transform())
                                  .AddComponent<engine::MeshRenderer>()};
    // The renderer here carries no materials. The index is set just so that the test can see it
    // arrive on the player.
    details.tatooMatIndex = 2;
    return details;
  }
};

TEST_F(PlayerModelSwitcherTest, TheAdultModelIsWiredInAndTheChildModelGoes) {
  engine::Scene& scene = harness.scene();
  engine::GameObject* root = nullptr;
  game::ModelDetails* adult = nullptr;
  engine::Ref<engine::GameObject> child;
  {
    engine::Scene::Batch batch(scene);
    BuildSession(scene);
    BuildGround(scene, Ground{});
    BuildPlayer(scene);
    root = &player->gameObject();
    auto& switcher = root->AddComponent<game::PlayerModelSwitcher>();
    game::ModelDetails& c = Variant(scene, *root, "Cub");
    adult = &Variant(scene, *root, "Adult");
    // The object is held through a Ref because it is expected to be destroyed. The Ref then tests
    // false, where a raw pointer would dangle.
    child = &c.gameObject();
    switcher.childModel = &c;
    switcher.adultModel = adult;
  }
  harness.Step();
  EXPECT_FALSE(child);
  EXPECT_EQ(player->model.Get(), &adult->gameObject());
  EXPECT_EQ(player->throwHandTransform, adult->throwHandTransform);
  EXPECT_EQ(player->faceTransform, adult->faceTransform);
  EXPECT_EQ(player->foodPickupLocation, adult->pickupLocation);
  EXPECT_EQ(player->foodDropLocation, adult->dropLocation);
  // The player keeps this target as a game object while the variant stores a transform, hence the
  // step through gameObject().
  EXPECT_EQ(player->effectHitTarget.Get(), &adult->effectHitTarget->gameObject());
  ASSERT_EQ(player->myRenderer.size(), 1u);
  EXPECT_EQ(player->myRenderer[0], adult->modelRenderer[0]);
  EXPECT_EQ(player->tatooMatIndex, 2);
}

TEST_F(PlayerTest, TheRagdollIsOffAtStartAndTakesOverTheBodyWhenEnabled) {
  engine::Scene& scene = harness.scene();
  engine::Rigidbody* bone = nullptr;
  engine::SphereCollider* boneShape = nullptr;
  {
    engine::Scene::Batch batch(scene);
    BuildSession(scene);
    BuildGround(scene, Ground{});
    BuildPlayer(scene);
    engine::GameObject& rig = scene.CreateObject("Rig", &player->model->transform());
    auto& switcher = rig.AddComponent<game::RagdollSwitcher>();
    engine::GameObject& b = scene.CreateObject("Bone", &rig.transform());
    b.transform().SetLocalPosition({0.f, 1.f, 0.f});
    bone = &b.AddComponent<engine::Rigidbody>();
    boneShape = &b.AddComponent<engine::SphereCollider>();
    boneShape->SetRadius(0.3f);
    player->ragdollSwitcher = &switcher;
  }
  harness.Step();
  // Until the ragdoll is enabled, the bone's collider is off and its body kinematic, so the
  // animated model alone drives the pose.
  EXPECT_FALSE(boneShape->enabled());
  EXPECT_TRUE(bone->isKinematic());

  // Both are taken as Refs before the switch, since the root body and the model's box are
  // destroyed by it, not merely disabled.
  engine::Ref<engine::Rigidbody> rootBody = body;
  engine::Ref<engine::BoxCollider> modelBox = player->model->GetComponent<engine::BoxCollider>();
  player->EnableRagdoll();
  harness.Step();
  EXPECT_FALSE(rootBody);
  EXPECT_FALSE(modelBox);
  // The capsule is treated differently: the component stays on the root and is just switched off,
  // so GetComponent still finds it.
  EXPECT_FALSE(player->GetComponent<engine::CapsuleCollider>()->enabled());
  EXPECT_TRUE(boneShape->enabled());
  EXPECT_FALSE(bone->isKinematic());
}

}  // namespace
}  // namespace game_test
