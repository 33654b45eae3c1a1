#pragma once

#include <cstdint>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "net/value.h"

namespace game {

/// What the owner of a creature streams of it: where it stands, how it faces, and how much
/// health it has left (0 or less once dead), with whether its carcass was eaten. The health and
/// the eaten flag let a client that missed the messages (one that joined late) show the
/// creature as the room has it.
struct CreaturePose {
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity;
  int32_t health = 0;
  bool eaten = false;
};

/// The stream frame of a creature's view. Every creature frame is written and read here, so the
/// wire form can change in one place.
net::ValueList WriteCreaturePose(const CreaturePose& pose);
/// False, leaving `pose` untouched, for a frame without a position and a rotation; a frame
/// without health or the eaten flag keeps the values `pose` had.
bool ReadCreaturePose(const net::ValueList& frame, CreaturePose& pose);

}  // namespace game
