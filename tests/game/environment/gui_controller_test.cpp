/*
 * Presses the preview panel's buttons and checks which model is on show afterwards. Two models are
 * registered as templates and listed in the panel, which finds them by name when a button is
 * pressed. The models on show are found by their tag, so a model left behind by an earlier press
 * would appear in the result as well.
 */
#include "game/environment/gui_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "game/core/scene_contract.h"
#include "game/environment/rotate.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace game_test {
namespace {

/// The models on show: their names.
std::vector<std::string> Shown(engine::Scene& scene) {
  std::vector<std::string> names;
  for (engine::GameObject* o : scene.FindGameObjectsWithTag(game::tags::kPreviewModel)) {
    names.push_back(o->name);
  }
  return names;
}

// Each button shows its model alone, spinning at the origin; a button past the list only
// takes the old one away, and says so.
TEST(GUIControllerTest, EachButtonShowsItsModelAloneAndSpinning) {
  testing_support::Harness harness;
  engine::Scene& scene = harness.scene();
  for (const char* name : {"Wolf", "Bear"}) {
    engine::Templates::Register(
        std::string("Preview/") + name, [name](engine::Scene& s) -> engine::GameObject& {
          engine::GameObject& o = s.CreateObject(name);
          o.transform().SetPosition({5.f, 5.f, 5.f});  // put at the origin all the same
          return o;
        });
  }
  auto& panel = scene.CreateObject("GUIController").AddComponent<game::GUIController>();
  panel.ListaPrefInst = {{"Preview/Wolf"}, {"Preview/Bear"}};
  harness.Step();
  // All the buttons exist, numbered from 1, although only two models are listed.
  for (int n = 1; n <= game::GUIController::kButtons; ++n) {
    EXPECT_NE(engine::GameObject::Find("Modello " + std::to_string(n)), nullptr) << n;
  }

  // Button n shows entry n - 1, so button 2 gives the bear. The step after each press lets the
  // change take effect before the scene is searched.
  ASSERT_TRUE(harness.PressWidget("Modello 2"));
  harness.Step();
  EXPECT_EQ(Shown(scene), std::vector<std::string>{"Bear"});
  engine::GameObject* bear = engine::GameObject::Find("Bear");
  ASSERT_NE(bear, nullptr);
  EXPECT_EQ(bear->transform().position(), engine::Vector3::zero);
  EXPECT_NE(bear->GetComponent<game::Rotate>(), nullptr);

  ASSERT_TRUE(harness.PressWidget("Modello 1"));
  harness.Step();
  EXPECT_EQ(Shown(scene), std::vector<std::string>{"Wolf"});
  EXPECT_EQ(panel.ListTemplate.size(), 1u) << "the bear was found and taken away";

  // The capture starts only now, so a problem it holds comes from button 7, which lies past the
  // two entries.
  engine::test::LogCapture log;
  ASSERT_TRUE(harness.PressWidget("Modello 7"));
  harness.Step();
  EXPECT_TRUE(Shown(scene).empty());
  EXPECT_NE(log.Problems(), "");
}

}  // namespace
}  // namespace game_test
