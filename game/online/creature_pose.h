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

/// The stream frame of a creature's view: the quantised pose, the health and the eaten flag.
/// Every creature frame is written and read here, so the wire form can change in one place.
net::ValueList WriteCreaturePose(const CreaturePose& pose);
/// False, leaving `pose` untouched, for a frame without a pose first; a frame without health or
/// the eaten flag keeps the values `pose` had.
bool ReadCreaturePose(const net::ValueList& frame, CreaturePose& pose);

/// True when a receiver would see no difference worth a frame: the same health and eaten flag,
/// the quantised positions at most one step (1/32 unit) apart on each axis, and the facings
/// within half a degree. The step of slack keeps a body that trembles on a step's edge quiet.
bool LooksTheSame(const CreaturePose& a, const CreaturePose& b);

}  // namespace game
