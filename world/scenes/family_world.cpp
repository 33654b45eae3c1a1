/*
 * Adds the family to the game scene: a controller with its templates, its home, a screen fade and
 * a button, then the layout's members and parents on the ground. The controller keeps pointers to
 * what it uses and is itself handed to the session. The world has to be built beforehand, because
 * the home is found by searching the scene's objects.
 */
#include "world/scenes/family_world.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_factory.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/environment/fade_in_fade_out.h"
#include "game/family/family_controller.h"
#include "world/scenes/game_world.h"
#include "world/scenes/world_builder.h"
#include "world/templates/family_templates.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

constexpr engine::Vector2 kGoHomeButton{140.f, 140.f};
constexpr float kStandLift = 0.5f;  // world units above the ground they drop onto

// The layout's flat point holds x and z, so its y becomes the world's z. Over ground at 10, the
// object starts at 10.5.
engine::Vector3 OnGround(const GameWorld& world, engine::Vector2 p) {
  return {p.x, world.landscape.Height(p.x, p.y) + kStandLift, p.y};
}

game::FadeInFadeOut& BuildFade() {
  // Over the HUD: its own canvas, drawn after it.
  engine::GameObject& canvas = engine::CreateCanvas("FamilyFadeCanvas");
  engine::GameObject& cover = Layer(kFamilyFadeName, canvas.transform());
  engine::Image& black = Backdrop(cover, {0.f, 0.f, 0.f, 0.f});
  black.sprite.clear();  // a plain colour over the whole screen
  // The cover spans the screen, so it would otherwise catch the pointers meant for the HUD below
  // while it shows.
  black.raycastTarget = false;
  auto& fade = cover.AddComponent<game::FadeInFadeOut>();
  cover.SetActive(false);
  return fade;
}

}  // namespace

void BuildFamily(engine::Scene& scene, const GameWorld& world, game::GameController& session,
                 engine::GameObject& gameUI) {
  RegisterFamilyTemplates();
  engine::GameObject& holder = scene.CreateObject(kFamilyControllerName);
  auto& family = holder.AddComponent<game::FamilyController>();
  family.familyTemplate = engine::Template{std::string(game::templates::kFamilyMember)};
  family.cubTemplate = engine::Template{std::string(game::templates::kCub)};
  for (const auto& object : scene.objects()) {
    // Only a root object counts, so a child with the same name is passed over. With no match,
    // homeTransform keeps its default.
    if (object->name == WorldBuilder::kHomeName && !object->transform().parent()) {
      family.homeTransform = &object->transform();
      break;
    }
  }
  family.fadeInFadeOut = &BuildFade();
  session.familyController = &family;

  engine::Button& home = MakeButton(kGoHomeButtonName, gameUI.transform(), {-580.f, 480.f},
                                    kGoHomeButton, kAnchorBottomRight);
  OnClickCall(home, family, &game::FamilyController::GoHomePressed);
  home.gameObject().SetActive(false);  // shown while the mate follows
  family.goHomeButton = &home.gameObject();

  engine::GameObject& members = scene.CreateObject("FamilyMembers");
  for (const WorldLayout::FamilyMember& place : world.layout.familyMembers) {
    BuildFamilyMember(scene, place.number, OnGround(world, place.position))
        .transform()
        .SetParent(&members.transform());
  }
  engine::GameObject& parents = scene.CreateObject("Parents");
  int index = 0;
  // Parents are numbered from 1 in layout order, whereas members bring their number from the
  // layout.
  for (engine::Vector2 place : world.layout.parents) {
    BuildParent(scene, ++index, OnGround(world, place)).transform().SetParent(&parents.transform());
  }
}

}  // namespace world
