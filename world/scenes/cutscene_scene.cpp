/*
 * Builds the opening story's scene: the landscape at dawn, a camera, a text overlay and the cast,
 * plus one timeline template for each opening shot. The scene objects are made first, and a shot's
 * template finds the camera, the line and the foes by name only when an instance of it is created.
 * The cutscene manager receives the shots' template paths as one sequence, along with the scripted
 * scene that BuildStoryStage returns. The loaded world is shared between the builder and the
 * templates, and each template holds its own reference to it.
 */
#include "world/scenes/cutscene_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/kits/sky_cycle.h"
#include "engine/kits/timeline.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/cutscenes/cut_scene_controller.h"
#include "game/cutscenes/cutscene_manager.h"
#include "game/cutscenes/cutscene_skip.h"
#include "world/scenes/game_world.h"
#include "world/scenes/scene_contract.h"
#include "world/scenes/story_stage.h"
#include "world/scenes/world_builder.h"

namespace world {
namespace {

// The shot templates look up the camera and the line by these names, so the objects must be
// created with the same constants. If a name differs, the lookup finds nothing and the shot runs
// without that track.
constexpr const char* kCameraName = "Story Camera";
constexpr const char* kLineName = "StoryLine";
constexpr const char* kMiddleLineName = "StoryMiddleLine";
constexpr const char* kFadeCoverName = "StoryFade";
constexpr float kFoesWalk = 9.f;  // world units the foes come on during their cutscene
constexpr float kDawnHour = 7.f;  // early enough for a pink sky, late enough to see the cast

/// One opening cutscene: the camera flies from one point to another, looking at `lookAt`,
/// while a story line shows.
struct Shot {
  // Does three jobs: it is the key the template is registered under, the name of the object it
  // creates, and the path listed in the manager. Two shots must not share it.
  const char* templatePath;
  game::CutsceneIDs id;
  float seconds;
  engine::Vector3 from, to, lookAt;  // x and z in world units; y above the ground there
  // Goes through CutSceneController::WithName when the shot is created, not when it is registered.
  const char* line;
  bool foesComeOn = false;  // the wolves and the bear walk up to where the story needs them
};

// The array order is the playing order of the sequence. The first entry's `from` also sets where
// the camera stands before a shot has started.
const Shot kOpening[] = {
    {"Cutscenes/Opening_Veld",
     game::CutsceneIDs::kCS1a,
     6.f,
     {-160.f, 55.f, -160.f},
     {-40.f, 35.f, -90.f},
     {40.f, 0.f, 0.f},
     "Long ago the veld belonged to the striped cats."},
    {"Cutscenes/Opening_Foes",
     game::CutsceneIDs::kCS2a,
     6.f,
     {34.f, 12.f, 2.f},
     {13.f, 3.5f, 16.f},
     {-1.f, 1.f, 29.f},
     "Then wolves and bears came down from the hills, and the cats were scattered.",
     true},
    {"Cutscenes/Opening_Wake",
     game::CutsceneIDs::kCS3,
     5.f,
     {10.f, 14.f, -40.f},
     {0.f, 5.f, -14.f},
     {0.f, 1.f, 0.f},
     "CharacterName, last of the striped ones, wakes alone."},
};

// Turns a height above the ground into a world height. With the ground at 12 under the point, a y
// of 3.5 becomes 15.5, while x and z stay as they are.
engine::Vector3 Above(const GameWorld& world, engine::Vector3 p) {
  return {p.x, world.landscape.Height(p.x, p.z) + p.y, p.z};
}

// The view direction is target minus position, so the two points must differ or there is no
// direction to look in.
engine::TimelinePoseKey Key(float time, engine::Vector3 at, engine::Vector3 target) {
  return {time, at, engine::Quaternion::LookRotation(target - at)};
}

// Only stores a builder. The lambda copies the shot and shares ownership of the world, so it can
// run long after this call has returned.
void RegisterShot(const Shot& shot, std::shared_ptr<const GameWorld> world) {
  engine::Templates::Register(
      shot.templatePath, [ shot, world ](engine::Scene & scene) -> auto& {
        engine::GameObject& object = scene.CreateObject(shot.templatePath);
        auto& timeline = object.AddComponent<engine::Timeline>();
        timeline.duration = shot.seconds;
        // Looked up when the shot is created, so the scene must hold these objects by then. A
        // missing one only leaves its own track out.
        engine::GameObject* cameraObject = engine::GameObject::Find(kCameraName);
        engine::GameObject* line = engine::GameObject::Find(kLineName);
        // Both camera keys aim at this one point, so the shot begins and ends looking at the same
        // spot although the camera has moved.
        const engine::Vector3 target = Above(*world, shot.lookAt);
        if (cameraObject) {
          engine::TimelineCameraTrack camera;
          camera.camera = cameraObject->GetComponent<engine::Camera>();
          camera.keys = {Key(0.f, Above(*world, shot.from), target),
                         Key(shot.seconds, Above(*world, shot.to), target)};
          timeline.cameraTracks.push_back(std::move(camera));
        }
        // The foes' walk is worked out backwards: where they stand now is the end, and the start
        // lies kFoesWalk behind them. A foe at z = 29 that faces towards negative z therefore
        // starts at z = 38.
        if (shot.foesComeOn) {
          for (const char* name : {kStoryWolfName, kStoryPackWolfName, kStoryBearName}) {
            engine::GameObject* foe = engine::GameObject::Find(name);
            // A foe that is not in the scene is skipped, and the others still walk.
            if (!foe) continue;
            // From further back along its way to where it stands now, walking.
            engine::Transform& t = foe->transform();
            // Read before the track moves anything, so the foe must already stand at its final
            // place when the shot is created.
            const engine::Vector3 end = t.position();
            engine::Vector3 start = end - t.forward() * kFoesWalk;
            // The step back follows the facing direction, not the slope. Without a ground height
            // of its own, the start could lie under or over the terrain.
            start.y = world->landscape.Height(start.x, start.z);
            engine::TimelinePoseTrack walk;
            walk.target = &t;
            walk.keys = {{0.f, start, t.rotation()}, {shot.seconds, end, t.rotation()}};
            timeline.poseTracks.push_back(std::move(walk));
            // A foe without an animator still moves along its track, only without the walking
            // steps.
            if (auto* animator = foe->GetComponentInChildren<engine::Animator>()) {
              engine::TimelineAnimatorTrack steps;
              steps.target = animator;
              // The idle key falls on the same moment as the last pose key, so the legs stop when
              // the body does.
              steps.keys = {{0.f, game::anim::kWalk, ""}, {shot.seconds, game::anim::kIdle, ""}};
              timeline.animatorTracks.push_back(std::move(steps));
            }
          }
        }
        if (line) {
          engine::TimelineTextTrack text;
          text.label = line->GetComponent<engine::Text>();
          // The first 0.4 seconds of the shot pass without text.
          text.clips = {{0.4f, shot.seconds, game::CutSceneController::WithName(shot.line)}};
          timeline.textTracks.push_back(std::move(text));
        }
        return object;
      });
}

/// The story's screen: its lines, the skip hint, the fade cover and the black panel.
struct Overlay {
  engine::GameObject* black = nullptr;
  StoryStageParts stage;
};

// Later children of the canvas are drawn over earlier ones, so the fade cover and then the black
// panel are created after the lines and the hint. `stage.camera` is not filled here; the caller
// has to set it.
Overlay BuildOverlay() {
  engine::GameObject& canvas = engine::CreateCanvas("Story Canvas");
  engine::GameObject& lineObject = engine::CreateUiObject(kLineName, canvas.transform());
  auto* lineRect = engine::RectTransform::Of(lineObject);
  lineRect->SetAnchors({0.1f, 0.06f}, {0.9f, 0.2f});
  // With no extra size, the rect is exactly the area between its anchors: 10 to 90 % of the width
  // and 6 to 20 % of the height.
  lineRect->SetSizeDelta({0.f, 0.f});
  auto& line = lineObject.AddComponent<engine::Text>();
  line.fontSize = 44;
  line.alignment = engine::TextAnchor::kMiddleCenter;
  engine::GameObject& hintObject = engine::CreateUiObject("SkipHint", canvas.transform());
  auto* hintRect = engine::RectTransform::Of(hintObject);
  hintRect->SetAnchors({0.7f, 0.9f}, {0.98f, 0.98f});
  hintRect->SetSizeDelta({0.f, 0.f});
  auto& hint = hintObject.AddComponent<engine::Text>();
  hint.text = "Tap or press Escape to skip";
  hint.fontSize = 28;
  hint.alignment = engine::TextAnchor::kMiddleRight;
  hint.color.a = 0.7f;
  engine::GameObject& middleObject = engine::CreateUiObject(kMiddleLineName, canvas.transform());
  auto* middleRect = engine::RectTransform::Of(middleObject);
  middleRect->SetAnchors({0.1f, 0.42f}, {0.9f, 0.58f});
  middleRect->SetSizeDelta({0.f, 0.f});
  auto& middle = middleObject.AddComponent<engine::Text>();
  middle.fontSize = 64;
  middle.alignment = engine::TextAnchor::kMiddleCenter;
  // The cover the scripted scene fades out under before the game.
  engine::GameObject& cover = engine::CreateUiObject(kFadeCoverName, canvas.transform());
  engine::RectTransform::Of(cover)->StretchToParent();
  // Starts fully transparent, so switching it on does not darken the picture until its alpha
  // rises.
  cover.AddComponent<engine::Image>().color = {0.f, 0.f, 0.f, 0.f};
  cover.SetActive(false);
  // The black panel covers the hand-over to the game.
  engine::GameObject& black = engine::CreateUiObject("BlackPanel", canvas.transform());
  engine::RectTransform::Of(black)->StretchToParent();
  // Opaque and left active, unlike the fade cover above.
  black.AddComponent<engine::Image>().color = {0.f, 0.f, 0.f, 1.f};
  Overlay overlay;
  overlay.black = &black;
  overlay.stage.line = &line;
  overlay.stage.middleLine = &middle;
  overlay.stage.fadeCover = &cover;
  return overlay;
}

void BuildCutsceneScene(engine::Scene& scene) {
  RegisterLayers();
  std::shared_ptr<const GameWorld> world = GameWorld::Default();
  if (!world) {
    // Without a landscape the story has nothing to show: straight to the game.
    scene.CreateObject("CutsceneManager").AddComponent<game::CutsceneManager>();
    return;
  }
  // Done before the build, so code that asks GameWorld::Active() for the ground gets this
  // landscape.
  GameWorld::SetActive(world);
  WorldBuilder::Build(scene, *world);

  engine::GameObject& skyObject = scene.CreateObject("Sky");
  auto& cycle = skyObject.AddComponent<engine::SkyCycle>();
  // The sky, the environment and the light below take their sun from this one hour, so they agree
  // with each other.
  cycle.SetDateTime(2026, 6, 1, kDawnHour);
  skyObject.AddComponent<engine::Environment>().SetTimeOfDay(kDawnHour, cycle.SunDirection());
  engine::GameObject& sun = scene.CreateObject("Directional Light");
  // The light travels away from the sun, hence the negated direction.
  sun.transform().SetRotation(engine::Quaternion::LookRotation(-cycle.SunDirection()));
  sun.AddComponent<engine::Light>().type = engine::LightType::kDirectional;

  engine::GameObject& cameraObject = scene.CreateObject(kCameraName);
  cameraObject.tag = std::string(game::tags::kMainCamera);
  cameraObject.AddComponent<engine::Camera>();
  // Already at the first shot's starting point, so the camera's position does not jump when that
  // shot begins.
  cameraObject.transform().SetPosition(Above(*world, kOpening[0].from));

  Overlay overlay = BuildOverlay();
  // BuildOverlay leaves this open, and it has to be set before the parts go to BuildStoryStage.
  overlay.stage.camera = cameraObject.GetComponent<engine::Camera>();
  game::CutSceneController& scripted = BuildStoryStage(scene, world, overlay.stage);

  auto& manager = scene.CreateObject("CutsceneManager").AddComponent<game::CutsceneManager>();
  manager.blackPanel = overlay.black;
  manager.scriptedScene = &scripted;
  game::CutSceneSequence opening{game::Controller::kFirstCutSceneStoryNumber, {}};
  // Each path ends up in two lists: the sequence, which gives the order, and the manager's
  // Cutscenes, which pairs it with its id. The template is registered under that same path first.
  for (const Shot& shot : kOpening) {
    RegisterShot(shot, world);
    opening.cutScenes.push_back({shot.templatePath});
    manager.Cutscenes.push_back({{shot.templatePath}, shot.id});
  }
  manager.sequences = {std::move(opening)};
  scene.CreateObject("CutsceneSkip").AddComponent<game::CutsceneSkip>().cutsceneManager = &manager;
}

}  // namespace

void RegisterCutsceneScene(engine::SceneManager& scenes) {
  scenes.Register(std::string(kCutsceneScene), BuildCutsceneScene);
}

}  // namespace world
