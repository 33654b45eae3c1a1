/*
 * Starts tweens on an image, a canvas group or a plain callback, steps simulated frames and checks
 * the values written, the callbacks raised and what ends a tween. A test chains its settings onto
 * the handle that a static factory returns, then advances the harness, so the exact frame on which
 * something happens can be asserted. The counts from ActiveCount, Kill and KillAll assume that no
 * tween is left over from an earlier test. Every lambda captures locals of its test, so a tween
 * must not run after the test body has returned.
 */
#include "engine/ui/tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene.h"
#include "engine/time/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Vector2;
using engine::Vector3;

class TweenTest : public ui_test::UiFixture {
 protected:
  // The base constructor has already built the canvas when this initializer runs, and Box adds an
  // Image to whatever it creates, so GetComponent has one to return here.
  TweenTest() : image(*Box("Icon", {960, 540}, {100, 100}).GetComponent<engine::Image>()) {}
  // Frames of 1/60 s: 60 frames are one second.
  void Frames(int n) { h.Step(n); }

  // Belongs to the Icon object, so a test that destroys that object must not read it afterwards.
  engine::Image& image;
};

TEST(TweenEasing, CurvesStartAtZeroEndAtOneAndBendTheRightWay) {
  const Ease all[] = {Ease::kLinear,   Ease::kInQuad,    Ease::kOutQuad,    Ease::kInOutQuad,
                      Ease::kInCubic,  Ease::kOutCubic,  Ease::kInOutCubic, Ease::kInSine,
                      Ease::kOutSine,  Ease::kInOutSine, Ease::kInBack,     Ease::kOutBack,
                      Ease::kOutBounce};
  // The exact end values matter because a finished tween has to land on its target. A new curve is
  // covered only once it is added to the list by hand; a failure prints its number.
  for (Ease e : all) {
    EXPECT_NEAR(engine::Evaluate(e, 0.f), 0.f, 1e-6f) << static_cast<int>(e);
    EXPECT_NEAR(engine::Evaluate(e, 1.f), 1.f, 1e-6f) << static_cast<int>(e);
  }
  struct Mid {
    Ease ease;
    float t, expected;
  };
  // In-out curves are two mirrored halves. For the quadratic one, 0.25 gives 2 * 0.25^2 = 0.125
  // and 0.75 gives 1 - 2 * 0.25^2 = 0.875. The sine one at 0.25 gives (1 - cos(pi/4)) / 2 =
  // 0.1464466.
  const Mid mids[] = {{Ease::kLinear, 0.3f, 0.3f},          {Ease::kInQuad, 0.5f, 0.25f},
                      {Ease::kOutQuad, 0.5f, 0.75f},        {Ease::kInOutQuad, 0.25f, 0.125f},
                      {Ease::kInOutQuad, 0.75f, 0.875f},    {Ease::kInOutSine, 0.5f, 0.5f},
                      {Ease::kInOutSine, 0.25f, 0.1464466f}};
  for (const Mid& m : mids) {
    EXPECT_NEAR(engine::Evaluate(m.ease, m.t), m.expected, 1e-5f) << static_cast<int>(m.ease);
  }
  // The back curves leave the range 0 to 1 on purpose, so Evaluate must not clamp its result.
  EXPECT_GT(engine::Evaluate(Ease::kOutBack, 0.7f), 1.f);  // overshoots, then settles
  EXPECT_LT(engine::Evaluate(Ease::kInBack, 0.2f), 0.f);
}

