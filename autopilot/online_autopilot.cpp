#include "autopilot/online_autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "autopilot/input_action.h"
#include "autopilot/input_driver.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/joystick.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/creatures/enemy.h"
#include "game/online/chat_controller.h"
#include "game/online/match_maker_popup.h"
#include "game/online/network_character.h"
#include "game/online/network_enemy.h"
#include "game/online/online_match_maker.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"

namespace autopilot {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::Constants;

constexpr std::string_view kOnlineButton = "onlineGameButton";
constexpr std::string_view kAttackButton = "attackButton";
constexpr std::string_view kSprintButton = "sprintButton";
constexpr std::string_view kEatButton = "eatButton";
constexpr float kEngageRadius = 40.f;  // a rival this close comes before any creature
constexpr float kHuntRadius = 180.f;   // world units it looks for creatures within
constexpr double kHuntGiveUp = 30.0;   // run seconds on one creature before leaving it be
constexpr double kGivenUpFor = 60.0;   // run seconds a creature given up on is left alone
constexpr double kMealLimit = 12.0;    // run seconds one meal lasts at most
constexpr float kCreatureReach =
    4.2f;  // world units from the cat's body centre to a creature's box
constexpr float kCreatureCloseIn = 2.f;  // the cat stops pushing this close to a creature's box
constexpr double kOnlineRetry = 5.0;     // run seconds before Online is pressed again
constexpr double kBiteInterval = 0.9;
constexpr float kBiteJitter = 0.5f;      // run seconds of a bite's wait drawn at random    // run
                                         // seconds between bites: one bite's animation
constexpr double kGiveUpAfter = 20.0;    // run seconds a decided match waits for its scene to go
constexpr float kBiteReach = 5.5f;       // world units between the cats' roots
constexpr float kCloseIn = 3.5f;         // the cat stops pushing this close to its rival
constexpr float kFleeLeg = 40.f;         // world units of each flight goal
constexpr float kWorldEdge = 220.f;      // world units from the centre the cat keeps within
constexpr float kSprintFrom = 8.f;       // a rival farther than this is sprinted after
constexpr float kCorneredWithin = 30.f;  // a rival this close to a fleeing cat is on its heels
constexpr double kCorneredAfter = 6.0;
constexpr float kThreatRadius = 40.f;     // a rival farther off is no reason to run
constexpr double kProgressWindow = 2.5;   // run seconds a fleeing cat must get somewhere in
constexpr float kProgressMinimum = 1.5f;  // world units
constexpr double kSideStep = 2.0;  // run seconds of running off to one side   // run seconds on its
                                   // heels before the cat turns to fight
constexpr float kTurnGain = 1.f / 55.f;
constexpr float kMaxTurn = 0.95f;
constexpr float kMinForward = 0.3f;
constexpr float kAxisStep = 0.05f;

float Flat(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
float Heading(Vector3 v) { return std::atan2(v.x, v.z) * engine::Mathf::Rad2Deg; }

Vector2 Quantised(Vector2 axis) {
  return {std::round(axis.x / kAxisStep) * kAxisStep, std::round(axis.y / kAxisStep) * kAxisStep};
}

bool Showing(const engine::GameObject* widget) {
  if (!widget || !widget->activeInHierarchy()) return false;
  const auto* button = widget->GetComponent<engine::Button>();
  return !button || button->interactable;
}

bool Alive(const game::NetworkCharacter& cat) {
  const game::VelPlayer* p = cat.player.Get();
  return p && p->State() != Constants::kPlayerDead;
}

float Health(const game::VelPlayer& cat) {
  return cat.survival ? cat.survival->health.value() : 0.f;
}

bool Living(const game::Enemy& enemy) {
  return !enemy.IsDead() && enemy.gameObject().activeInHierarchy();
}

/// The distance from `from` to the nearest point of the creature's body box, world units.
float Reach(const game::Enemy& enemy, Vector3 from) {
  const auto* collider = enemy.gameObject().GetComponent<engine::Collider>();
  if (!collider) return Flat(enemy.transform().position() - from);
  const engine::Bounds b = collider->bounds();
  const Vector3 lo = b.min();
  const Vector3 hi = b.max();
  const Vector3 nearest{std::clamp(from.x, lo.x, hi.x), std::clamp(from.y, lo.y, hi.y),
                        std::clamp(from.z, lo.z, hi.z)};
  return Vector3::Distance(from, nearest);
}

}  // namespace

bool OnlineAutopilot::CanTake(Side me, Side rival) {
  if (me.harmPerBite <= 0.f) return false;  // nothing to fight with
  if (rival.harmPerBite <= 0.f) return true;
  const float myBites = std::ceil(rival.health / me.harmPerBite);
  const float theirBites = std::ceil(me.health / rival.harmPerBite);
  // One bite behind is still a fight: whoever bites first makes it up.
  return myBites <= theirBites + 1.f;
}

std::string_view OnlineAutopilot::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::kMenu:
      return "menu";
    case Phase::kIntro:
      return "intro";
    case Phase::kRoam:
      return "roam";
    case Phase::kFight:
      return "fight";
    case Phase::kFlee:
      return "flee";
    case Phase::kDead:
      return "dead";
    case Phase::kOver:
      return "over";
    case Phase::kHunt:
      return "hunt";
    case Phase::kEat:
      return "eat";
  }
  return "?";
}

