#pragma once

namespace engine {
class Animator;
}

namespace game {

/// Fires `trigger` on `animator` when it has it, unless the animator already plays the state of
/// that name: the family's states are entered by their triggers, and firing one again would
/// restart the pose every step.
void FireFamilyTrigger(engine::Animator* animator, const char* trigger);

/// The short joint episodes with a family member or a parent take the game's controls and the
/// camera's steering away from the player while they play, and give them back after.
class FamilyEpisode {
 public:
  FamilyEpisode() = delete;

  /// Off: the stick's drag ends, the HUD's controls hide and the camera stops answering drags.
  /// On: the controls show and the camera answers again.
  static void SetControls(bool on);
};

}  // namespace game
