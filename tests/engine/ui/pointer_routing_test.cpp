/*
 * Checks which button a pointer reaches and which events it then raises. Tests build overlapping
 * widgets, press them by name through the harness or feed raw pointer states to the input, and
 * compare a shared log of events. The harness aims at the named widget's centre and reports
 * whether that widget took the press, so a false result with a filled log means that another one
 * did. Raw pointer changes are routed only when a frame is stepped.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Vector2;

class PointerRoutingTest : public ui_test::UiFixture {
 protected:
  // Records "<name>:<event>" for each button event.
  void Track(engine::Button& b, const std::string& name) {
    // The name is captured by copy because the handlers run long after Track has returned.
    b.onPress.Add([this, name] { log.push_back(name + ":press"); });
    b.onRelease.Add([this, name] { log.push_back(name + ":release"); });
    b.onClick.Add([this, name] { log.push_back(name + ":click"); });
  }
  engine::Input& input() { return h.runtime().input(); }

  // One log for all tracked buttons, so it also shows the order of events between them.
  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(PointerRoutingTest, LaterSiblingCoversEarlierOne) {
  Track(MakeButton("Under", {500, 500}), "Under");
  Track(MakeButton("Over", {550, 500}), "Over");
  EXPECT_FALSE(h.PressWidget("Under"));  // its centre lies under Over
  EXPECT_EQ(log, (Log{"Over:press", "Over:release", "Over:click"}));
  log.clear();
  // Bring Under to the front: now it takes the same point.
  h.FindWidgetObject("Under")->transform().SetAsLastSibling();
  EXPECT_TRUE(h.PressWidget("Under"));
  EXPECT_EQ(log, (Log{"Under:press", "Under:release", "Under:click"}));
}

// The child's centre also lies within the parent, but the press stops at the topmost button and
// the parent hears nothing.
TEST_F(PointerRoutingTest, ChildDrawnOverParentTakesThePress) {
  auto& parent = MakeButton("Parent", {500, 500}, {400, 400});
  Track(parent, "Parent");
  Track(MakeButton("Child", {0, 0}, {100, 100}, &parent.transform()), "Child");
  EXPECT_TRUE(h.PressWidget("Child"));
  EXPECT_EQ(log, (Log{"Child:press", "Child:release", "Child:click"}));
}

TEST_F(PointerRoutingTest, LabelInsideButtonPassesThePressToIt) {
  auto& button = MakeButton("Play", {500, 500});
  Track(button, "Play");
  // The text is drawn over the button and is what the pointer hits. Having no handler of its own,
  // it hands the press up to the button above it in the hierarchy, unlike the child button in the
  // previous test.
  auto& label = engine::CreateUiObject("PlayLabel", button.transform());
  label.AddComponent<engine::Text>().text = "Play";
  EXPECT_TRUE(h.PressWidget("PlayLabel"));
  EXPECT_EQ(log, (Log{"Play:press", "Play:release", "Play:click"}));
}

TEST_F(PointerRoutingTest, PlainImageOverAButtonBlocksIt) {
  Track(MakeButton("Button", {500, 500}), "Button");
  // Box makes an image with no button. Created last, it covers the button, and the press ends
  // there instead of falling through.
  Box("Curtain", {500, 500}, {800, 800});
  EXPECT_FALSE(h.PressWidget("Button"));
  EXPECT_TRUE(log.empty());
  // A curtain that is not a raycast target lets the press through.
  h.FindWidgetObject("Curtain")->GetComponent<engine::Image>()->raycastTarget = false;
  EXPECT_TRUE(h.PressWidget("Button"));
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(PointerRoutingTest, NonInteractableButtonSwallowsThePress) {
  Track(MakeButton("Under", {500, 500}), "Under");
  auto& over = MakeButton("Over", {500, 500});
  Track(over, "Over");
  over.interactable = false;
  EXPECT_FALSE(h.PressWidget("Over"));
  // Both buttons share the same centre, so this press lands on Over again and must not leak to the
  // one beneath.
  EXPECT_FALSE(h.PressWidget("Under"));
  EXPECT_TRUE(log.empty());
  // Interactable again: it works again.
  over.interactable = true;
  EXPECT_TRUE(h.PressWidget("Over"));
  EXPECT_EQ(log, (Log{"Over:press", "Over:release", "Over:click"}));
}

TEST_F(PointerRoutingTest, CanvasGroupGatesInteractionAndRaycasts) {
  Track(MakeButton("Under", {500, 500}), "Under");
  auto& panel = Box("Panel", {500, 500}, {600, 600});
  auto& group = panel.AddComponent<engine::CanvasGroup>();
  // Under, the panel and Inside now lie on top of each other around one point, so each setting of
  // the group decides which of them answers.
  Track(MakeButton("Inside", {0, 0}, {200, 100}, &panel.transform()), "Inside");

  group.interactable = false;  // the panel still blocks, but nothing in it reacts
  EXPECT_FALSE(h.PressWidget("Inside"));
  EXPECT_TRUE(log.empty());

  group.interactable = true;
  group.blocksRaycasts = false;  // the whole panel is see-through for pointers
  EXPECT_TRUE(h.PressWidget("Under"));
  EXPECT_EQ(log, (Log{"Under:press", "Under:release", "Under:click"}));

  log.clear();
  group.SetEnabled(false);  // a disabled group has no effect at all
  // blocksRaycasts is still false here, so this passes only if a disabled group's settings are
  // ignored.
  EXPECT_TRUE(h.PressWidget("Inside"));
  EXPECT_EQ(log.front(), "Inside:press");
}

TEST_F(PointerRoutingTest, HigherSortOrderCanvasWinsWhateverTheCreationOrder) {
  auto& top = engine::CreateCanvas("Top");
  top.GetComponent<engine::Canvas>()->sortOrder = 5;
  Track(MakeButton("TopButton", {500, 500}, {200, 100}, &top.transform()), "Top");
  // Created later on the default canvas (sort order 0), at the same screen spot.
  auto& low = MakeButton("LowButton", {-460, -40}, {200, 100}, &root());
  // With centre anchors on a 1920x1080 screen, the offset (-460, -40) is the point (500, 500).
  low.GetComponent<engine::RectTransform>()->SetAnchors({.5f, .5f}, {.5f, .5f});
  Track(low, "Low");
  auto* topRt = engine::RectTransform::Of(*h.FindWidgetObject("TopButton"));
  topRt->SetAnchoredPosition({-460, -40});
  // Guards the setup: only if the centres match does the result depend on the sort order alone.
  EXPECT_EQ(h.WidgetCenter("TopButton"), h.WidgetCenter("LowButton"));
  EXPECT_TRUE(h.PressWidget("TopButton"));
  EXPECT_EQ(log.front(), "Top:press");
  log.clear();
  // Now below the default canvas's 0, so the same press must go the other way; the order is read
  // at the time of the press, not fixed at creation.
  top.GetComponent<engine::Canvas>()->sortOrder = -1;
  EXPECT_FALSE(h.PressWidget("TopButton"));
  EXPECT_EQ(log.front(), "Low:press");
}

TEST_F(PointerRoutingTest, ClickNeedsReleaseOverThePressedButton) {
  Track(MakeButton("A", {500, 500}), "A");
  Track(MakeButton("B", {1200, 500}), "B");
  EXPECT_TRUE(h.HoldWidget("A"));
  EXPECT_EQ(log, (Log{"A:press"}));
  h.Step(5);  // holding raises nothing more
  EXPECT_EQ(log, (Log{"A:press"}));

  // Drag onto B and lift there: A gets the release, nobody a click, B nothing.
  input().SetPointer(input().pointers().front().fingerId, h.WidgetCenter("B"), true);
  h.Step();
  input().SetPointer(input().pointers().front().fingerId, h.WidgetCenter("B"), false);
  h.Step();
  EXPECT_EQ(log, (Log{"A:press", "A:release"}));

  // Wander off and come back before lifting: still a click.
  log.clear();
  ASSERT_TRUE(h.HoldWidget("A"));
  const int id = input().pointers().front().fingerId;
  input().SetPointer(id, {10, 10}, true);
  // The frame makes the router see the pointer away from A; without it, the move back would
  // overwrite this position unseen.
  h.Step();
  input().SetPointer(id, h.WidgetCenter("A"), true);
  h.Step();
  h.ReleaseWidget("A");
  EXPECT_EQ(log, (Log{"A:press", "A:release", "A:click"}));
}

TEST_F(PointerRoutingTest, TapWithinOneFrameIsAFullClick) {
  Track(MakeButton("A", {500, 500}), "A");
  input().SetPointer(3, h.WidgetCenter("A"), true);
  // No frame runs between down and up, so the input must keep both changes; holding only the
  // latest state would lose the tap.
  input().SetPointer(3, h.WidgetCenter("A"), false);
  h.Step();
  EXPECT_EQ(log, (Log{"A:press", "A:release", "A:click"}));
}

TEST_F(PointerRoutingTest, FingersAreRoutedIndependently) {
  Track(MakeButton("A", {500, 500}), "A");
  Track(MakeButton("B", {1200, 500}), "B");
  ASSERT_TRUE(h.HoldWidget("A"));
  // The finger on A stays down, so this press must come from a second pointer with its own pressed
  // button. A's click follows only when its own finger lifts.
  EXPECT_TRUE(h.PressWidget("B"));
  EXPECT_EQ(log, (Log{"A:press", "B:press", "B:release", "B:click"}));
  h.ReleaseWidget("A");
  EXPECT_EQ(log.back(), "A:click");
}

TEST_F(PointerRoutingTest, ButtonDestroyedInItsOwnClickHandler) {
  auto& button = MakeButton("Close", {500, 500});
  int clicks = 0;
  // The button goes away in the middle of raising its own event. The count is raised first because
  // the closure belongs to that event, and after the call the reference to the button must not be
  // used.
  button.onClick.Add([&] {
    ++clicks;
    h.scene().DestroyImmediate(button.gameObject());
  });
  button.onRelease.Add([] {});
  EXPECT_TRUE(h.PressWidget("Close"));
  EXPECT_EQ(clicks, 1);
  h.Step(2);
  // The false argument makes a missing name return null instead of failing the test.
  EXPECT_EQ(h.FindWidgetObject("Close", false), nullptr);
}

TEST_F(PointerRoutingTest, ButtonDestroyedWhilePressedGetsNoRelease) {
  auto& button = MakeButton("Doomed", {500, 500});
  Track(button, "Doomed");
  // Added after the tracking handler, so the press is logged first. Destroy, unlike
  // DestroyImmediate, lets the current event finish and removes the button by the end of the
  // frame.
  button.onPress.Add([&] { h.scene().Destroy(button.gameObject()); });
  EXPECT_FALSE(h.HoldWidget("Doomed"));  // gone by the end of the pressing frame
  const int id = input().pointers().front().fingerId;
  // Lifts at the spot where the button was; with the button gone there is neither a release nor a
  // click.
  input().SetPointer(id, {500, 500}, false);
  h.Step();
  EXPECT_EQ(log, (Log{"Doomed:press"}));
}

// Each condition is undone before the next one is set, so each must block the press by itself.
TEST_F(PointerRoutingTest, InactiveOrDisabledWidgetsTakeNothing) {
  auto& a = MakeButton("A", {500, 500});
  Track(a, "A");
  a.gameObject().SetActive(false);
  EXPECT_FALSE(h.PressWidget("A"));
  a.gameObject().SetActive(true);
  a.GetComponent<engine::Image>()->SetEnabled(false);  // nothing to hit
  EXPECT_FALSE(h.PressWidget("A"));
  a.GetComponent<engine::Image>()->SetEnabled(true);
  canvasObject->GetComponent<engine::Canvas>()->SetEnabled(false);
  EXPECT_FALSE(h.PressWidget("A"));
  EXPECT_TRUE(log.empty());
}

TEST_F(PointerRoutingTest, MissingWidgetNameFailsTheTest) {
  // Passes only if the harness records this very failure, so a mistyped widget name cannot go by
  // as a press that was simply not taken.
  EXPECT_NONFATAL_FAILURE(h.PressWidget("Nowhere"), "no UI object named \"Nowhere\"");
}

}  // namespace