OnlineAutopilot::OnlineAutopilot(Options options) : options_(options), random_(options.seed) {}

void OnlineAutopilot::SetPhase(Phase phase) { phase_ = phase; }

void OnlineAutopilot::BeforeFrame(SessionRunner& runner) {
  if (phase_ == Phase::kOver) return;
  now_ = runner.runTime();
  InputDriver& driver = runner.driver();
  game::GameController* session = game::GameController::SharedController();
  if (!session) return;  // the splash or the story
  if (!(session_ == session)) {
    session_ = session;
    wantedAxis_ = appliedAxis_ = {};
    harmSource_.Reset();
    rival_.Reset();
    prey_.Reset();
    givenUp_.Reset();
    eatHeld_ = false;
    lastHealth_ = -1.f;
    sprintHeld_ = wantSprint_ = cornered_ = false;
    onHeelsSince_ = -1.0;
    // The match was decided and the room left for the menu: the bot's part is played.
    if (outcome_) {
      SetPhase(Phase::kOver);
      return;
    }
    SetPhase(Phase::kMenu);
  }
  WatchHarm();
  MaybeSayALine();
  if (now_ + 1e-9 < nextThink_) return;
  nextThink_ = now_ + options_.thinkInterval;
  Think(driver, *session);
}

void OnlineAutopilot::Think(InputDriver& driver, game::GameController& session) {
  game::OnlineMatchMaker* matchMaker = game::OnlineMatchMaker::SharedInstance();
  if (!matchMaker) return;
  if (matchMaker->won && !outcome_) {
    outcome_ = matchMaker->won;
    decidedAt_ = now_;
    LetGo(driver);
  }
  if (outcome_) {
    if (now_ - decidedAt_ > kGiveUpAfter) SetPhase(Phase::kOver);
    return;
  }
  game::NetworkCharacter* mine = matchMaker->localCharacter.Get();
  game::VelPlayer* cat = mine ? mine->player.Get() : nullptr;
  if (!cat) {
    SetPhase(Phase::kMenu);
    const game::MatchMakerPopup* popup = matchMaker->matchMakerPopup.Get();
    const bool waiting = popup && popup->IsVisible();
    const bool due = lastOnlinePress_ < 0.0 || now_ - lastOnlinePress_ >= kOnlineRetry;
    if (!waiting && due && Showing(InputDriver::FindWidget(kOnlineButton))) {
      driver.Apply(InputAction::Press(kOnlineButton));
      lastOnlinePress_ = now_;
    }
    return;
  }
  if (cat->State() == Constants::kPlayerDead) {
    if (phase_ != Phase::kDead) LetGo(driver);
    SetPhase(Phase::kDead);
    return;
  }
  if (!cat->IsCameraRotationComplete() || !session.CanInteract()) {
    SetPhase(Phase::kIntro);
    return;
  }

  if (phase_ == Phase::kEat && ContinueEating(driver, session)) return;
  const Vector3 at = cat->transform().position();
  game::NetworkCharacter* nearest = nullptr;
  float distance = std::numeric_limits<float>::max();
  for (game::NetworkCharacter* other : matchMaker->Characters()) {
    if (other == mine || !Alive(*other) || !other->canUpdateTransform) continue;
    const float d = Flat(other->transform().position() - at);
    if (d < distance) {
      distance = d;
      nearest = other;
    }
  }
  rival_ = nearest;
  rivalDistance_ = distance;
  // No rival near: the room's creatures, as a cat hunts alone.
  if ((!nearest || distance > kEngageRadius) && HuntCreatures(driver, session, *cat)) return;
  if (!nearest) {
    SetPhase(Phase::kRoam);
    SteerTo(*cat, Vector3::zero, 0.6f);
    ApplyStick(driver, session);
    return;
  }
  // What the rival's stats promise, or what it has been seen to do.
  Side me{Health(*cat), static_cast<float>(cat->DamageValue() / 4)};
  Side rival{nearest->CurrentHealth(), static_cast<float>(nearest->myAttack / 4)};
  if (harmSource_.Get() == nearest && seenHarm_ > 0.f) rival.harmPerBite = seenHarm_;
  // A rival that keeps up with a fleeing cat leaves it nothing but to fight.
  if (distance > kThreatRadius) onHeelsSince_ = -1.0;
  const bool cornered =
      phase_ == Phase::kFlee && onHeelsSince_ >= 0.0 && now_ - onHeelsSince_ > kCorneredAfter;
  if (phase_ == Phase::kFight && cornered_) {
    // Once turned, it fights on.
  } else if (CanTake(me, rival) || cornered) {
    cornered_ = cornered;
    SetPhase(Phase::kFight);
  } else {
    if (phase_ != Phase::kFlee) onHeelsSince_ = -1.0;
    SetPhase(Phase::kFlee);
    if (distance <= kCorneredWithin && onHeelsSince_ < 0.0) onHeelsSince_ = now_;
  }
  wantSprint_ = false;
  if (phase_ == Phase::kFight) {
    Fight(driver, *cat, *nearest, distance);
    wantSprint_ = distance > kSprintFrom;
  } else {
    Flee(*cat, nearest->transform().position());
  }
  ApplyStick(driver, session);
}

