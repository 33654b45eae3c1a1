/*
 * Builds the player's cat family as scene objects: members, the cub and the parents. A root object
 * carries the game components, while a child named "Model" carries the animator and mesh, so the
 * builders share one model step and one animator controller. A look picked by number supplies the
 * mesh, body size and coat. Members spawned through the registered templates get body, voice and
 * member data; those placed directly also get a trigger volume that opens a meeting. The finished
 * components are tied together by raw pointers, so each part is built before the component that
 * refers to it.
 */
#include "world/templates/family_templates.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/scene_contract.h"
#include "game/family/family_interaction.h"
#include "game/family/family_member.h"
#include "game/family/parent.h"
#include "world/audio/sound_bank.h"
#include "world/meshes/procedural_meshes.h"

namespace world {
namespace {

namespace anim = game::anim;

using engine::AnimatorConditionMode;
using engine::AnimatorParameter;
using engine::Vector3;

constexpr float kMeetingRadius = 7.f;  // world units: walking in starts the meeting
constexpr float kPlayRadius = 6.f;     // world units round a parent
constexpr float kMemberSpeed = 550.f;  // 11 units per second: keeps up with a running cat
constexpr float kMemberMass = 35.f;

/// One coat: the cat's coat textures, tinted.
std::shared_ptr<engine::Material> Coat(std::string texture, engine::Color color) {
  auto coat = std::make_shared<engine::Material>();
  // The name is copied before the string is moved into mainTexture; swapping these two lines would
  // take the name from a moved-from string.
  coat->name = texture;
  coat->mainTexture = std::move(texture);
  coat->color = color;
  return coat;
}

std::shared_ptr<engine::Material> NoTattoo() {
  auto tattoo = std::make_shared<engine::Material>();
  tattoo->name = "Tattoo_None";
  tattoo->mainTexture = "Tattoo_None";
  // Zero alpha, so this material fills the tattoo slot with a fully transparent tint.
  tattoo->color = {1.f, 1.f, 1.f, 0.f};
  return tattoo;
}

struct Look {
  const char* meshId;
  Vector3 size;  // body box
  // A factory rather than a material: each call makes a new one, so tinting one cat's coat leaves
  // the others alone.
  std::shared_ptr<engine::Material> (*coat)();
};

// Each member's own coat comes first in its catalogue: the store's default index 0 shows it.
std::shared_ptr<engine::Material> MateCoat() { return Coat("Coat_Snow", {0.95f, 0.95f, 0.98f}); }
std::shared_ptr<engine::Material> SecondCoat() {
  return Coat("Coat_Golden", {0.95f, 0.75f, 0.35f});
}
std::shared_ptr<engine::Material> ThirdCoat() { return Coat("Coat_Black", {0.2f, 0.18f, 0.2f}); }
std::shared_ptr<engine::Material> YoungCoat() { return Coat("Coat_Tiger", {1.f, 0.7f, 0.35f}); }
std::shared_ptr<engine::Material> ParentCoat() { return Coat("Coat_Tiger", {0.8f, 0.45f, 0.15f}); }

// Numbers 1 to 4 pick entries 0 to 3, so 4 gives the smaller cub mesh. Anything else falls back to
// entry 1, the golden coat: 0 and 5 both look like member 2. The table is static, so the returned
// reference stays valid.
const Look& LookOf(int number) {
  static const Look kLooks[] = {
      {mesh_ids::kBigCat.data(), {1.f, 1.2f, 2.4f}, MateCoat},
      {mesh_ids::kBigCat.data(), {1.f, 1.2f, 2.4f}, SecondCoat},
      {mesh_ids::kBigCat.data(), {1.f, 1.2f, 2.4f}, ThirdCoat},
      {mesh_ids::kBigCatCub.data(), {0.7f, 0.8f, 1.5f}, YoungCoat},
  };
  const int i = number >= 1 && number <= 4 ? number - 1 : 1;
  return kLooks[i];
}

engine::GameObject& BuildModel(engine::Scene& scene, engine::Transform& root, const Look& look,
                               std::shared_ptr<engine::Material> coat,
                               engine::MeshRenderer*& renderer) {
  engine::GameObject& model = scene.CreateObject("Model", &root);
  model.AddComponent<engine::Animator>().SetController(FamilyAnimatorController());
  auto& mesh = model.AddComponent<engine::MeshRenderer>();
  // The bounds are centred at half the height so they stand on the root's origin: a height of 1.2
  // gives a centre of 0.6 and a span from 0 to 1.2.
  mesh.SetMesh(look.meshId, engine::Bounds({0.f, look.size.y / 2.f, 0.f}, look.size));
  // Slot order matters: coat first, tattoo second.
  mesh.SetSharedMaterials({std::move(coat), NoTattoo()});
  // Handed back as a raw pointer for the caller's component to keep; the model object still holds
  // the renderer.
  renderer = &mesh;
  return model;
}

engine::GameObject& BuildMember(engine::Scene& scene, int number) {
  const Look& look = LookOf(number);
  engine::GameObject& root = scene.CreateObject("FamilyMember_" + std::to_string(number));
  root.tag = std::string(game::tags::kFamily);
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetMass(kMemberMass);
  // Physics may push the body but not turn it, so a collision cannot tip the cat over.
  body.SetConstraints(engine::RigidbodyConstraints::kFreezeRotation);
  auto& box = root.AddComponent<engine::BoxCollider>();
  box.SetCenter({0.f, look.size.y / 2.f, 0.f});
  // A little smaller than the look's box but with the same centre: a height of 1.2 becomes 1.08,
  // spanning 0.06 to 1.14.
  box.SetSize(look.size * 0.9f);

  engine::MeshRenderer* renderer = nullptr;
  engine::GameObject& model = BuildModel(scene, root.transform(), look, look.coat(), renderer);

  auto& voice = root.AddComponent<engine::AudioSource>();
  voice.clip = SoundBankClip("Call_Howl");
  voice.playOnAwake = false;
  voice.spatialBlend = 1.f;

  auto& member = root.AddComponent<game::FamilyMember>();
  member.familyNumber = number;
  member.model = &model;
  member.speakSource = &voice;
  member.meshRenderers = {renderer};
  member.speed = kMemberSpeed;
  member.canFly = false;
  member.normalModelYPos = 0.f;
  member.flyingModelYPos = 0.f;
  member.isHelpful = true;
  member.miniMapIcon = "MapIcon_Family";
  // Entry 0 is a fresh copy of the coat the renderer starts with; entries 1 to 4 are the same for
  // every member. A member's own coat therefore appears twice: number 3 gets black, snow, golden,
  // black, tiger.
  member.coatMaterials = {look.coat(), MateCoat(), SecondCoat(), ThirdCoat(), YoungCoat()};
  member.tatooTextures = {"Tattoo_None", "Tattoo_Stripes", "Tattoo_Flame", "Tattoo_Moon"};
  return root;
}

// Only a tagged, layered root with a model: no body, collider, voice or member component. The
// renderer pointer is needed for the call and then dropped.
engine::GameObject& BuildCub(engine::Scene& scene) {
  const Look& look = LookOf(4);
  engine::GameObject& root = scene.CreateObject("Cub");
  root.tag = std::string(game::tags::kFamily);
  root.layer = game::layers::kFamily;
  engine::MeshRenderer* renderer = nullptr;
  BuildModel(scene, root.transform(), look, look.coat(), renderer);
  return root;
}

}  // namespace

// Each state gets a trigger of its own name and a transition conditioned on it, so a state added
// to the list is wired up by the loop. Eat and dead are the two that do not loop.
engine::AnimatorController FamilyAnimatorController() {
  engine::AnimatorController c;
  c.name = "Family";
  c.states = {{anim::kIdle, 2.f, true},
              {anim::kWalk, 1.f, true},
              {anim::kRun, 0.6f, true},
              {anim::kSit, 2.f, true},
              {anim::kHowl, 2.f, true},
              {anim::kTired, 3.f, true},
              {anim::kJumpAndPlay, 1.2f, true},
              {anim::kAttack, 0.8f, true},
              {anim::kEat, 1.2f},
              {anim::kDead, 1.5f}};
  for (const engine::AnimatorState& state : c.states) {
    // Points into the state's own string, which stays put because the loop grows the parameters
    // and transitions but not the states.
    const char* name = state.name.c_str();
    c.parameters.push_back(AnimatorParameter::Trigger(name));
    c.transitions.push_back({"", name, {{name, AnimatorConditionMode::kIf, 0.f}}});
  }
  // A meal brought home is eaten once, then the member stands.
  c.transitions.push_back({anim::kEat, anim::kIdle, {}, true, 1.f});
  c.defaultState = anim::kIdle;
  return c;
}

// The template takes no number, so it always builds member 2, and without the meeting volume that
// BuildFamilyMember adds.
void RegisterFamilyTemplates() {
  engine::Templates::Register(
      std::string(game::templates::kFamilyMember),
      [](engine::Scene& scene) -> engine::GameObject& { return BuildMember(scene, 2); });
  engine::Templates::Register(std::string(game::templates::kCub), BuildCub);
}

// A number outside 1 to 4 is still stored and used in the object's name, though the look falls
// back to member 2's.
engine::GameObject& BuildFamilyMember(engine::Scene& scene, int number, Vector3 position) {
  engine::GameObject& root = BuildMember(scene, number);
  root.transform().SetPosition(position);
  auto& volume = root.AddComponent<engine::SphereCollider>();
  volume.SetRadius(kMeetingRadius);
  volume.SetIsTrigger(true);
  auto& meeting = root.AddComponent<game::FamilyInteraction>();
  // The root now has two colliders, so the meeting is told which one is its trigger rather than
  // the solid body box.
  meeting.interactionTrigger = &volume;
  return root;
}

engine::GameObject& BuildParent(engine::Scene& scene, int index, Vector3 position) {
  // A local look is enough, since BuildModel reads it only during the call.
  const Look look{mesh_ids::kBigCat.data(), {1.15f, 1.4f, 2.75f}, ParentCoat};
  engine::GameObject& root = scene.CreateObject("Parent_" + std::to_string(index));
  root.layer = game::layers::kProps;
  root.transform().SetPosition(position);
  // The model is a child of this root, so it is enlarged by the same 1.15.
  root.transform().SetLocalScale({1.15f, 1.15f, 1.15f});
  auto& box = root.AddComponent<engine::BoxCollider>();
  box.SetCenter({0.f, 0.6f, 0.f});
  box.SetSize({0.9f, 1.1f, 2.2f});
  auto& volume = root.AddComponent<engine::SphereCollider>();
  volume.SetRadius(kPlayRadius);
  volume.SetIsTrigger(true);
  engine::MeshRenderer* renderer = nullptr;
  engine::GameObject& model = BuildModel(scene, root.transform(), look, look.coat(), renderer);
  auto& parent = root.AddComponent<game::Parent>();
  parent.model = &model;
  parent.myRenderer = {renderer};
  parent.interactionTrigger = &volume;
  parent.parentIndex = index;
  return root;
}

}  // namespace world
