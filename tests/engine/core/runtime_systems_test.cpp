#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"
#include "tests/support/harness.h"

namespace engine {
namespace {

std::vector<int> stepped;

struct Late : RuntimeSystem {
  int order() const override { return 5; }
  void FrameStep(float) override { stepped.push_back(5); }
};

struct Early : RuntimeSystem {
  int order() const override { return 1; }
  void FrameStep(float) override { stepped.push_back(1); }
};

/// Creates systems on both sides of itself in the middle of its own step, as a button press
/// handled by the UI does when it enables the first animator.
struct Spawner : RuntimeSystem {
  int order() const override { return 3; }
  void FrameStep(float) override {
    stepped.push_back(3);
    for (int i = 0; i < 3; ++i) {
      Runtime::Get().System<Early>();
      Runtime::Get().System<Late>();
    }
  }
};

TEST(RuntimeSystemsTest, ASystemMadeDuringAStepJoinsFromTheNextFrameInOrder) {
  testing_support::Harness h;
  stepped.clear();
  h.runtime().System<Spawner>();
  h.Step();
  EXPECT_EQ(stepped, (std::vector<int>{3}));
  stepped.clear();
  h.Step();
  EXPECT_EQ(stepped, (std::vector<int>{1, 3, 5}));
}

}  // namespace
}  // namespace engine
