/*
 * Decides when the bot approaches an unmet family member and when it calls the family into a
 * fight. The static queries only read game state; CallAgainst combines them and acts through the
 * InputDriver, keeping just the time of its last press between calls.
 */
#include "autopilot/family_tactics.h"

#include <cmath>

#include "autopilot/input_action.h"
#include "autopilot/input_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "game/core/constants.h"
#include "game/creatures/enemy.h"
#include "game/family/family_interaction.h"
#include "game/family/family_member.h"
#include "game/player/vel_player.h"

namespace autopilot {
namespace {

using game::Constants;

// Height is left out, so a member on a slope above the cat is judged by ground distance alone.
float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// A widget without a Button component counts as showing as long as it is active.
bool ButtonShowing(const engine::GameObject* widget) {
  if (!widget || !widget->activeInHierarchy()) return false;
  const auto* button = widget->GetComponent<engine::Button>();
  return !button || button->interactable;
}

}  // namespace

game::FamilyMember* FamilyTactics::MemberToMeet(const game::VelPlayer& cat) {
  if (!engine::Runtime::Exists()) return nullptr;
  game::FamilyMember* best = nullptr;
  // Starts at the limit and shrinks to the best distance so far. The comparison is strict, so a
  // member exactly 45 units away is not chosen.
  float nearest = kMeetRadius;
  const engine::Vector3 at = cat.transform().position();
  for (game::FamilyInteraction* meeting :
       engine::Runtime::Get().scene().FindObjectsOfType<game::FamilyInteraction>()) {
    if (meeting->state != game::FamilyInteractionState::kSitting &&
        meeting->state != game::FamilyInteractionState::kMovingTowardsPlayer) {
      continue;
    }
    auto* member = meeting->gameObject().GetComponent<game::FamilyMember>();
    // canHelp marks a member already befriended, who needs no meeting.
    if (!member || member->canHelp) continue;
    const float d = FlatDistance(member->transform().position(), at);
    if (d < nearest) {
      nearest = d;
      best = member;
    }
  }
  return best;
}

bool FamilyTactics::CanAnswer(const game::VelPlayer& cat) {
  for (const auto& ref : cat.familyMembers) {
    const game::FamilyMember* m = ref.Get();
    if (!m || !m->isHelpful || !m->canHelp) continue;
    if (m->state == Constants::kFamilyMemberIdle || m->state == Constants::kFamilyMemberFollow) {
      return true;
    }
  }
  return false;
}

bool FamilyTactics::Helping(const game::VelPlayer& cat, const game::Enemy& foe) {
  for (const auto& ref : cat.familyMembers) {
    const game::FamilyMember* m = ref.Get();
    // Compares transform addresses, so helping against another foe does not count.
    if (m && m->isHelping && m->targetTransform.Get() == &foe.transform()) return true;
  }
  return false;
}

bool FamilyTactics::CallAgainst(InputDriver& driver, const game::VelPlayer& cat,
                                const game::Enemy& foe, double now) {
  if (Helping(cat, foe)) return true;
  if (!CanAnswer(cat)) return false;
  // The negative start value lets the first press through at once. After a press at 10.0, calls at
  // 12.9 are refused and calls from 13.0 may press again.
  if (lastCall_ >= 0.0 && now - lastCall_ < kCallRetry) return false;
  if (!ButtonShowing(InputDriver::FindWidget(kCallButton))) return false;
  driver.Apply(InputAction::Press(kCallButton));
  lastCall_ = now;
  // Apply only puts the finger down and queues its lift for the next frame, so help that follows
  // the click is noticed by a later call, through the first check.
  return Helping(cat, foe);
}

}  // namespace autopilot
