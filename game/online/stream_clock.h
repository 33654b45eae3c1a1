#pragma once

#include <cmath>
#include <cstdint>

#include "engine/time/time.h"

namespace game {

/// The beat every body a client streams keeps: whole stream intervals of real time since
/// start-up. Bodies that send when the beat moves on all send in the same frame, so the room
/// client puts their frames into one batch instead of one each.
inline int64_t StreamBeat(double intervalSeconds) {
  return static_cast<int64_t>(std::floor(engine::Time::realtimeAsDouble() / intervalSeconds));
}

}  // namespace game
