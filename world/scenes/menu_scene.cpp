/*
 * Builds the home screen and ties it to the game scene in both directions. The registered builder
 * sets up the 3D stage first, then a canvas whose buttons call a MenuScreen component. On the game
 * scene's side, BuildHomeLinks adds the way back and fills a MenuRequestHandler with closures that
 * carry out a request by firing the game scene's own buttons. Those buttons are looked up by name,
 * and a name that isn't found is skipped without an error, so renaming one elsewhere cuts its
 * link. Objects used later are held through Ref and checked before use.
 */
#include "world/scenes/menu_scene.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/gameplay_click_handler.h"
#include "game/core/menu_screen.h"
#include "game/core/scene_contract.h"
#include "game/core/shown_while.h"
#include "game/player/vel_player.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/hud_controls.h"
#include "world/scenes/scene_contract.h"
#include "world/templates/player_template.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

using engine::Vector2;
using engine::Vector3;

// Canvas units. The 360 by 90 label placed 30 to the right in HomeButton still fits: it spans -150
// to 210 inside the button's -220 to 220.
constexpr Vector2 kHomeButton{440.f, 110.f};

// Each call makes a separate material, so changing one, as BuildStage does with the coat's
// texture, leaves the others alone.
std::shared_ptr<engine::Material> Plain(std::string name, engine::Color color) {
  auto material = std::make_shared<engine::Material>();
  material->name = std::move(name);
  material->color = color;
  return material;
}

void BuildStage(engine::Scene& scene) {
  engine::GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.tag = std::string(game::tags::kMainCamera);
  cameraObject.transform().SetPosition({-1.6f, 2.1f, -5.2f});
  cameraObject.transform().SetRotation(engine::Quaternion::Euler(12.f, 12.f, 0.f));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.backgroundColor = {0.16f, 0.12f, 0.1f, 1.f};

  engine::GameObject& sun = scene.CreateObject("Directional Light");
  sun.transform().SetRotation(engine::Quaternion::Euler(45.f, -40.f, 0.f));
  sun.AddComponent<engine::Light>().type = engine::LightType::kDirectional;

  // The stand: a low stone drum; the cat turns on it.
  engine::GameObject& stand = scene.CreateObject("PreviewStand");
  stand.transform().SetPosition({0.f, 0.f, 0.f});
  // The flattening scale sits on this child and not on the stand, because the cat is the stand's
  // child too and would be squashed with it.
  engine::GameObject& drum = scene.CreateObject("PreviewStandDrum", &stand.transform());
  drum.transform().SetLocalScale({3.2f, 0.3f, 3.2f});
  // Half the drum's height down, so its top face lies at y = 0, where the cat's origin is: -0.15 +
  // 0.3 / 2 = 0.
  drum.transform().SetLocalPosition({0.f, -0.15f, 0.f});
  auto& drumRenderer = drum.AddComponent<engine::MeshRenderer>();
  drumRenderer.SetMesh(std::string(mesh_ids::kCylinder), engine::Bounds({}, {1.f, 1.f, 1.f}));
  drumRenderer.SetSharedMaterials({Plain("PreviewStand", {0.55f, 0.5f, 0.45f})});

  engine::GameObject& cat = scene.CreateObject("PreviewCat", &stand.transform());
  cat.AddComponent<game::PreviewStand>();
  auto& animator = cat.AddComponent<engine::Animator>();
  animator.SetController(BigCatAnimatorController());
  auto& renderer = cat.AddComponent<engine::MeshRenderer>();
  const Vector3 size{1.f, 1.2f, 2.4f};
  // The box is centred half its height up, so it runs from y = 0 to 1.2 with the model's origin at
  // the feet.
  renderer.SetMesh(std::string(mesh_ids::kBigCat), engine::Bounds({0.f, size.y / 2.f, 0.f}, size));
  auto coat = Plain("Coat_Tiger", {0.93f, 0.55f, 0.18f});
  // The texture is referred to by the same key as the material's name, so renaming the coat also
  // changes which texture it asks for.
  coat->mainTexture = coat->name;
  // The second slot is filled with a fully transparent colour (alpha 0), so the cat has a tattoo
  // material without a visible tattoo.
  renderer.SetSharedMaterials({coat, Plain("Tattoo_None", {1.f, 1.f, 1.f, 0.f})});
  cat.transform().SetLocalRotation(engine::Quaternion::Euler(0.f, 210.f, 0.f));
}

