// The shared UI builders: where a widget lands on a screen of the reference size, what it draws
// and whether it takes pointers, and a click wired to a component that may go.

#include "world/ui/ui_builders.h"

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "tests/support/harness.h"

namespace {

using engine::Vector2;

// Shared stage for the builder tests. The harness member is constructed before SetUp runs, so the
// canvas is created with the harness in place, and root is the parent that the tests hand to the
// builders.
class UiBuildersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Canvas units are pixels on a screen of the reference size.
    engine::Canvas::SetScreenSize({1920.f, 1080.f});
    root = &engine::CreateCanvas("Canvas").transform();
  }

  engine::Rect RectOf(engine::GameObject& object) {
    // The rectangle is read through the transform at the moment of the call, so a test can resize
    // a parent and ask again.
    return engine::RectTransform::Of(object)->WorldRect();
  }

  testing_support::Harness harness;
  engine::Transform* root = nullptr;
};

TEST_F(UiBuildersTest, EachAnchorPinsTheWidgetToItsPointOfTheScreen) {
  struct Case {
    Vector2 anchor;
    Vector2 centre;  // on the screen, for an offset of (40, -30)
  };
  // The expected centre is the anchor's point plus the offset, with y growing upwards: the centre
  // anchor gives (960 + 40, 540 - 30) = (1000, 510), the top right one (1920 + 40, 1080 - 30) =
  // (1960, 1050). The offset places the widget's middle, not its nearest corner, so some centres
  // lie off the screen.
  const Case cases[] = {
      {world::kAnchorCentre, {1000.f, 510.f}},   {world::kAnchorTop, {1000.f, 1050.f}},
      {world::kAnchorTopLeft, {40.f, 1050.f}},   {world::kAnchorTopRight, {1960.f, 1050.f}},
      {world::kAnchorBottomLeft, {40.f, -30.f}}, {world::kAnchorBottomRight, {1960.f, -30.f}}};
  for (const Case& c : cases) {
    // The same expectations run for six anchors, so a failure has to name the one it came from.
    SCOPED_TRACE(testing::Message() << c.anchor.x << ", " << c.anchor.y);
    engine::GameObject& panel =
        world::Panel("panel", *root, {200.f, 100.f}, {40.f, -30.f}, c.anchor);
    const engine::Rect rect = RectOf(panel);
    EXPECT_NEAR(rect.center().x, c.centre.x, 1e-3f);
    EXPECT_NEAR(rect.center().y, c.centre.y, 1e-3f);
    // An anchor is a point and must not stretch the widget, so the size stays as given.
    EXPECT_NEAR(rect.width, 200.f, 1e-3f);
    EXPECT_NEAR(rect.height, 100.f, 1e-3f);
  }
}

TEST_F(UiBuildersTest, ALayerCoversItsParentAndFollowsItsSize) {
  engine::GameObject& box = world::Panel("box", *root, {600.f, 400.f}, {100.f, 50.f});
  engine::GameObject& layer = world::Layer("layer", box.transform());
  EXPECT_EQ(RectOf(layer).center(), RectOf(box).center());
  EXPECT_EQ(RectOf(layer).size(), Vector2(600.f, 400.f));
  // The box shrinks after the layer was built and no frame is stepped in between, so the layer
  // must take its size from the parent, not from a copy made at creation.
  engine::RectTransform::Of(box)->SetSizeDelta({300.f, 100.f});
  EXPECT_EQ(RectOf(layer).size(), Vector2(300.f, 100.f));
}

TEST_F(UiBuildersTest, LabelsAndBarsLetPointersThroughAndControlsTakeThem) {
  engine::Text& label =
      world::Label("label", *root, {0.f, 100.f}, {300.f, 60.f}, 42, "Hello", world::kAnchorTop);
  EXPECT_EQ(label.text, "Hello");
  EXPECT_EQ(label.fontSize, 42);
  EXPECT_EQ(label.alignment, engine::TextAnchor::kMiddleCenter);
  EXPECT_FALSE(label.raycastTarget);

  const engine::Color green{0.3f, 0.85f, 0.3f, 1.f};
  engine::Image& bar = world::Bar("staminaBar", *root, {}, {360.f, 32.f}, green);
  EXPECT_EQ(bar.type, engine::Image::Type::kFilled);
  EXPECT_EQ(bar.sprite, "staminaBar");  // the meter's track and icon
  EXPECT_EQ(bar.color, green);
  EXPECT_FALSE(bar.raycastTarget);

  engine::Button& button = world::MakeButton("okButton", *root, {}, {260.f, 90.f});
  engine::Toggle& toggle = world::MakeToggle("onToggle", *root, {0.f, -200.f}, {220.f, 80.f});
  // The image is looked for on the control's own object, and its sprite must carry the object's
  // name.
  for (engine::GameObject* control : {&button.gameObject(), &toggle.gameObject()}) {
    const engine::Image* image = control->GetComponent<engine::Image>();
    // Asserted, not expected, because the next lines dereference the pointer.
    ASSERT_NE(image, nullptr) << control->name;
    EXPECT_EQ(image->sprite, control->name);
    EXPECT_TRUE(image->raycastTarget) << control->name;
  }
}

// A component whose method leaves a visible trace, so that a test can tell how many clicks reached
// it.
class Counter : public engine::Behaviour {
 public:
  void Count() { ++count; }
  int count = 0;
};

TEST_F(UiBuildersTest, AClickCallsItsTargetOnlyWhileTheTargetLives) {
  engine::Button& button = world::MakeButton("countButton", *root, {}, {260.f, 90.f});
  engine::GameObject& holder = harness.scene().CreateObject("Counter");
  Counter& counter = holder.AddComponent<Counter>();
  world::OnClickCall(button, counter, &Counter::Count);
  // A second target on the same button shows that the clicks still come.
  Counter& witness = harness.scene().CreateObject("Witness").AddComponent<Counter>();
  world::OnClickCall(button, witness, &Counter::Count);
  harness.Step();

  EXPECT_TRUE(harness.PressWidget("countButton"));
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(witness.count, 1);

  // The sanitizer build catches a call on the destroyed target.
  harness.scene().DestroyImmediate(holder);
  // The button outlives the target, so the press still succeeds. The counter reference dangles
  // from here on and must not be read; the witness going from 1 to 2 is the evidence.
  EXPECT_TRUE(harness.PressWidget("countButton"));
  EXPECT_EQ(witness.count, 2);
}

}  // namespace
