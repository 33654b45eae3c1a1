#pragma once

#include <string_view>

namespace game {
class Enemy;
class FamilyMember;
class VelPlayer;
}  // namespace game

namespace autopilot {

class InputDriver;

/// The bot's dealings with the family: it walks up to a future member it passes so the meeting
/// plays, and presses the call button when a foe it would not beat alone is on it and a member
/// can answer. It reads the family's state and presses only what a person could.
class FamilyTactics {
 public:
  static constexpr std::string_view kCallButton = "callButton";
  /// How far from the cat a waiting member is worth the detour, world units.
  static constexpr float kMeetRadius = 45.f;
  /// Run seconds between presses of the call button.
  static constexpr double kCallRetry = 3.0;

  /// A member within kMeetRadius still waiting to be met (sitting, or walking up to the cat).
  static game::FamilyMember* MemberToMeet(const game::VelPlayer& cat);
  /// Some member of the cat's family is free to answer a call.
  static bool CanAnswer(const game::VelPlayer& cat);
  /// Some member is on its way to `foe` or holds it.
  static bool Helping(const game::VelPlayer& cat, const game::Enemy& foe);

  /// Calls the family against the foe when one can answer and the button shows; true while the
  /// family is on the foe (the fight can then be taken).
  bool CallAgainst(InputDriver& driver, const game::VelPlayer& cat, const game::Enemy& foe,
                   double now);

 private:
  double lastCall_ = -1.0;
};

}  // namespace autopilot
