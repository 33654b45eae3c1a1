/*
 * Stores a coat, a tattoo and a call sound before the dump is taken and checks how they spread
 * over its five character entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "autopilot/state_dump.h"
#include "game/core/controller.h"
#include "tests/autopilot/scripted_session_fixture.h"

namespace {

TEST(StateDumpEditorTest, EachCharacterListsItsStoredAppearance) {
  autopilot_test::ScriptedSession session(3);
  // The first argument picks the character, so coat 2 lands in entry 0 and tattoo 1 in entry 3;
  // the call takes no character and shows in all five.
  game::Controller::SetTextureIndex(0, 2);
  game::Controller::SetTatooIndex(3, 1);
  game::Controller::SetCallSoundIndex(2);
  session.RunUntil(0.1);
  const std::string dump = autopilot::StateDump::Json(session.runner());
  EXPECT_NE(dump.find("\"editor\":[{\"coat\":2,\"tattoo\":0,\"call\":2},"
                      "{\"coat\":0,\"tattoo\":0,\"call\":2},{\"coat\":0,\"tattoo\":0,\"call\":2},"
                      "{\"coat\":0,\"tattoo\":1,\"call\":2},{\"coat\":0,\"tattoo\":0,\"call\":2}]"),
            std::string::npos)
      << dump;
}

}  // namespace
