/*
 * Checks that the names the game code looks for (tags, layers, scenes, templates, animator
 * parameters and clip events) match what the world code supplies. Tests that need a live scene use
 * a fixture that registers and loads the game scene in a harness, then read what it holds; the
 * animator and layer tests work on plain tables and need no scene. Most comparisons run both ways,
 * so a name missing on either side fails. Registration has to come before any load or lookup by
 * name.
 */
#include "world/scenes/scene_contract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/physics/layer_mask.h"
#include "game/core/scene_contract.h"
#include "tests/support/harness.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/splash_scene.h"
#include "world/templates/creature_templates.h"
#include "world/templates/player_template.h"

namespace {

namespace anim = game::anim;
namespace tags = game::tags;

// Each test gets a harness of its own, but the template registry is reached through static calls
// and outlives it, so the registry has to be emptied between tests.
class SceneContractTest : public ::testing::Test {
 protected:
  // Without this, templates registered by one test would still be found by the next, and a check
  // for a missing registration could pass on leftovers.
  void TearDown() override { engine::Templates::Clear(); }

  // The scene must be registered before the harness can load it by name. One step then runs, so
  // tests see the scene after its first update and not just after loading.
  void LoadGameScene() {
    world::RegisterGamePlayScene(harness.runtime().scenes());
    ASSERT_TRUE(harness.LoadScene(game::scenes::kGamePlayScene));
    harness.Step();
  }

  // Many objects may share a tag, and the set keeps one copy of each. The transparent comparator
  // std::less<> lets callers look up a string_view with contains without building a string first.
  std::set<std::string, std::less<>> SceneTags() {
    std::set<std::string, std::less<>> found;
    for (const auto& object : harness.scene().objects()) found.insert(object->tag);
    return found;
  }

