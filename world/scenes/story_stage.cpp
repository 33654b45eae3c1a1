#include "world/scenes/story_stage.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/kits/timeline.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy_eat_transform.h"
#include "game/cutscenes/cut_scene_character.h"
#include "game/cutscenes/cut_scene_controller.h"
#include "game/environment/fade_in_fade_out.h"
#include "game/environment/scale_in_out.h"
#include "world/audio/sound_bank.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_world.h"

namespace world {
namespace {

namespace anim = game::anim;
using engine::Vector3;
using game::AnimType;
using game::CutSceneType;

constexpr const char* kHandOver = "HandOver";

// The set, in world x and z round the place where the cat wakes; y is above the ground there.
constexpr Vector3 kCatAt{0.f, 0.f, 0.f};
constexpr Vector3 kCatTo{0.f, 0.f, 5.f};
constexpr Vector3 kWolfAt{0.f, 0.f, 22.f};  // where the opening's second cutscene leaves it
constexpr Vector3 kWolfTo{0.f, 0.f, 8.4f};  // nose to nose with the cat
constexpr Vector3 kWispAt{-12.f, 5.f, 1.f};
constexpr Vector3 kWispTo{-2.6f, 2.2f, 6.5f};  // before the cat, clear of the charge
constexpr Vector3 kRabbitAt{-7.f, 0.f, 11.f};
constexpr Vector3 kEagleAt{-34.f, 26.f, 34.f};
constexpr Vector3 kEagleAway{-60.f, 40.f, 80.f};

// Seconds each actor takes before its action; the chain runs them one after another.
constexpr float kCatWalk = 2.5f;
constexpr float kWispFloat = 2.5f;  // and half that again giving its advice
constexpr float kWolfCharge = 3.f;
constexpr float kEagleStoop = 3.f;
// The stage's shot: the closing line, then the hand-over.
constexpr float kClosingLineAt = 12.8f;
constexpr float kShotSeconds = 16.f;

/// Idle, walk (or fly), attack and jump, each by its trigger, so every actor, cat or creature,
/// answers the characters' triggers.
engine::AnimatorController StageAnimator() {
  engine::AnimatorController c;
  c.name = "StoryStage";
  c.states = {{anim::kIdle, 2.f, true},
              {anim::kWalk, 0.9f, true},
              {anim::kAttack, 0.8f, true},
              {anim::kJump, 0.9f, false}};
  for (const char* t : {anim::kIdle, anim::kWalk, anim::kAttack, anim::kJump}) {
    c.parameters.push_back(engine::AnimatorParameter::Trigger(t));
    c.transitions.push_back({"", t, {{t, engine::AnimatorConditionMode::kIf, 0.f}}});
  }
  c.defaultState = anim::kIdle;
  return c;
}

struct Set {
  engine::Scene& scene;
  const GameWorld& world;
  engine::Transform& root;

  Vector3 Ground(Vector3 p) const { return {p.x, world.landscape.Height(p.x, p.z) + p.y, p.z}; }

  /// An actor: a posed model on an object standing at `at`, facing `towards`.
  engine::GameObject& Actor(const char* name, std::string meshId, Vector3 size, Vector3 at,
                            Vector3 towards) {
    engine::GameObject& object = scene.CreateObject(name, &root);
    const Vector3 from = Ground(at);
    const Vector3 to = Ground(towards);
    object.transform().SetPositionAndRotation(from, engine::Quaternion::LookRotation(to - from));
    engine::GameObject& model = scene.CreateObject("Model", &object.transform());
    model.AddComponent<engine::Animator>().SetController(StageAnimator());
    model.AddComponent<engine::MeshRenderer>().SetMesh(
        std::move(meshId), engine::Bounds({0.f, size.y / 2.f, 0.f}, size));
    return object;
  }

  /// A character that covers the ground from `at` to `to` in `seconds`; walkers follow the
  /// straight line between the ground at both ends.
  game::CutSceneCharacter& Walker(engine::GameObject& actor, CutSceneType sceneType,
                                  AnimType animType, Vector3 at, Vector3 to, float seconds) {
    auto& character = actor.AddComponent<game::CutSceneCharacter>();
    character.sceneType = sceneType;
    character.animType = animType;
    character.walkTime = seconds;
    character.speed = (Ground(to) - Ground(at)).magnitude() / seconds;
    return character;
  }

