/*
 * Exercises toggles, sliders, input fields, canvas groups and text on a simulated screen, partly
 * by direct calls and partly through the harness, which finds widgets by name and acts on them as
 * a player would. The toggle, slider and input fixtures append events to vectors, and tests
 * compare whole sequences, so an extra, missing or misplaced event fails. Setters that notify and
 * silent ones change the same state and differ only in the event. Destruction and pointer input
 * take effect when the harness steps, so those tests step before they look.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Vector2;

// [SECTION] Toggles

class ToggleTest : public ui_test::UiFixture {
 protected:
  // Records each change as the name plus a sign, such as "A-" when A goes off. The lambda copies
  // the name because it outlives the argument, which is often a temporary.
  engine::Toggle& MakeToggle(const std::string& name, float x) {
    auto& t = Box(name, {x, 500}, {100, 100}).AddComponent<engine::Toggle>();
    t.onValueChanged.Add([this, name](bool on) { events.push_back(name + (on ? "+" : "-")); });
    return t;
  }
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(ToggleTest, RaisesOnlyOnRealChangeFromClicksAndCode) {
  auto& t = MakeToggle("Sound", 300);
  t.SetIsOn(false);  // already off
  EXPECT_TRUE(events.empty());
  t.SetIsOn(true);
  t.SetIsOn(true);
  EXPECT_EQ(events, (Events{"Sound+"}));
  // The silent change still counts as state: the toggle is off now, so the first press below turns
  // it on and the second turns it off.
  t.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t.isOn());
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(h.PressWidget("Sound"));
  EXPECT_TRUE(h.PressWidget("Sound"));
  EXPECT_EQ(events, (Events{"Sound+", "Sound+", "Sound-"}));
  // SetToggle takes the wanted state, not a click, so it succeeds at once when the toggle is
  // already there.
  EXPECT_TRUE(h.SetToggle("Sound", false));  // already off: no click, no event
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(ToggleTest, CheckmarkFollowsTheState) {
  auto& t = MakeToggle("Music", 300);
  auto& mark = engine::CreateUiObject("Check", t.transform()).AddComponent<engine::Image>();
  // The toggle shows and hides this graphic with its state; without it there is nothing to follow.
  t.graphic = &mark;
  t.SetIsOn(true);
  EXPECT_TRUE(h.IsWidgetVisible("Check"));
  t.SetIsOn(false);
  EXPECT_FALSE(h.IsWidgetVisible("Check"));
}

TEST_F(ToggleTest, GroupKeepsOneOn) {
  auto& group = canvasObject->AddComponent<engine::ToggleGroup>();
  auto& a = MakeToggle("A", 300);
  auto& b = MakeToggle("B", 600);
  auto& c = MakeToggle("C", 900);
  for (auto* t : {&a, &b, &c}) t->SetGroup(&group);
  a.SetIsOn(true);
  // Drops the "A+" of the setup, so that the lists below hold just what the group causes.
  events.clear();

  EXPECT_TRUE(h.SetToggle("B", true));
  // One click raises two events, and the member that goes off reports before the one that comes
  // on.
  EXPECT_EQ(events, (Events{"A-", "B+"}));
  // Clicking the one that is on does nothing without allowSwitchOff.
  EXPECT_FALSE(h.SetToggle("B", false));
  EXPECT_TRUE(b.isOn());
  EXPECT_EQ(events.size(), 2u);

  // From code the same rule of one-on holds.
  c.SetIsOn(true);
  EXPECT_EQ(events, (Events{"A-", "B+", "B-", "C+"}));
  EXPECT_EQ(group.ActiveToggles(), (std::vector<engine::Toggle*>{&c}));

  // Lifts the rule that one stays on, so the same kind of click that was refused for B now leaves
  // the group with none on.
  group.allowSwitchOff = true;
  EXPECT_TRUE(h.SetToggle("C", false));
  EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(ToggleTest, SilentChangeInGroupTurnsOthersOffSilently) {
  auto& group = canvasObject->AddComponent<engine::ToggleGroup>();
  auto& a = MakeToggle("A", 300);
  auto& b = MakeToggle("B", 600);
  a.SetGroup(&group);
  b.SetGroup(&group);
  a.SetIsOnWithoutNotify(true);
  // The group rule applies to silent changes too. A loses its state because of B, and its own
  // event has to be suppressed as well.
  b.SetIsOnWithoutNotify(true);
  EXPECT_FALSE(a.isOn());
  EXPECT_TRUE(events.empty());
}

TEST_F(ToggleTest, DestroyedMemberLeavesTheGroup) {
  auto& group = canvasObject->AddComponent<engine::ToggleGroup>();
  auto& a = MakeToggle("A", 300);
  auto& b = MakeToggle("B", 600);
  a.SetGroup(&group);
  b.SetGroup(&group);
  h.scene().Destroy(a.gameObject());
  // The destroyed toggle leaves the group during this step. The group hands out plain pointers, so
  // a member left behind would be used when B comes on.
  h.Step();
  EXPECT_EQ(group.toggles(), (std::vector<engine::Toggle*>{&b}));
  b.SetIsOn(true);
  EXPECT_EQ(events, (Events{"B+"}));
}

// [SECTION] Slider

class SliderTest : public ui_test::UiFixture {
 protected:
  // The bar is 1000 wide around x = 960, so it runs from 460 to 1460. The pointer and handle
  // positions in the tests below are computed from that left edge.
  SliderTest() : slider(Box("Volume", {960, 540}, {1000, 40}).AddComponent<engine::Slider>()) {
    slider.onValueChanged.Add([this](float v) { changes.push_back(v); });
  }
  engine::Slider& slider;
  std::vector<float> changes;
};

TEST_F(SliderTest, ValueIsClampedAndRounded) {
  struct Case {
    float min, max;
    bool whole;
    float set, expected;
  };
  // The rows share one slider, so each starts from the range of the row before. In this order the
  // minimum never passes the current maximum; the last row goes from [-5, 5] over [2, 5] to [2,
  // 2], where one value is left.
  const Case cases[] = {
      {0, 10, false, 5.5f, 5.5f}, {0, 10, false, -1, 0},  {0, 10, false, 11, 10},
      {0, 10, true, 3.6f, 4},     {0, 10, true, 3.4f, 3}, {-5, 5, true, -7.2f, -5},
      {2, 2, false, 9, 2},
  };
  for (const Case& c : cases) {
    slider.SetMinValue(c.min);
    slider.SetMaxValue(c.max);
    slider.SetWholeNumbers(c.whole);
    slider.SetValue(c.set);
    EXPECT_FLOAT_EQ(slider.value(), c.expected)
        << "[" << c.min << ", " << c.max << "] whole=" << c.whole << " set " << c.set;
  }
}

TEST_F(SliderTest, RaisesOnlyOnChange) {
  slider.SetMaxValue(10);
  slider.SetValue(10);
  slider.SetValue(12);  // clamps to the same value
  slider.SetValue(10);
  EXPECT_EQ(changes, (std::vector<float>{10}));
  // The value 10 no longer fits and becomes 4. This is a real change, so it raises an event
  // although SetValue was not called.
  slider.SetMaxValue(4);  // narrowing the range moves the value
  EXPECT_EQ(changes, (std::vector<float>{10, 4}));
  // Changes the value to 1 without an event; in the range 0 to 4 that is a normalized 0.25.
  slider.SetValueWithoutNotify(1);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.25f);
  // Swallows log output while NaN is set; the empty sink afterwards takes the lambda out again.
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  slider.SetValue(std::numeric_limits<float>::quiet_NaN());
  engine::Log::SetSink({});
  // NaN compares false with both limits and could slip through a clamp, so it has to be refused
  // and the old value kept.
  EXPECT_FLOAT_EQ(slider.value(), 1);
}

TEST_F(SliderTest, DraggingAlongTheBarSetsTheValue) {
  slider.SetMaxValue(100);
  slider.SetWholeNumbers(true);
  auto& input = h.runtime().input();
  // 250 of 1000 units along a range of 0 to 100 gives 25.
  input.SetPointer(1, {460 + 250, 540}, true);  // a quarter along
  h.Step();
  EXPECT_FLOAT_EQ(slider.value(), 25);
  // The drag belongs to the pointer that pressed the bar and not to what lies under it, so the
  // value goes on following and clamps at the end.
  input.SetPointer(1, {2000, 900}, true);  // past the end, off the bar: still dragging
  h.Step();
  EXPECT_FLOAT_EQ(slider.value(), 100);
  input.SetPointer(1, {2000, 900}, false);
  h.Step();
  // Letting go adds no entry, since the value does not change then.
  EXPECT_EQ(changes, (std::vector<float>{25, 100}));
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
  auto& fill = engine::CreateUiObject("Fill", slider.transform());
  auto& handle = engine::CreateUiObject("Handle", slider.transform(), {20, 40});
  slider.fillRect = engine::RectTransform::Of(fill);
  // With no size of its own, the fill gets its width from its anchors alone: 0.3 of 1000 is 300.
  slider.fillRect->SetSizeDelta({0, 0});
  slider.handleRect = engine::RectTransform::Of(handle);
  slider.SetValue(0.3f);
  EXPECT_NEAR(slider.fillRect->WorldRect().width, 300, 1e-3f);
  EXPECT_NEAR(slider.handleRect->WorldRect().center().x, 460 + 300, 1e-3f);
}

TEST_F(SliderTest, HarnessRefusesACoveredSlider) {
  EXPECT_TRUE(h.SetSlider("Volume", 0.75f));
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
  // The harness acts only where a player could, so it reports failure and leaves the value as it
  // was.
  slider.interactable = false;
  EXPECT_FALSE(h.SetSlider("Volume", 0.1f));
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
}

// [SECTION] Input field

class InputFieldTest : public ui_test::UiFixture {
 protected:
  // Changes and finished edits go to separate lists, because typing must fill the first without
  // touching the second.
  InputFieldTest() : field(Box("Name", {960, 540}, {600, 80}).AddComponent<engine::InputField>()) {
    field.onValueChanged.Add([this](const std::string& s) { changes.push_back(s); });
    field.onEndEdit.Add([this](const std::string& s) { ends.push_back(s); });
  }
  engine::InputField& field;
  std::vector<std::string> changes;
  std::vector<std::string> ends;
};

using Strings = std::vector<std::string>;

TEST_F(InputFieldTest, TypingRaisesValueChangedAndReturnEndsTheEdit) {
  auto& label = engine::CreateUiObject("NameText", field.transform()).AddComponent<engine::Text>();
  field.textComponent = &label;
  EXPECT_TRUE(h.TypeText("Name", "Leo"));
  // The field keeps its focus between the two calls, so the text is appended. Each call raises one
  // event with the whole text, not one per character.
  EXPECT_TRUE(h.TypeText("Name", "na"));
  EXPECT_EQ(changes, (Strings{"Leo", "Leona"}));
  EXPECT_EQ(label.text, "Leona");
  EXPECT_TRUE(ends.empty());
  h.EndEdit("Name");
  EXPECT_EQ(ends, (Strings{"Leona"}));
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(h.ReadText("Name"), "Leona");
}

TEST_F(InputFieldTest, BackspaceAndCharacterLimitCountCharactersNotBytes) {
  // The é takes two bytes, so the four characters that fit are five bytes long. A limit counted in
  // bytes would have stopped one letter earlier.
  field.SetCharacterLimit(4);
  ASSERT_TRUE(h.TypeText("Name", "h\xC3\xA9llo!"));  // "héllo!"
  EXPECT_EQ(field.text(), "h\xC3\xA9ll");
  h.PressKey(engine::KeyCode::kBackspace);
  h.PressKey(engine::KeyCode::kBackspace);
  EXPECT_EQ(field.text(), "h\xC3\xA9");
  // Removes both bytes of the é at once; taking only one would leave invalid UTF-8 behind.
  h.PressKey(engine::KeyCode::kBackspace);
  EXPECT_EQ(field.text(), "h");
  EXPECT_EQ(changes, (Strings{"h\xC3\xA9ll", "h\xC3\xA9l", "h\xC3\xA9", "h"}));
}

TEST_F(InputFieldTest, PressElsewhereEndsTheEditOnce) {
  MakeButton("Ok", {200, 200});
  ASSERT_TRUE(h.TypeText("Name", "x"));
  EXPECT_TRUE(h.PressWidget("Ok"));
  EXPECT_EQ(ends, (Strings{"x"}));
  // Further frames without focus must not report the end of the same edit again.
  h.Step(3);
  EXPECT_EQ(ends.size(), 1u);
  // Typing while not focused goes nowhere.
  h.runtime().input().AddInputString("zzz");
  h.Step();
  EXPECT_EQ(field.text(), "x");
}

TEST_F(InputFieldTest, SetTextFromCodeRaisesOnlyValueChanged) {
  // Three ways to leave the events alone are mixed here: the repeated text is no change, the
  // silent setter does not report, and no call from code ends an edit.
  field.SetText("abc");
  field.SetText("abc");
  field.SetTextWithoutNotify("quiet");
  EXPECT_EQ(changes, (Strings{"abc"}));
  EXPECT_TRUE(ends.empty());
  // Comes after the events were compared, so the test leaves open whether cutting "quiet" to "qu"
  // reports a change.
  field.SetCharacterLimit(2);  // cuts the current text
  EXPECT_EQ(field.text(), "qu");
}

TEST_F(InputFieldTest, HidingEndsTheEditButDestroyingDropsIt) {
  ASSERT_TRUE(h.TypeText("Name", "a"));
  // Hiding ends the edit within the call itself; no step is needed before the event is there.
  field.gameObject().SetActive(false);
  EXPECT_EQ(ends, (Strings{"a"}));
  field.gameObject().SetActive(true);
  ASSERT_TRUE(h.TypeText("Name", "b"));
  h.scene().Destroy(field.gameObject());
  // Destruction drops the running edit "b" without an event. The focus has to be cleared as well,
  // or the UI system would keep a pointer to a field that is gone.
  h.Step();
  EXPECT_EQ(ends, (Strings{"a"}));
  EXPECT_EQ(engine::UiSystem::Get().focusedField(), nullptr);
}

TEST_F(InputFieldTest, NonInteractableFieldCannotBeFocused) {
  field.interactable = false;
  EXPECT_FALSE(h.TypeText("Name", "x"));
  EXPECT_EQ(field.text(), "");
}

// [SECTION] Canvas groups and visibility

using WidgetVisibilityTest = ui_test::UiFixture;

TEST_F(WidgetVisibilityTest, GroupAlphaMultipliesDownTheTree) {
  auto& outer = Box("Outer", {960, 540}, {800, 800});
  auto& outerGroup = outer.AddComponent<engine::CanvasGroup>();
  auto& inner = Box("Inner", {0, 0}, {400, 400}, &outer.transform());
  auto& innerGroup = inner.AddComponent<engine::CanvasGroup>();
  auto& icon = Box("Icon", {0, 0}, {50, 50}, &inner.transform());
  icon.GetComponent<engine::Image>()->color.a = 0.5f;
  outerGroup.SetAlpha(0.5f);
  innerGroup.SetAlpha(0.8f);
  // An image's own alpha is multiplied by each group above it: 0.5 * 0.8 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(h.ReadAlpha("Icon"), 0.5f * 0.8f * 0.5f);
  EXPECT_FLOAT_EQ(h.ReadAlpha("Inner"), 0.8f * 0.5f);  // its own Image (alpha 1) too
  // Cuts the chain at the inner group, so the outer 0.5 drops out and 0.8 * 0.5 = 0.4 remains.
  innerGroup.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(h.ReadAlpha("Icon"), 0.8f * 0.5f);
  innerGroup.ignoreParentGroups = false;
  // A disabled group counts as a factor of 1, while the outer one applies again: 0.5 * 0.5 = 0.25.
  innerGroup.SetEnabled(false);
  EXPECT_FLOAT_EQ(h.ReadAlpha("Icon"), 0.5f * 0.5f);
  outerGroup.SetAlpha(7.f);  // clamped
  EXPECT_FLOAT_EQ(outerGroup.alpha(), 1.f);
  // The draw list carries the same alpha the harness reads.
  float drawn = -1.f;
  // The starting -1 cannot be a drawn alpha, so a missing Icon fails too. The outer group is now 1
  // and the inner one disabled, which leaves the image's own 0.5.
  for (const auto& item : engine::UiSystem::Get().BuildDrawList()) {
    if (item.graphic->gameObject().name == "Icon") drawn = item.color.a;
  }
  EXPECT_FLOAT_EQ(drawn, 0.5f);
}

TEST_F(WidgetVisibilityTest, VisibleNeedsActiveEnabledAndAlpha) {
  auto& panel = Box("Panel", {960, 540}, {800, 800});
  auto& group = panel.AddComponent<engine::CanvasGroup>();
  auto& label = engine::CreateUiObject("Label", panel.transform()).AddComponent<engine::Text>();
  EXPECT_TRUE(h.IsWidgetVisible("Label"));
  group.SetAlpha(0.f);
  EXPECT_FALSE(h.IsWidgetVisible("Label"));
  EXPECT_FALSE(h.IsWidgetVisible("Panel"));
  // Each cause of hiding is undone before the next is tried, so every check depends on one cause
  // alone.
  group.SetAlpha(1.f);
  label.SetEnabled(false);
  EXPECT_FALSE(h.IsWidgetVisible("Label"));
  label.SetEnabled(true);
  panel.SetActive(false);
  EXPECT_FALSE(h.IsWidgetVisible("Label"));
  panel.SetActive(true);
  label.color = engine::Color::clear;
  EXPECT_FALSE(h.IsWidgetVisible("Label"));
  EXPECT_FALSE(h.IsWidgetVisible("NoSuchThing"));  // not a failure: simply not shown
}

TEST_F(WidgetVisibilityTest, RichTextTagsAreStrippedOnlyWhenOn) {
  auto& t = engine::CreateUiObject("T", root()).AddComponent<engine::Text>();
  // Holds three known tags and an unknown one. The unknown <q> is ordinary text and stays, as does
  // the line break.
  t.text = "<b>Big</b> <color=#ff0000>cat</color>\n<size=40>x</size> <q>";
  EXPECT_EQ(t.PlainText(), t.text);
  t.richText = true;
  EXPECT_EQ(t.PlainText(), "Big cat\nx <q>");
}

TEST_F(WidgetVisibilityTest, EscapedTextShowsExactlyAsGivenInARichLabel) {
  auto& t = engine::CreateUiObject("T", root()).AddComponent<engine::Text>();
  t.richText = true;
  for (const char* given : {"<b>bold</b>", "<color=#ff0000>red</color>", "<lt>", "a < b <", ""}) {
    // The outer tag is real and must vanish, which shows that stripping took place while the
    // escaped text inside came through unchanged.
    t.text = "<b>" + engine::EscapeRichText(given) + "</b>";
    EXPECT_EQ(t.PlainText(), given);
  }
}

TEST_F(WidgetVisibilityTest, FillAmountIsClamped) {
  auto& image = *Box("Bar", {960, 540}, {100, 10}).GetComponent<engine::Image>();
  image.type = engine::Image::Type::kFilled;
  // Values outside 0 to 1 go to the nearer end, and NaN, which has none, becomes 0.
  for (auto [set, expected] : {std::pair{0.25f, 0.25f},
                               {-1.f, 0.f},
                               {3.f, 1.f},
                               {std::numeric_limits<float>::quiet_NaN(), 0.f}}) {
    image.SetFillAmount(set);
    EXPECT_FLOAT_EQ(h.ReadFill("Bar"), expected) << set;
  }
}

}  // namespace