  testing_support::Harness harness;
};

// The match is exact, including case, so a tag that differs by one letter counts as unknown.
bool IsContractTag(std::string_view tag) {
  return std::find(std::begin(tags::kAll), std::end(tags::kAll), tag) != std::end(tags::kAll);
}

// A tag the scene writes that the game spells otherwise (or the other way round) makes a
// comparison that is never true, and nothing else notices.
TEST_F(SceneContractTest, TheSceneTagsOnlyWithContractNamesAndPlacesEveryOneTheGameLooksFor) {
  LoadGameScene();
  // The cat joins the scene when a session starts.
  ASSERT_NE(engine::Instantiate(engine::Template{std::string(game::templates::kPlayer)}), nullptr);
  const auto found = SceneTags();
  // First direction: whatever the scene writes must be a known tag. This includes the default tag,
  // which is why untagged objects pass here.
  for (const std::string& tag : found) EXPECT_TRUE(IsContractTag(tag)) << tag;

  // Not placed by the scene: the default, the game's own mark on a carcass, the kinds of
  // object this world has none of yet, and the model preview panel's mark on what it shows.
  const std::string_view notPlaced[] = {tags::kUntagged,      tags::kEatEnemy,
                                        tags::kFamily,        tags::kSurpriseObject,
                                        tags::kSpecialEffect, tags::kPreviewModel};
  for (std::string_view tag : tags::kAll) {
    // Second direction: a tag left out of notPlaced must be on at least one object. When the scene
    // starts placing one of the exempt tags, take it off that list so that its loss is noticed.
    if (std::find(std::begin(notPlaced), std::end(notPlaced), tag) != std::end(notPlaced)) {
      continue;
    }
    EXPECT_TRUE(found.contains(tag)) << "no object in the game scene is tagged " << tag;
  }
}

TEST_F(SceneContractTest, EveryTagIsListedOnce) {
  std::set<std::string_view> seen;
  // insert returns false in second when the value is already there, so the repeat is what fails
  // and is the one printed.
  for (std::string_view tag : tags::kAll) EXPECT_TRUE(seen.insert(tag).second) << tag;
}

TEST(SceneContractLayersTest, EveryGameLayerIsNamedInTheEngineTableAndKeepsItsNumber) {
  // Fills the engine's layer table, which the lookups by name and number below read.
  world::RegisterLayers();
  std::set<int> numbers;
  std::set<std::string_view> names;
  for (const game::layers::Named& named : game::layers::kGameLayers) {
    SCOPED_TRACE(named.name);
    EXPECT_GE(named.layer, 8);  // 0..7 are the engine's
    // With the check above this leaves 8 to 31 for the game, the numbers that still have a bit in
    // a 32-bit mask.
    EXPECT_LT(named.layer, 32);
    EXPECT_TRUE(numbers.insert(named.layer).second);
    EXPECT_TRUE(names.insert(named.name).second);
    // Both directions are checked, because a number could give the right name while that name
    // leads back to another number.
    EXPECT_EQ(engine::LayerMask::LayerToName(named.layer), named.name);
    EXPECT_EQ(engine::LayerMask::NameToLayer(named.name), named.layer);
  }
  EXPECT_EQ(engine::LayerMask::NameToLayer(game::layers::names::kWater), game::layers::kWater);
}

TEST_F(SceneContractTest, EverySceneAndTemplateTheGameNamesIsRegistered) {
  // The splash scene is registered but not loaded; this test asks only whether its name is known.
  world::RegisterSplashScene(harness.runtime().scenes());
  LoadGameScene();
  EXPECT_TRUE(harness.runtime().scenes().Has(game::scenes::kSplashScene));
  EXPECT_TRUE(harness.runtime().scenes().Has(game::scenes::kGamePlayScene));

  namespace templates = game::templates;
  const std::string_view paths[] = {
      templates::kPlayer,  templates::kRabbit,
      templates::kFawn,    templates::kWolf,
      templates::kBear,    templates::kFish,
      templates::kStag,    templates::kCougar,
      templates::kGoat,    templates::kBuffalo,
      templates::kEagle,   templates::kFireball,
      templates::kIceball, templates::kElectricityPropeller,
  };
  for (std::string_view path : paths) EXPECT_TRUE(engine::Templates::Has(path)) << path;
}

bool HasState(const engine::AnimatorController& c, std::string_view name) {
  return std::any_of(c.states.begin(), c.states.end(),
                     [&](const engine::AnimatorState& s) { return s.name == name; });
}

// Name and type must both match: a bool parameter with the right name does not satisfy a check for
// a trigger.
bool HasParameter(const engine::AnimatorController& c, std::string_view name,
                  engine::AnimatorParameterType type) {
  return std::any_of(
      c.parameters.begin(), c.parameters.end(),
      [&](const engine::AnimatorParameter& p) { return p.name == name && p.type == type; });
}

// The game fires a trigger expecting the state of the same name to follow; a name the
// controller lacks is a silent no-op.
TEST(SceneContractAnimatorTest, TheControllersHaveEveryNameTheGameDrives) {
  using Type = engine::AnimatorParameterType;
  // What the game expects of one controller. A name in triggers needs both a trigger parameter and
  // a state; a name in values needs only a parameter of the given type.
  struct Case {
    const char* controller;
    engine::AnimatorController c;
    std::vector<const char*> triggers;
    std::vector<std::pair<const char*, Type>> values;
  };
  const Case cases[] = {
      {"cat",
       world::BigCatAnimatorController(),
       {anim::kIdle, anim::kJump, anim::kAttack, anim::kAttack2, anim::kEat, anim::kDead},
       {{anim::kSpeedX, Type::kFloat},
        {anim::kSpeedY, Type::kFloat},
        {anim::kIsInWater, Type::kBool},
        {anim::kIsDead, Type::kBool}}},
      {"creature",
       world::CreatureAnimatorController(),
       {anim::kIdle, anim::kRun, anim::kSwim, anim::kAttack, anim::kDead},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    for (const char* trigger : c.triggers) {
      EXPECT_TRUE(HasParameter(c.c, trigger, Type::kTrigger)) << trigger;
      EXPECT_TRUE(HasState(c.c, trigger)) << trigger;
    }
    for (const auto& [name, type] : c.values) EXPECT_TRUE(HasParameter(c.c, name, type)) << name;
    // Every trigger leads to its own state.
    for (const engine::AnimatorParameter& p : c.c.parameters) {
      // The list above covers the names the game fires. This pass also catches a trigger that the
      // controller declares but the list does not mention.
      if (p.type == Type::kTrigger) {
        EXPECT_TRUE(HasState(c.c, p.name)) << p.name;
      }
    }
  }
}

TEST(SceneContractAnimatorTest, TheCatsClipsCallOnlyEventsItsModelHandlesAndEachOfThem) {
  const std::string_view handled[] = {anim::events::kThrow, anim::events::kAttackComplete,
                                      anim::events::kJumpComplete, anim::events::kEatComplete,
                                      anim::events::kHowlComplete};
  const engine::AnimatorController c = world::BigCatAnimatorController();
  // Holds views and not copies of the names, which works because the controller c outlives the
  // set.
  std::set<std::string_view> called;
  for (const engine::AnimationEvent& e : c.events) {
    EXPECT_TRUE(HasState(c, e.state)) << e.state;
    EXPECT_NE(std::find(std::begin(handled), std::end(handled), e.functionName), std::end(handled))
        << e.functionName;
    called.insert(e.functionName);
  }
  // The loop above rejects events the model does not handle; this one rejects a handled event that
  // no clip calls, such as an attack whose completion would never be reported.
  for (std::string_view name : handled) EXPECT_TRUE(called.contains(name)) << name;
}

}  // namespace
