/*
 * Checks small scene props whose behaviour is a matter of timing: a fade, a sliding hint, a
 * pulsing scale, a spin and a delayed destruction. Each test builds one object in a fresh harness,
 * advances the clock in pieces and looks just before and just after the moment a change is due.
 * The times add up over a test, so altering one Advance shifts the checks that follow it.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "game/environment/back_and_forth.h"
#include "game/environment/destroy_object.h"
#include "game/environment/fade_in_fade_out.h"
#include "game/environment/rotate.h"
#include "game/environment/scale_in_out.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

// A fade in with nothing after it: opaque at fadeInterval, held a second, clear and hidden at
// fadeInterval + 1 + fadeInterval, each callback raised once at its moment.
TEST(FadeInFadeOutTest, AFadeInAloneEndsHiddenAfterBothFadesAndTheHold) {
  testing_support::Harness harness;
  engine::GameObject& canvas = engine::CreateCanvas("Canvas");
  engine::GameObject& cover = engine::CreateUiObject("Cover", canvas.transform());
  auto& image = cover.AddComponent<engine::Image>();
  auto& fader = cover.AddComponent<game::FadeInFadeOut>();
  // Hidden beforehand, so that finding it active after FadeIn shows that the call itself brings it
  // on.
  cover.SetActive(false);
  int fadedIn = 0;
  int fadedOut = 0;
  fader.onFadeInComplete = [&] { ++fadedIn; };
  fader.onFadeOutComplete = [&] { ++fadedOut; };

  fader.FadeIn();
  EXPECT_TRUE(cover.activeSelf());
  EXPECT_FLOAT_EQ(image.color.a, 0.f);
  harness.Advance(0.25);
  EXPECT_NEAR(image.color.a, 0.5f, 0.06f) << "a linear fade";
  harness.Advance(0.3);
  EXPECT_EQ(fadedIn, 1);
  EXPECT_FLOAT_EQ(image.color.a, 1.f);
  harness.Advance(0.9);  // 1.45 s
  EXPECT_FLOAT_EQ(image.color.a, 1.f) << "held opaque";
  EXPECT_EQ(fadedOut, 0);
  // The fade out runs from 1.5 to 2.0 s, so at 1.95 s about a tenth of the opacity is left: under
  // 0.2, but not yet done.
  harness.Advance(0.5);  // 1.95 s
  EXPECT_LT(image.color.a, 0.2f);
  EXPECT_TRUE(cover.activeSelf());
  EXPECT_EQ(fadedOut, 0);
  harness.Advance(0.1);  // 2.05 s
  EXPECT_EQ(fadedOut, 1);
  EXPECT_EQ(fadedIn, 1);
  EXPECT_FALSE(cover.activeSelf());
}

// A second Activate within the time does not push the end back.
TEST(BackAndForthTest, ActivatedTwiceItHidesFourSecondsAfterTheFirstCall) {
  testing_support::Harness harness;
  engine::GameObject& canvas = engine::CreateCanvas("Canvas");
  engine::GameObject& hint = engine::CreateUiObject("Hint", canvas.transform());
  auto& slide = hint.AddComponent<game::BackAndForth>();
  slide.pointB = {120.f, 40.f, 0.f};
  // The first step starts the component, which hides the hint; Activate has to come after it, or
  // that hiding would undo the call.
  harness.Step();
  EXPECT_FALSE(hint.activeSelf()) << "hidden once started";

  slide.Activate();
  harness.Advance(2.0);
  slide.Activate();
  EXPECT_TRUE(hint.activeSelf());
  // This is 3.9 s after the first call. Had the second call restarted the time, the hint would
  // stay until 6 s and fail the check at 4.1 s.
  harness.Advance(1.9);
  EXPECT_TRUE(hint.activeSelf());
  harness.Advance(0.2);  // 4.1 s after the first call
  EXPECT_FALSE(hint.activeSelf());
  EXPECT_FALSE(slide.enabled());
  // Runs on to 7.1 s, past the 6 s at which a time counted from the second call would end.
  harness.Advance(3.0);
  EXPECT_FALSE(hint.activeSelf()) << "and nothing shows it again";
}

TEST(ScaleInOutTest, DisabledAndEnabledAgainItRestartsFromTheSmallSize) {
  testing_support::Harness harness;
  engine::GameObject& prop = harness.scene().CreateObject("Prop");
  auto& pulse = prop.AddComponent<game::ScaleInOut>();
  harness.Step();
  EXPECT_NEAR(prop.transform().localScale().x, 0.9f, 0.02f);
  harness.Advance(0.25);
  EXPECT_NEAR(prop.transform().localScale().x, 1.1f, 0.02f) << "grown in a quarter second";
  harness.Advance(0.25);
  EXPECT_NEAR(prop.transform().localScale().y, 0.9f, 0.02f) << "and back";
  // Stops about halfway through growing, near 1.0, so that a restart from 0.9 can be told from a
  // continuation.
  harness.Advance(0.12);
  ASSERT_GT(prop.transform().localScale().z, 0.95f);

  pulse.SetEnabled(false);
  const float stopped = prop.transform().localScale().x;
  harness.Advance(0.3);
  EXPECT_FLOAT_EQ(prop.transform().localScale().x, stopped) << "no tween left running";
  pulse.SetEnabled(true);
  EXPECT_FLOAT_EQ(prop.transform().localScale().x, 0.9f);
  // Half of the quarter second takes 0.9 to about 1.0. Growing from the size of about 1.0 where it
  // stopped would give about 1.05, outside the tolerance.
  harness.Advance(0.125);
  EXPECT_NEAR(prop.transform().localScale().x, 1.f, 0.03f) << "from 0.9, not from where it was";
}

TEST(AmbientPropsTest, RotateTurnsAboutItsOwnUpAtItsSpeed) {
  testing_support::Harness harness;
  engine::GameObject& prop = harness.scene().CreateObject("Prop");
  // With the prop tipped over, a turn about the world's up would carry its own up around, and the
  // dot product below would drop from 1.
  prop.transform().SetEulerAngles({90.f, 0.f, 0.f});  // its own up lies along the world's forward
  prop.AddComponent<game::Rotate>().speed = 90;
  harness.Step();
  const engine::Vector3 upBefore = prop.transform().up();
  harness.Advance(1.0);
  EXPECT_NEAR(engine::Vector3::Dot(prop.transform().up(), upBefore), 1.f, 1e-3f)
      << "the spin axis stays put";
  // Tipping about x left its right along the world's right, so one second at 90 degrees a second
  // puts them at a right angle. The 2 degrees allow for the step taken before.
  EXPECT_NEAR(engine::Vector3::Angle(prop.transform().right(), engine::Vector3::right), 90.f, 2.f);
}

TEST(AmbientPropsTest, DestroyObjectGoesAndCallsBackEachAtItsOwnTime) {
  testing_support::Harness harness;
  engine::GameObject& prop = harness.scene().CreateObject("Prop");
  auto& timer = prop.AddComponent<game::DestroyObject>();
  timer.destroyDelay = 2.f;
  timer.destroyCallbackDelay = 1.f;
  int called = 0;
  timer.onDestroyObject = [&] { ++called; };
  // The handle turns false once the object is destroyed, whereas prop is a plain reference and
  // must not be used after that.
  const engine::Ref<engine::GameObject> handle(&prop);
  harness.Advance(1.1);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(handle);
  harness.Advance(1.0);
  EXPECT_FALSE(handle);
  EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace game_test