bool OnlineAutopilot::HuntCreatures(InputDriver& driver, game::GameController& session,
                                    game::VelPlayer& cat) {
  const Vector3 at = cat.transform().position();
  const game::Enemy* prey = prey_.Get();
  if (prey && !Living(*prey)) {
    // A kill: walk up to it and eat.
    const bool mine =
        prey->State() == Constants::kEnemyDead && Flat(prey->transform().position() - at) < 12.f;
    prey_.Reset();
    if (mine) {
      SetPhase(Phase::kEat);
      eatSince_ = now_;
      return ContinueEating(driver, session);
    }
    prey = nullptr;
  }
  if (prey && now_ - preySince_ > kHuntGiveUp) {
    givenUp_ = prey;
    givenUpAt_ = now_;
    prey_.Reset();
    prey = nullptr;
  }
  if (!prey) {
    const Side me{Health(cat), static_cast<float>(cat.DamageValue() / 4)};
    float best = kHuntRadius;
    for (game::NetworkEnemy* creature : game::NetworkEnemy::All(engine::Runtime::Get().scene())) {
      const game::Enemy* enemy = creature->enemy.Get();
      if (!enemy || !Living(*enemy)) continue;
      if (givenUp_.Get() == enemy && now_ - givenUpAt_ < kGivenUpFor) continue;
      // A creature bites for half its damage value, and prey not at all.
      const Side it{static_cast<float>(enemy->health),
                    enemy->canAttack ? static_cast<float>(enemy->damageValue) / 2.f : 0.f};
      if (!CanTake(me, it)) continue;
      const float d = Flat(enemy->transform().position() - at);
      if (d < best) {
        best = d;
        prey = enemy;
      }
    }
    if (!prey) return false;
    prey_ = prey;
    preySince_ = now_;
  }
  SetPhase(Phase::kHunt);
  const Vector3 target = prey->transform().position();
  const auto* body = cat.gameObject().GetComponent<engine::Collider>();
  const float reach = Reach(*prey, body ? body->bounds().center : at);
  SteerTo(cat, target, reach > kCreatureCloseIn ? 1.f : 0.f);
  wantSprint_ = Flat(target - at) > kSprintFrom;
  if (reach < kCreatureReach && (lastBite_ < 0.0 || now_ - lastBite_ >= biteWait_) &&
      Showing(InputDriver::FindWidget(kAttackButton))) {
    driver.Apply(InputAction::Press(kAttackButton));
    lastBite_ = now_;
    biteWait_ = kBiteInterval + random_.Range(0.f, kBiteJitter);
  }
  ApplyStick(driver, session);
  return true;
}