TEST_F(TweenTest, FadeRunsOverItsDurationOnGameTime) {
  int completed = 0;
  Tween t = Tween::Fade(image, 0.f, 1.f).OnComplete([&] { ++completed; });
  Frames(30);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
  EXPECT_TRUE(t.IsActive());
  // Stops one frame short, at 59 of 60, to show that completion comes neither early nor late.
  Frames(29);
  EXPECT_EQ(completed, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(image.color.a, 0.f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  Frames(10);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EaseShapesTheValue) {
  Tween::Move(*image.rectTransform(), {100, 0}, 1.f).SetEase(Ease::kInQuad);
  // Read after Move was called but before any step, so it is still x = 960. Half the time eased in
  // gives a quarter of the way: 960 + (100 - 960) * 0.25 = 745.
  const Vector2 start = image.rectTransform()->anchoredPosition();
  Frames(30);
  EXPECT_NEAR(image.rectTransform()->anchoredPosition().x, start.x + (100 - start.x) * 0.25f,
              1e-3f);
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartValueWhenItEnds) {
  Tween::Fade(image, 0.f, 0.5f).SetDelay(0.5f);
  Frames(15);
  EXPECT_FLOAT_EQ(image.color.a, 1.f);
  image.color.a = 0.8f;  // changed during the delay: the fade starts from here
  // The first 15 frames use up the delay and the other 15 are half of the fade: 0.8 * 0.5 = 0.4. A
  // start value read at creation would give 0.5 instead.
  Frames(15 + 15);
  EXPECT_NEAR(image.color.a, 0.4f, 1e-4f);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
  std::vector<float> restart;
  std::vector<float> yoyo;
  int done = 0;
  // The loop count is the total number of passes, so both tweens last 120 frames. At 1.75 s the
  // restarted one is at 0.75 again, while the yoyo is on its way back at 0.25.
  Tween::Value(0.f, 1.f, 1.f, [&](float v) { restart.push_back(v); })
      .SetLoops(2, LoopType::kRestart)
      .OnComplete([&] { ++done; });
  Tween::Value(0.f, 1.f, 1.f, [&](float v) { yoyo.push_back(v); }).SetLoops(2, LoopType::kYoyo);
  Frames(90);  // 1.5 s: half-way through the second loop
  EXPECT_NEAR(restart.back(), 0.5f, 1e-4f);
  EXPECT_NEAR(yoyo.back(), 0.5f, 1e-4f);
  Frames(15);  // 1.75 s
  EXPECT_NEAR(restart.back(), 0.75f, 1e-4f);
  EXPECT_NEAR(yoyo.back(), 0.25f, 1e-4f);
  Frames(15);
  // The last value is the end of the last pass: restart must not wrap to 0, and a yoyo with an
  // even number of passes finishes where it began.
  EXPECT_FLOAT_EQ(restart.back(), 1.f);
  EXPECT_FLOAT_EQ(yoyo.back(), 0.f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
  bool done = false;
  Tween t =
      Tween::Scale(image.transform(), 2.f, 0.25f).SetLoops(-1, LoopType::kYoyo).OnComplete([&] {
        done = true;
      });
  // About forty passes of 0.25 s, ending in the middle of one.
  h.Advance(10.1);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(done);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(done);
}

TEST_F(TweenTest, KillByTargetStopsWithoutCompletingUnlessAsked) {
  int completions = 0;
  Tween::Fade(image, 0.f, 1.f).OnComplete([&] { ++completions; });
  auto& group = canvasObject->AddComponent<engine::CanvasGroup>();
  int groupDone = 0;
  Tween::Fade(group, 0.f, 1.f).OnComplete([&] { ++groupDone; });
  Frames(30);
  EXPECT_EQ(Tween::Kill(image), 1);  // the group's tween is not the image's
  const float frozen = image.color.a;
  // Long enough for the group's fade to finish its remaining half, which shows that killing by
  // image left it running.
  Frames(60);
  EXPECT_FLOAT_EQ(image.color.a, frozen);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(groupDone, 1);

  // Kill by object with complete: jumps to the end and completes.
  Tween::Fade(image, 0.2f, 5.f).OnComplete([&] { ++completions; });
  Tween::Scale(image.transform(), 3.f, 5.f);
  Frames(1);
  // The fade targets the Image and the scale targets the Transform; killing by their common game
  // object reaches both.
  EXPECT_EQ(Tween::Kill(image.gameObject(), true), 2);
  EXPECT_FLOAT_EQ(image.color.a, 0.2f);
  EXPECT_EQ(image.transform().localScale(), Vector3(3, 3, 3));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, GroupFadeFinishesOnItsOwn) {
  auto& group = canvasObject->AddComponent<engine::CanvasGroup>();
  bool done = false;
  Tween::Fade(group, 0.f, 0.5f).OnComplete([&] { done = true; });
  EXPECT_TRUE(Tween::IsTweening(group));
  Frames(30);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(group.alpha(), 0.f);
  EXPECT_FALSE(Tween::IsTweening(group));
}

TEST_F(TweenTest, DestroyingTheTargetKillsTheTween) {
  bool done = false;
  Tween t = Tween::ColorTo(image, engine::Color::red, 1.f).OnComplete([&] { done = true; });
  Frames(10);
  h.scene().Destroy(image.gameObject());
  // Goes past the full second, so a surviving tween would have completed by now.
  Frames(80);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(done);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ValueTweenWithTargetDiesWithIt) {
  int calls = 0;
  auto& other = Box("Other", {100, 100}, {10, 10});
  // A value tween only knows its callback. SetTarget ties its life to an object that it never
  // writes to.
  Tween::Value(0.f, 1.f, 1.f, [&](float) { ++calls; }).SetTarget(other);
  Frames(2);
  h.scene().Destroy(other);
  Frames(1);
  // Taken one step after Destroy, so the test does not depend on whether the callback still runs
  // in that frame.
  const int before = calls;
  Frames(10);
  EXPECT_EQ(calls, before);
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeTweensOnly) {
  Tween game = Tween::Fade(image, 0.f, 1.f);
  std::vector<float> real;
  // SetUpdate(true) puts this tween on real time, so it advances while the time scale is zero.
  Tween::Value(0.f, 1.f, 1.f, [&](float v) { real.push_back(v); }).SetUpdate(true);
  engine::Time::SetTimeScale(0.f);
  h.AdvanceReal(0.5);
  EXPECT_FLOAT_EQ(image.color.a, 1.f);
  ASSERT_FALSE(real.empty());
  EXPECT_NEAR(real.back(), 0.5f, 1e-4f);
  engine::Time::SetTimeScale(1.f);
  // The frozen half second is not made up for: 30 game frames still give just half of the fade.
  Frames(30);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
  EXPECT_TRUE(game.IsActive());
}

TEST_F(TweenTest, CompletionMayChainAnotherTween) {
  auto& t = image.transform();
  // Starts a tween from inside another one's completion, while tweens are being updated. Only y
  // differs, as x is already 10 by then.
  Tween::MoveLocal(t, {10, 0, 0}, 0.5f).OnComplete([&] { Tween::MoveLocal(t, {10, 20, 0}, 0.5f); });
  Frames(30);
  EXPECT_NEAR(t.localPosition().x, 10.f, 1e-4f);
  Frames(30);
  EXPECT_NEAR(t.localPosition().y, 20.f, 1e-3f);
}

TEST_F(TweenTest, ShakeMovesAroundAndEndsWhereItStarted) {
  auto* rt = image.rectTransform();
  const Vector2 start = rt->anchoredPosition();
  Tween::Shake(*rt, 0.5f, {30, 30});
  float furthest = 0.f;
  for (int i = 0; i < 29; ++i) {
    Frames(1);
    const Vector2 offset = rt->anchoredPosition() - start;
    EXPECT_LE(std::abs(offset.x), 30.f);
    EXPECT_LE(std::abs(offset.y), 30.f);
    furthest = std::max(furthest, offset.magnitude());
  }
  // Guards against a shake that never moves, which would pass the bounds above.
  EXPECT_GT(furthest, 1.f);
  Frames(1);
  // Compared exactly, so the start position has to be restored and not merely approached.
  EXPECT_EQ(rt->anchoredPosition(), start);
}

TEST_F(TweenTest, ZeroDurationCompletesNextFrame) {
  bool done = false;
  Tween::Fade(image, 0.3f, 0.f).OnComplete([&] { done = true; });
  // Completion waits for a frame; inside the factory call it would come before OnComplete could be
  // attached.
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(image.color.a, 0.3f);
}

TEST_F(TweenTest, KillAllStopsEverything) {
  Tween::Fade(image, 0.f, 1.f);
  Tween::Value(0.f, 1.f, 1.f, [](float) {});
  EXPECT_EQ(Tween::KillAll(), 2);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
