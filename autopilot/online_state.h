#pragma once

#include <string>

namespace autopilot {

class JsonWriter;

/// The online room as a state dump tells it: {status, room, actor, master, players: [{actor,
/// name, health, position}], isGameInProgress, won}, or null in the single-player world.
void WriteOnlineState(JsonWriter& json);

/// One line for a run's report on the last online match: who met, and who won. Empty when the
/// run played none.
std::string OnlineSummaryLine();

}  // namespace autopilot
