#pragma once

#include <memory>
#include <string_view>

#include "autopilot/input_driver.h"
#include "tests/support/harness.h"

namespace testing_support {

/// The Harness whose widget presses, holds and releases go through the autopilot's input
/// driver, the one press the bot, scripts and replays use. For tests that may link the
/// autopilot: the game's subsystems in the world's scenes, whole sessions, the front end.
class SessionHarness : public Harness {
 public:
  SessionHarness() : SessionHarness(Options{}) {}
  explicit SessionHarness(Options options);
  ~SessionHarness() override;

  bool PressWidget(std::string_view name) override;
  bool HoldWidget(std::string_view name) override;
  void ReleaseWidget(std::string_view name) override;

  autopilot::InputDriver& driver() { return *driver_; }

 protected:
  /// The driver's multi-frame actions (a press's release) advance before the next frame.
  void AfterFrame() override { driver_->BeforeFrame(); }

 private:
  std::unique_ptr<autopilot::InputDriver> driver_;
};

}  // namespace testing_support
