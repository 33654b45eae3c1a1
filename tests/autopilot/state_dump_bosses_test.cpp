/*
 * Plays a scripted session, marks two foes as killed through the progress controller, and cuts the
 * defeated, alive and ambushers values out of the JSON dump.
 */
#include <gtest/gtest.h>

#include <string>

#include "autopilot/state_dump.h"
#include "game/core/controller.h"
#include "tests/autopilot/scripted_session_fixture.h"

namespace {

using game::Constants;

std::string Between(const std::string& text, const std::string& from, char end) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return "<none>";
  const size_t start = at + from.size();
  return text.substr(start, text.find(end, start) - start);
}

TEST(StateDumpBossesTest, TheDumpNamesTheDefeatedOnRecordAndTheBossesStandingInTheWorld) {
  autopilot_test::ScriptedSession session(3);
  session.Play(autopilot_test::kWalkScript);
  session.RunUntil(8.0);
  game::Controller::KillSuperBoss(Constants::kBossEagle);
  game::Controller::KillEnemyClan(2);
  const std::string dump = autopilot::StateDump::Json(session.runner());
  EXPECT_EQ(Between(dump, "\"defeated\":[", ']'), "\"SuperBoss_kBossEagle\",\"Clan_2\"");
  const std::string alive = Between(dump, "\"alive\":[", ']');
  // The opening quote in the needle keeps Boss_kBossSpider from matching inside a SuperBoss name.
  for (const char* name : {"\"Boss_kBossSpider\"", "\"SuperBoss_kBossAnt\"", "\"Clan_4\""}) {
    EXPECT_NE(alive.find(name), std::string::npos) << name << " in " << alive;
  }
  EXPECT_EQ(Between(dump, "\"ambushers\":", ','), "0");
}

}  // namespace