// Returns the button unwired; the caller attaches the action. The label's object name is derived
// from the button's, as in "homePlayButtonText".
engine::Button& HomeButton(engine::Transform& parent, const char* name, const char* title,
                           float y) {
  engine::Button& button = MakeButton(name, parent, {0.f, y}, kHomeButton);
  Label(std::string(name) + "Text", button.transform(), {30.f, 0.f}, {360.f, 90.f}, 38, title);
  return button;
}

void BuildMenuScene(engine::Scene& scene) {
  BuildStage(scene);
  engine::GameObject& canvas = engine::CreateCanvas("MenuSceneCanvas");
  auto& screen = canvas.AddComponent<game::MenuScreen>();

  // Anchored to the middle of the canvas's left edge, so the panel keeps its distance from that
  // edge at any screen width and leaves the rest to the cat.
  engine::GameObject& panel =
      Panel("homePanel", canvas.transform(), {600.f, 900.f}, {380.f, 0.f}, {0.f, 0.5f});
  Backdrop(panel, {0.1f, 0.1f, 0.1f, 0.85f});
  engine::Transform& column = panel.transform();
  engine::Text& title = Label("homeTitle", column, {0.f, 340.f}, {560.f, 110.f}, 72, "STRIPEVELD");
  title.fontStyle = engine::FontStyle::kBold;
  // Level and points are read once, while the scene is being built; nothing here refreshes the
  // text afterwards. Level 3 with 120 points reads "Level 3,  120 points".
  Label("homeLevel", column, {0.f, 250.f}, {560.f, 60.f}, 32,
        "Level " + std::to_string(game::Controller::GetLevel()) + ",  " +
            std::to_string(game::Controller::GetCurrency()) + " points");

  // The first three buttons are 130 apart, which leaves 20 between boxes 110 tall; Upgrades stands
  // 160 below Edit, so it reads as a separate group.
  OnClickCall(HomeButton(column, "homePlayButton", "Play", 120.f), screen,
              &game::MenuScreen::PlayPressed);
  OnClickCall(HomeButton(column, "homeOnlineButton", "Online", -10.f), screen,
              &game::MenuScreen::OnlinePressed);
  OnClickCall(HomeButton(column, "homeEditButton", "Edit", -140.f), screen,
              &game::MenuScreen::EditPressed);
  OnClickCall(HomeButton(column, "homeUpgradesButton", "Upgrades", -300.f), screen,
              &game::MenuScreen::UpgradesPressed);
}

/// The first object named `name` below `root`, at any depth.
engine::Transform* Descendant(engine::Transform& root, std::string_view name) {
  // Depth first: a child is tested, then everything beneath it, before its next sibling. A deep
  // match under an early child therefore wins over a direct child further on. The root itself is
  // not tested.
  for (engine::Transform* child : root.children()) {
    if (child->gameObject().name == name) return child;
    if (engine::Transform* found = Descendant(*child, name)) return found;
  }
  return nullptr;
}

/// Presses a button of the game scene as a click on it would.
void Click(engine::Scene& scene, const char* name) {
  // A missing object, or one without a Button, makes this do nothing. The listeners are invoked
  // directly, with no check here of whether the button is shown or enabled.
  engine::GameObject* object = scene.Find(name);
  engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
  if (button) button->onClick.Invoke();
}

}  // namespace

void RegisterMenuScene(engine::SceneManager& scenes) {
  scenes.Register(std::string(game::scenes::kMenuScene), BuildMenuScene);
}

