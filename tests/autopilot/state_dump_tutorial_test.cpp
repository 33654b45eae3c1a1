// The state dump lists the first-time hints shown so far.

#include <gtest/gtest.h>

#include <string>

#include "autopilot/state_dump.h"
#include "tests/autopilot/scripted_session_fixture.h"

namespace autopilot_test {
namespace {

TEST(StateDumpTutorialTest, TheDumpNamesTheHintsShown) {
  ScriptedSession session(7);
  session.Play(kWalkScript);
  session.RunUntil(2.0);  // the start menu, before Play
  const std::string before = autopilot::StateDump::Json(session.runner());
  EXPECT_NE(before.find("\"tutorial\":{\"shown\":[]}"), std::string::npos) << before;
  session.RunUntil(16.0);
  const std::string dump = autopilot::StateDump::Json(session.runner());
  // The first steps come up once the cat can walk.
  EXPECT_NE(dump.find("\"tutorial\":{\"shown\":[\"FirstStepsHint\""), std::string::npos) << dump;
}

}  // namespace
}  // namespace autopilot_test
