/*
 * Checks how a pair of axis values becomes a heading, and how the shared store keeps axes and
 * buttons. Values written through Shared are read back, out-of-range names are counted by the
 * errors they log, and a new harness must then find the store empty.
 */
#include "game/player/virtual_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "tests/game/player/touch_joystick_fixture.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::VirtualInput;

TEST(VirtualInputTest, RotationCoversEveryQuadrant) {
  struct Case {
    float h, v, radians;
  };
  // Angles start at straight ahead, (0, 1), and grow to the right, so (1, -1) gives three quarters
  // of pi and its mirror image the negative. Straight back is plus pi, and no input gives 0.
  const Case cases[] = {
      {0.f, 0.f, 0.f},          {0.f, 1.f, 0.f},          {1.f, 0.f, 0.5f * kPi},
      {-1.f, 0.f, -0.5f * kPi}, {1.f, -1.f, 0.75f * kPi}, {-1.f, -1.f, -0.75f * kPi},
      {0.f, -0.3f, kPi},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(VirtualInput::GetRotation(c.h, c.v), c.radians, 1e-5f) << c.h << ", " << c.v;
  }
}

TEST(VirtualInputTest, StoresEachAxisAndButtonApartAndRejectsUnknownOnes) {
  // Held by pointer so that it can be destroyed before the fresh one is made.
  auto harness = std::make_unique<testing_support::Harness>();
  VirtualInput& input = VirtualInput::Shared();
  input.SetAxis(VirtualInput::kLookHorizontal, 0.4f);
  input.SetAxis(VirtualInput::kHorizontal, -0.2f);
  input.SetAxis(VirtualInput::kVertical, 0.9f);
  input.SetButton(VirtualInput::kRun, true);
  EXPECT_EQ(input.GetAxis(VirtualInput::kLookVertical), 0.f);
  EXPECT_EQ(input.GetAxis(VirtualInput::kLookHorizontal), 0.4f);
  ExpectAxis(input.UpdateAxis(VirtualInput::kHorizontal, VirtualInput::kVertical), {-0.2f, 0.9f});
  EXPECT_TRUE(input.GetButton(VirtualInput::kRun));
  EXPECT_FALSE(input.GetButton(VirtualInput::kJump));

  std::vector<std::string> errors;
  // The sink writes into a local vector, so the previous one must be put back before the test
  // ends.
  auto previous = engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::kError) errors.emplace_back(line);
  });
  // kAxisCount is one past the last axis. This call, the one with -1 and the one with button 42
  // log one error each, hence three.
  input.SetAxis(static_cast<VirtualInput::Axis>(VirtualInput::kAxisCount), 1.f);
  EXPECT_EQ(input.GetAxis(static_cast<VirtualInput::Axis>(-1)), 0.f);
  input.SetButton(static_cast<VirtualInput::Button>(42), true);
  engine::Log::SetSink(previous);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].rfind("VirtualInput > ", 0), 0u) << errors[0];

  // A fresh process starts with everything cleared.
  harness.reset();
  testing_support::Harness fresh;
  EXPECT_EQ(VirtualInput::Shared().GetAxis(VirtualInput::kLookHorizontal), 0.f);
  EXPECT_FALSE(VirtualInput::Shared().GetButton(VirtualInput::kRun));
}

}  // namespace
}  // namespace game_test