bool OnlineAutopilot::ContinueEating(InputDriver& driver, game::GameController& session) {
  const bool showing = Showing(InputDriver::FindWidget(kEatButton));
  if (now_ - eatSince_ > kMealLimit || (eatHeld_ && !showing) ||
      (!showing && now_ - eatSince_ > 3.0)) {
    if (eatHeld_) driver.Apply(InputAction::Release(kEatButton));
    eatHeld_ = false;
    SetPhase(Phase::kRoam);
    return false;
  }
  wantedAxis_ = {};
  wantSprint_ = false;
  if (appliedAxis_ != Vector2::zero || sprintHeld_) {
    ApplyStick(driver, session);  // moving would end the meal
    return true;
  }
  if (showing && !eatHeld_) eatHeld_ = driver.Apply(InputAction::Hold(kEatButton));
  return true;
}

void OnlineAutopilot::WatchHarm() {
  const game::OnlineMatchMaker* matchMaker = game::OnlineMatchMaker::SharedInstance();
  const game::NetworkCharacter* mine = matchMaker ? matchMaker->localCharacter.Get() : nullptr;
  const game::VelPlayer* cat = mine ? mine->player.Get() : nullptr;
  if (!cat) {
    lastHealth_ = -1.f;
    return;
  }
  const float health = Health(*cat);
  // One frame's loss with the rival at its teeth is one bite of that rival's.
  const game::NetworkCharacter* rival = rival_.Get();
  if (lastHealth_ >= 0.f && health < lastHealth_ && rival && rivalDistance_ < kBiteReach * 2.f) {
    if (!(harmSource_.Get() == rival)) {
      harmSource_ = rival;
      seenHarm_ = 0.f;
    }
    seenHarm_ = std::max(seenHarm_, lastHealth_ - health);
  }
  lastHealth_ = health;
}

void OnlineAutopilot::Fight(InputDriver& driver, const game::VelPlayer& cat,
                            const game::NetworkCharacter& rival, float distance) {
  const Vector3 target = rival.transform().position();
  if (distance > kCloseIn) {
    SteerTo(cat, target, 1.f);
  } else {
    // Close enough: turn to face it without pushing into it.
    SteerTo(cat, target, 0.f);
    wantedAxis_.y = 0.f;
  }
  // A bite reaches all round the cat's body: facing does not matter, distance does.
  if (distance < kBiteReach && (lastBite_ < 0.0 || now_ - lastBite_ >= biteWait_) &&
      Showing(InputDriver::FindWidget(kAttackButton))) {
    driver.Apply(InputAction::Press(kAttackButton));
    lastBite_ = now_;
    // No two bots bite in step, so two even cats do not fell each other in the same moment.
    biteWait_ = kBiteInterval + random_.Range(0.f, kBiteJitter);
  }
}

