#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace autopilot {

/// The game at one moment as a report tells it: the session, the big cat and the player's
/// standing. Read() fills it from the game's state in one place, so a report needs none of the
/// game's own types.
struct SessionSummary {
  /// The player's progress, kept across sessions in the progress store.
  struct Standing {
    int32_t level = 0;
    int32_t points = 0;       ///< adventure points to spend
    int32_t totalPoints = 0;  ///< adventure points ever earned
    int32_t strength = 0;     ///< also the most health the cat can have
    int32_t stamina = 0;
    int32_t attack = 0;
  };

  /// The cat in the world.
  struct Cat {
    engine::Vector3 position;
    bool cameraIntroductionOver = false;  ///< the cat can move
    float health = 0.f;                   ///< health points, 0 to the standing's strength
  };

  /// The session controller, to tell a new session from the one before; null when the scene has
  /// none.
  engine::Ref<const engine::Object> session;
  /// The session's state: "not started", "started", "paused", "ended" or "waiting"; empty
  /// without a session.
  std::string_view state;
  /// Whether the session has its HUD; the meters read 0 without one.
  bool hasHud = false;
  float waterPercent = 0.f;   ///< 0..100
  float hungerPercent = 0.f;  ///< 0..100
  std::optional<Cat> cat;     ///< empty until Play puts the cat in the world
  Standing standing;          ///< left at zeros by ReadSession()
  /// The quest items owned, by name ("Orange Book"); left empty by ReadSession().
  std::vector<std::string> questItems;
  int32_t ambushes = 0;  ///< ambushes sprung on the cat in this session

  /// The running scene's session (if any) and the progress store's standing, as they are now.
  static SessionSummary Read();
  /// The session alone, for a watch after every frame: the standing is not read, so the
  /// progress store is left alone.
  static SessionSummary ReadSession();
};

}  // namespace autopilot