// Call this after the game-over screen and the HUD are built: the reset and fly buttons are looked
// up right away and skipped if absent. The buttons behind the four menu requests are looked up
// only when a request runs, so they may be built later.
void BuildHomeLinks(engine::GameObject& gameOverItems, game::GameController& session) {
  using H = game::GameplayClickHandler;
  engine::Transform& screen = gameOverItems.transform();
  struct Link {
    const char* name;
    const char* title;
    float x;
    void (H::*press)();
  };
  // A row under the game-over row, clear of the touch controls at the bottom corners.
  const Link links[] = {{"homeButton", "Home", -125.f, &H::HomeClicked},
                        {"upgradesButton", "Upgrades", 125.f, &H::UpgradesClicked}};
  // At x = -125 and 125 with a width of 220, the two buttons leave a gap of 30 between them.
  for (const Link& link : links) {
    engine::Button& button = MakeButton(link.name, screen, {link.x, -130.f}, {220.f, 90.f});
    Label(std::string(link.name) + "Text", button.transform(), {30.f, 0.f}, {160.f, 70.f}, 30,
          link.title);
    button.onClick.Add(ToClickHandler(link.press), &button);
  }

  // The game-over screen's reset button, shown once every boss is down, resets them.
  engine::Scene& scene = engine::Runtime::Get().scene();
  // The search stays below the game-over screen, so a button of the same name elsewhere is not
  // picked up. The object found must carry a Button, since the component is used unchecked.
  if (engine::Transform* reset = Descendant(screen, "resetBossesButton")) {
    engine::Ref<engine::GameObject> object = &reset->gameObject();
    reset->gameObject().GetComponent<engine::Button>()->onClick.Add(ToClickHandler([object](H& h) {
                                                                      if (auto* o = object.Get())
                                                                        h.ResetBosses(*o);
                                                                    }),
                                                                    &reset->gameObject());
  }
  // The fly button is offered only to a cat that can fly.
  if (engine::GameObject* fly = scene.Find("flyButton")) {
    // The watcher has an object of its own, so it stays active when the button it controls is
    // hidden.
    auto& shown = scene.CreateObject("FlyButtonAvailability").AddComponent<game::ShownWhile>();
    shown.target = fly;
    engine::Ref<game::GameController> owner = &session;
    // False while there is no session or no player yet, so the button counts as unavailable until
    // a cat exists. The flag is read afresh on each call, so an ability gained during play is
    // noticed.
    shown.condition = [owner] {
      const game::GameController* c = owner.Get();
      const game::VelPlayer* cat = c ? c->player.Get() : nullptr;
      return cat && cat->canHighFly;
    };
  }
  auto& handler = scene.CreateObject("MenuRequestHandler").AddComponent<game::MenuRequestHandler>();
  engine::Ref<game::GameController> s = &session;
  // The scene is fetched when the request runs instead of being captured, so the closure keeps no
  // reference to a scene that may have been replaced.
  handler.play = [] { Click(engine::Runtime::Get().scene(), "offlineGameButton"); };
  handler.online = [] { Click(engine::Runtime::Get().scene(), "onlineGameButton"); };
  // The looks editor, as the title screen's Edit opens it.
  handler.edit = [] { Click(engine::Runtime::Get().scene(), "editButton"); };
  // Into the world, with the menu open at its upgrades page.
  handler.upgrades = [s] {
    engine::Scene& current = engine::Runtime::Get().scene();
    // The order matters: play is started first, then the menu is opened over it, then the page is
    // chosen. Each step has its own check, so a missing tab still leaves the player in the world
    // with the menu requested.
    Click(current, "offlineGameButton");
    if (auto* c = s.Get()) c->MenuPressed();
    if (engine::GameObject* tab = current.Find("upgradesToggle")) {
      if (auto* toggle = tab->GetComponent<engine::Toggle>()) toggle->SetIsOn(true);
    }
  };
}

}  // namespace world