void OnlineAutopilot::Flee(const game::VelPlayer& cat, Vector3 from) {
  const Vector3 at = cat.transform().position();
  if (Flat(at - from) > kThreatRadius) {
    // Far enough: stand and let the others wear each other down.
    wantedAxis_ = {};
    progressSince_ = now_;
    return;
  }
  Vector3 away = at - from;
  away.y = 0.f;
  if (Flat(away) < 0.01f) away = {1.f, 0.f, 0.f};
  away = away.normalized();
  // Held by a rock or a tree: run off to one side for a while.
  if (now_ - progressSince_ > kProgressWindow) {
    if (Flat(at - progressFrom_) < kProgressMinimum) {
      sideUntil_ = now_ + kSideStep;
      side_ = -side_;
    }
    progressFrom_ = at;
    progressSince_ = now_;
  }
  if (now_ < sideUntil_) away = Vector3{away.z * side_, 0.f, -away.x * side_};
  Vector3 goal = at + away * kFleeLeg;
  // Cornered by the world's edge: run along it, towards the centre's side.
  goal.x = std::clamp(goal.x, -kWorldEdge, kWorldEdge);
  goal.z = std::clamp(goal.z, -kWorldEdge, kWorldEdge);
  SteerTo(cat, goal, 1.f);
}

void OnlineAutopilot::SteerTo(const game::VelPlayer& cat, Vector3 goal, float speed) {
  const Vector3 to = goal - cat.transform().position();
  if (Flat(to) < 0.5f) {
    wantedAxis_ = {};
    return;
  }
  const float off = engine::Mathf::DeltaAngle(Heading(cat.transform().forward()), Heading(to));
  const float turn = std::clamp(off * kTurnGain, -kMaxTurn, kMaxTurn);
  float forward = speed * std::clamp(1.f - std::abs(off) / 120.f, kMinForward, 1.f);
  forward = std::min(forward, std::sqrt(std::max(0.f, 1.f - turn * turn)));
  wantedAxis_ = {turn, speed > 0.f ? std::max(forward, kMinForward) : 0.f};
}

void OnlineAutopilot::ApplyStick(InputDriver& driver, const game::GameController& session) {
  if (wantSprint_ && !sprintHeld_ && Showing(InputDriver::FindWidget(kSprintButton))) {
    sprintHeld_ = driver.Apply(InputAction::Hold(kSprintButton));
  } else if (!wantSprint_ && sprintHeld_) {
    sprintHeld_ = false;
    driver.Apply(InputAction::Release(kSprintButton));
  }
  const Vector2 axis = Quantised(wantedAxis_);
  if (axis == appliedAxis_) return;
  const engine::Joystick* stick = session.joystick.Get();
  if (axis == Vector2::zero || (stick && stick->gameObject().activeInHierarchy())) {
    if (driver.Apply(InputAction::Joystick(axis))) appliedAxis_ = axis;
  }
}

void OnlineAutopilot::LetGo(InputDriver& driver) {
  if (eatHeld_) driver.Apply(InputAction::Release(kEatButton));
  eatHeld_ = false;
  if (sprintHeld_) driver.Apply(InputAction::Release(kSprintButton));
  sprintHeld_ = wantSprint_ = false;
  if (appliedAxis_ != Vector2::zero) driver.Apply(InputAction::Joystick(Vector2::zero));
  appliedAxis_ = wantedAxis_ = {};
}

// [SECTION] Chat

void OnlineAutopilot::MaybeSayALine() {
  static constexpr std::string_view kLines[] = {
      "Good hunting, everyone!", "This veld is mine.",
      "Anyone seen a buffalo?",  "Nice bite!",
      "Catch me if you can!",    "The waterhole is over here.",
  };
  static constexpr double kFirstLine = 8.0;  // run seconds into a match
  static constexpr double kEvery = 25.0;
  const game::OnlineMatchMaker* matchMaker = game::OnlineMatchMaker::SharedInstance();
  game::ChatController* chat = game::ChatController::SharedIfAny();
  if (!matchMaker || !matchMaker->isGameInProgress || !chat || !chat->IsChatAvailable()) {
    nextLine_ = -1.0;
    return;
  }
  if (nextLine_ < 0.0) nextLine_ = now_ + kFirstLine + static_cast<double>(options_.seed % 7);
  if (now_ < nextLine_) return;
  nextLine_ = now_ + kEvery;
  const size_t count = std::size(kLines);
  const std::string_view line = kLines[(options_.seed + linesSaid_++) % count];
  chat->SendChatMessage(game::ChatController::FilterMessage(line));
}

}  // namespace autopilot