  engine::Transform& Marker(const char* name, Vector3 at) {
    engine::GameObject& marker = scene.CreateObject(name, &root);
    marker.transform().SetPosition(Ground(at));
    return marker.transform();
  }
};

std::shared_ptr<engine::Material> Coat(std::string texture, engine::Color color) {
  auto coat = std::make_shared<engine::Material>(texture);
  coat->color = color;
  coat->mainTexture = std::move(texture);
  return coat;
}

/// The wisp of the old cats: a pulsing light. (No sparks: a particle system takes its seed from
/// the game's random sequence when it is made, and the story must not shift the game's.)
engine::GameObject& Wisp(Set& set) {
  engine::GameObject& wisp = set.scene.CreateObject("Story Wisp", &set.root);
  const Vector3 from = set.Ground(kWispAt);
  wisp.transform().SetPositionAndRotation(
      from, engine::Quaternion::LookRotation(set.Ground(kWispTo) - from));
  // The pulse scales its own object, so the glow's size sits on a child of it.
  engine::GameObject& pulse = set.scene.CreateObject("Pulse", &wisp.transform());
  pulse.AddComponent<game::ScaleInOut>();
  engine::GameObject& glow = set.scene.CreateObject("Glow", &pulse.transform());
  glow.transform().SetLocalScale({0.12f, 0.12f, 0.12f});
  auto& renderer = glow.AddComponent<engine::MeshRenderer>();
  renderer.SetMesh(std::string(mesh_ids::kSphere), engine::Bounds({}, {1.2f, 1.2f, 1.2f}));
  auto light = std::make_shared<engine::Material>("Story Wisp");
  light->color = {1.f, 1.f, 0.85f};
  renderer.SetSharedMaterial(light);
  auto& lamp = wisp.AddComponent<engine::Light>();
  lamp.type = engine::LightType::kPoint;
  lamp.color = {1.f, 0.9f, 0.6f};
  lamp.range = 7.f;
  lamp.intensity = 1.6f;
  return wisp;
}

}  // namespace

game::CutSceneController& BuildStoryStage(engine::Scene& scene,
                                          std::shared_ptr<const GameWorld> world,
                                          const StoryStageParts& parts) {
  engine::GameObject& cast = scene.CreateObject("Story Cast");
  Set set{scene, *world, cast.transform()};

  // The cast, in acting order: the cat walks up and stands ready; the wisp floats in with its
  // advice; the wolf charges and the two fight; the eagle stoops and carries off the rabbit.
  engine::GameObject& catObject =
      set.Actor(kStoryCatName, std::string(mesh_ids::kBigCat), {1.f, 1.2f, 2.4f}, kCatAt, kCatTo);
  catObject.GetComponentInChildren<engine::MeshRenderer>()->SetSharedMaterials(
      {Coat("Coat_Tiger", {0.93f, 0.55f, 0.18f}), Coat("Tattoo_None", {1.f, 1.f, 1.f, 0.f})});
  auto& cat =
      set.Walker(catObject, CutSceneType::kFight, AnimType::kIdle, kCatAt, kCatTo, kCatWalk);

  auto& wisp = set.Walker(Wisp(set), CutSceneType::kTakeAway, AnimType::kFairyAdvice, kWispAt,
                          kWispTo, kWispFloat);

  engine::GameObject& wolfObject =
      set.Actor(kStoryWolfName, "Wolf", {0.7f, 1.f, 1.6f}, kWolfAt, kWolfTo);
  auto& wolf =
      set.Walker(wolfObject, CutSceneType::kFight, AnimType::kFight, kWolfAt, kWolfTo, kWolfCharge);

  engine::GameObject& rabbit =
      set.Actor("Story Rabbit", "Rabbit", {0.4f, 0.5f, 0.6f}, kRabbitAt, kCatAt);
  auto& carried = rabbit.AddComponent<game::EnemyEatTransform>();
  carried.eatPosition = {0.f, -0.45f, 0.1f};
  carried.eatRotation = {0.f, 0.f, 0.f};
  engine::GameObject& eagleObject =
      set.Actor("Story Eagle", "Eagle", {1.8f, 0.6f, 1.f}, kEagleAt, kRabbitAt);
  engine::GameObject& talons = scene.CreateObject("Talons", &eagleObject.transform());
  talons.transform().SetLocalPosition({0.f, -0.1f, 0.2f});
  auto& eagle = set.Walker(eagleObject, CutSceneType::kTakeAway, AnimType::kFly, kEagleAt,
                           kRabbitAt, kEagleStoop);
  eagle.effectOriginator = &talons.transform();
  eagle.targetTransform1 = &rabbit.transform();
  eagle.targetTransform2 = &set.Marker("Story Eagle Away", kEagleAway);

  // The foes of the opening's second cutscene, who stay to watch.
  set.Actor(kStoryPackWolfName, "Wolf", {0.7f, 1.f, 1.6f}, {9.f, 0.f, 31.f}, kCatAt);
  set.Actor(kStoryBearName, "Bear", {1.4f, 1.8f, 2.6f}, {-9.f, 0.f, 33.f}, kCatAt);

  // The scripted scene waits on an inactive object until the cutscenes have played.
  engine::GameObject& stage = scene.CreateObject("Story Stage");
  stage.SetActive(false);
  auto& music = stage.AddComponent<engine::AudioSource>();
  music.loop = true;
  music.playOnAwake = false;
  auto& controller = stage.AddComponent<game::CutSceneController>();
  controller.messageText = parts.line;
  controller.messageMiddleText = parts.middleLine;
  controller.backgroundSource = &music;
  if (parts.fadeCover) controller.fadeUI = &parts.fadeCover->AddComponent<game::FadeInFadeOut>();
  game::CutSceneCharacterGroup opening;
  opening.storyNumber = game::Controller::kFirstCutSceneStoryNumber;
  opening.messages = {
      {"CharacterName stands up. Something is coming over the grass.", 0.3f},
      {"\"Drink, hunt and grow strong, CharacterName. The veld can be ours again.\"", 0.2f}};
  opening.middleMessage = {"The veld is waiting.", kClosingLineAt};
  opening.middleMessageClip = SoundBankClip("Story_Part_Complete");
  opening.soundClip = SoundBankClip("Music_Story");
  opening.characters = {&cat, &wisp, &wolf, &eagle};
  controller.characterGroups = {std::move(opening)};

  // The stage's shot: the camera draws back from the cat to take in the fight and the sky,
  // then the hand-over.
  auto& shot = stage.AddComponent<engine::Timeline>();
  shot.duration = kShotSeconds;
  shot.playOnStart = true;
  shot.skippable = false;  // a skip fades the scene out instead
  if (parts.camera) {
    engine::TimelineCameraTrack camera;
    camera.camera = parts.camera;
    auto key = [&](float time, Vector3 at, Vector3 target) {
      const Vector3 from = set.Ground(at);
      return engine::TimelinePoseKey{time, from, engine::Quaternion::LookRotation(target - from)};
    };
    // Each key frames the actor of its moment: the cat, the wisp, the charge, the stoop and
    // the eagle flying off.
    camera.keys = {key(0.f, {0.f, 5.f, -14.f}, set.Ground({0.f, 1.f, 0.f})),
                   key(4.f, {6.f, 2.5f, -3.f}, set.Ground({1.f, 1.5f, 5.f})),
                   key(8.f, {8.f, 3.f, 1.f}, set.Ground({0.f, 1.f, 11.f})),
                   key(11.5f, {5.f, 3.5f, 0.f}, set.Ground({-5.f, 2.f, 10.f})),
                   key(kShotSeconds, {7.f, 7.f, -8.f}, set.Ground({-14.f, 9.f, 22.f}))};
    shot.cameraTracks.push_back(std::move(camera));
  }
  shot.signals.push_back({kShotSeconds, kHandOver});
  engine::Ref<game::CutSceneController> handOver = &controller;
  shot.onSignal.Add(
      [handOver](const std::string& name) {
        if (auto* c = handOver.Get(); c && name == kHandOver) c->FadeIn();
      },
      &controller);
  return controller;
}

}  // namespace world
