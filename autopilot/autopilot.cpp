#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/joystick.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/cutscenes/cutscene_manager.h"
#include "game/family/family_member.h"
#include "game/player/vel_player.h"
#include "game/quests/mushroom.h"
#include "game/quests/water.h"

namespace autopilot {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::Constants;

constexpr std::string_view kPlayButton = "offlineGameButton";
constexpr std::string_view kAttackButton = "attackButton";
constexpr std::string_view kJumpButton = "jumpButton";
constexpr std::string_view kSprintButton = "sprintButton";
constexpr std::string_view kEatButton = "eatButton";
constexpr std::string_view kDrinkButton = "drinkButton";
constexpr std::string_view kHintOkButton = "tutorialOkButton";

constexpr double kPlayRetry = 2.0;     // run seconds before Play is pressed again
constexpr double kSkipRetry = 0.25;    // run seconds between presses of Escape on the story
constexpr double kBiteInterval = 0.5;  // run seconds between presses of the bite button
constexpr float kBiteReach = 4.2f;     // world units from the cat's body centre to the prey's box
constexpr float kThreatRadius = 28.f;  // a provoked foe this close is dealt with first
constexpr float kSafeDistance = 45.f;  // past the creatures' sensing range: the flight is over
constexpr float kFleeLeg = 40.f;       // world units of each flight goal
constexpr float kQuestSight = 45.f;    // world units within which a quest pick-up draws the cat
constexpr float kQuestNear = 20.f;     // world units within which it comes before a hunt
constexpr double kHuntGiveUp = 30.0;   // run seconds on one creature before leaving it be
constexpr double kAvoidFor = 60.0;     // run seconds a creature given up on is left alone
constexpr double kMealWait = 6.0;     // run seconds to walk up to a kill until its eat button shows
constexpr double kMealLimit = 6.0;    // a meal takes 2 s; longer means it is not going on
constexpr double kDrinkLimit = 30.0;  // a full drink takes 20 s from empty
constexpr double kSeekWaterLimit = 90.0;
constexpr double kProgressWindow = 2.5;  // run seconds over which the cat must get somewhere
constexpr float kProgressMinimum = 1.5f;
constexpr double kUnstickBack = 0.7;  // run seconds backing off
constexpr double kUnstickTurn = 1.4;  // then turning forward until this
constexpr float kWaypointArrive = 8.f;
constexpr float kWaypointNear = 50.f;  // a waypoint lies this far from the cat, or up to
constexpr float kWaypointFar = 160.f;
constexpr float kMapInset = 0.1f;        // share of the map kept clear of its edges
constexpr float kShoreReach = 3.f;       // world units past the shore the cat aims for
constexpr double kWetSettle = 0.2;       // run seconds on the water before drinking
constexpr float kMushroomNear = 60.f;    // a mushroom this close is worth a detour
constexpr float kSprintMinimum = 0.25f;  // stamina share a sprint starts from
constexpr float kSprintDistance = 12.f;  // prey farther than this is sprinted after
// Estimates of a fight, seconds: one bite's animation, and the interval of a foe's hits.
constexpr float kSecondsPerBite = 0.9f;
constexpr float kSecondsPerHit = 0.6f;
constexpr float kFightMargin = 0.6f;     // share of its health the cat will stake on a fight
constexpr float kTurnGain = 1.f / 55.f;  // stick x per degree off the goal
constexpr float kMaxTurn = 0.95f;
constexpr float kMinForward = 0.3f;  // the cat idles below a small forward push
constexpr float kAxisStep = 0.05f;   // the stick moves in these steps, so it is not re-applied
                                     // for every small change

float Flat(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

float Heading(Vector3 v) { return std::atan2(v.x, v.z) * engine::Mathf::Rad2Deg; }

float Fill(const engine::Ref<game::VelSlider>& meter) { return meter ? meter->fill() : 1.f; }

Vector2 Quantised(Vector2 axis) {
  return {std::round(axis.x / kAxisStep) * kAxisStep, std::round(axis.y / kAxisStep) * kAxisStep};
}

bool Alive(const game::Enemy& enemy) {
  const Constants::EnemyState s = enemy.State();
  return s != Constants::kEnemyDead && s != Constants::kEnemyEaten && s != Constants::kEnemyFree &&
         enemy.gameObject().activeInHierarchy();
}

/// The distance from `from` to the nearest point of the creature's body box, world units.
float Reach(const game::Enemy& enemy, Vector3 from) {
  const auto* collider = enemy.gameObject().GetComponent<engine::Collider>();
  if (!collider) return Vector3::Distance(from, enemy.transform().position());
  const engine::Bounds b = collider->bounds();
  const Vector3 lo = b.min();
  const Vector3 hi = b.max();
  const Vector3 nearest{std::clamp(from.x, lo.x, hi.x), std::clamp(from.y, lo.y, hi.y),
                        std::clamp(from.z, lo.z, hi.z)};
  return Vector3::Distance(from, nearest);
}

Vector3 BodyCentre(const game::VelPlayer& cat) {
  if (const auto* c = cat.gameObject().GetComponent<engine::Collider>()) return c->bounds().center;
  return cat.transform().position();
}

}  // namespace

std::string_view Autopilot::ModeName(Mode mode) {
  switch (mode) {
    case Mode::kStartMenu:
      return "start menu";
    case Mode::kIntro:
      return "intro";
    case Mode::kExplore:
      return "explore";
    case Mode::kHunt:
      return "hunt";
    case Mode::kEat:
      return "eat";
    case Mode::kForage:
      return "forage";
    case Mode::kSeekWater:
      return "seek water";
    case Mode::kDrink:
      return "drink";
    case Mode::kFlee:
      return "flee";
    case Mode::kUnstick:
      return "unstick";
    case Mode::kOver:
      return "over";
  }
  return "?";
}

Autopilot::Autopilot(Options options) : options_(options), random_(options.seed) {}

Autopilot::~Autopilot() = default;

void Autopilot::SetMode(Mode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  modeSince_ = now_;
  progressSince_ = now_;
  if (const game::VelPlayer* cat = cat_.Get()) progressFrom_ = cat->transform().position();
}

// [SECTION] Per frame

void Autopilot::BeforeFrame(SessionRunner& runner) {
  if (mode_ == Mode::kOver) return;
  now_ = runner.runTime();
  InputDriver& driver = runner.driver();
  game::GameController* session = game::GameController::SharedController();
  if (!session) {  // the splash or the story: the story is skipped as a person would
    SkipStory(driver);
    return;
  }
  if (!(session_ == session)) {
    // A new game scene: whatever was known of the last one is gone.
    session_ = session;
    cat_.Reset();
    playButton_.Reset();
    eatButton_.Reset();
    drinkButton_.Reset();
    sprintButton_.Reset();
    mapKnown_ = false;
    waters_.clear();
    mushrooms_.clear();
    quests_.Reset();
    mushroom_.Reset();
    target_.Reset();
    carcass_.Reset();
    threat_.Reset();
    avoided_.clear();
    hasGoal_ = false;
    dead_ = false;
    eatHeld_ = drinkHeld_ = sprintHeld_ = false;
    wantedAxis_ = appliedAxis_ = {};
    SetMode(Mode::kStartMenu);
  }
  if (session->GameState() == Constants::kGameStateEnded) {
    LetGo(driver);
    SetMode(Mode::kOver);
    return;
  }
  game::VelPlayer* cat = session->player.Get();
  if (cat && cat->State() == Constants::kPlayerDead) {
    if (!dead_) LetGo(driver);  // the game over screen follows; nothing is pressed meanwhile
    dead_ = true;
    return;
  }
  if (now_ + 1e-9 < nextThink_) return;
  nextThink_ = now_ + options_.thinkInterval;
  Think(driver, *session, cat);
}

void Autopilot::Think(InputDriver& driver, game::GameController& session, game::VelPlayer* cat) {
  // A first-time hint that holds the game is read and closed; the others are read on the go.
  if (cat && !session.CanInteract() && Showing(InputDriver::FindWidget(kHintOkButton))) {
    LetGo(driver);
    Press(driver, kHintOkButton);
    return;
  }
  if (!cat) {
    if (!playButton_) playButton_ = InputDriver::FindWidget(kPlayButton);
    const bool due = lastPlayPress_ < 0.0 || now_ - lastPlayPress_ >= kPlayRetry;
    if (due && Showing(playButton_.Get())) {
      Press(driver, kPlayButton);
      lastPlayPress_ = now_;
    }
    return;
  }
  if (cat != cat_.Get()) {
    cat_ = cat;
    SetMode(Mode::kIntro);
  }
  if (mode_ == Mode::kStartMenu) SetMode(Mode::kIntro);
  if (mode_ == Mode::kIntro) {
    if (!cat->IsCameraRotationComplete() || !session.CanInteract()) return;
    LearnMap(*cat);
    SetMode(Mode::kExplore);
  }
  // A visit to the menu's crafting pauses the game; nothing else is pressed meanwhile.
  const bool calm = mode_ == Mode::kExplore && !Threat(*cat);
  if (quests_.Craft(driver, now_, calm && session.CanInteract())) {
    LetGo(driver);
    return;
  }
  if (!session.CanInteract()) {
    LetGo(driver);  // paused: the controls do nothing until it runs again
    return;
  }
  wantSprint_ = false;
  wantJump_ = false;
  Decide(driver, session, *cat);
  ApplyControls(driver, session);
}

void Autopilot::Decide(InputDriver& driver, game::GameController& session, game::VelPlayer& cat) {
  const game::UIController* hud = session.uiController.Get();
  const float water = hud ? Fill(hud->waterSlider) : 1.f;
  const float hunger = hud ? Fill(hud->hungerSlider) : 1.f;
  game::Enemy* threat = Threat(cat);

  // What a held button is doing finishes first, unless a foe interrupts it.
  if (mode_ == Mode::kEat && ContinueEating(driver, cat, threat)) return;
  if (mode_ == Mode::kDrink && ContinueDrinking(driver, session, threat)) return;
  if (mode_ == Mode::kUnstick && ContinueUnstick(driver)) return;

  if (threat) {
    // A foe too strong alone is fought once the family holds it.
    if (CanTake(*threat, cat) || family_.CallAgainst(driver, cat, *threat, now_)) {
      if (target_.Get() != threat || mode_ == Mode::kFlee) StartHunt(*threat);
    } else if (mode_ != Mode::kFlee) {
      threat_ = threat;
      SetMode(Mode::kFlee);
    }
  } else if (mode_ == Mode::kFlee && threat_ && Alive(*threat_.Get()) &&
             FamilyTactics::Helping(cat, *threat_.Get())) {
    StartHunt(*threat_.Get());  // the family caught up with the chaser: turn and fight it
  } else if (mode_ == Mode::kFlee) {
    const game::Enemy* chaser = threat_.Get();
    const bool safe =
        !chaser || !Alive(*chaser) || !chaser->IsProvoked() ||
        Flat(chaser->transform().position() - cat.transform().position()) > kSafeDistance;
    if (safe) SetMode(Mode::kExplore);
  }

  if (mode_ != Mode::kFlee && mode_ != Mode::kHunt) {
    if (!eatButton_) eatButton_ = InputDriver::FindWidget(kEatButton);
    if (Showing(eatButton_.Get()) && hunger < options_.peckish) {
      carcass_.Reset();
      SetMode(Mode::kEat);
      wantedAxis_ = {};
      return;
    }
    if (water < options_.thirsty) {
      SetMode(Mode::kSeekWater);
    } else if (mode_ == Mode::kSeekWater) {
      SetMode(Mode::kExplore);
    }
  }
  if (mode_ == Mode::kExplore || mode_ == Mode::kForage || mode_ == Mode::kFlee) {
    // A low cat hunts prey only: a kill refills its health.
    const bool low = HealthShare(session) < options_.fleeHealth;
    const float radius =
        hunger < options_.starving ? engine::Mathf::Infinity : options_.sightRadius;
    game::Enemy* prey = nullptr;
    // A quest pick-up close by comes before a hunt; the hunt can wait a few steps.
    Vector3 item;
    const bool itemNear = mode_ == Mode::kExplore && !low && hunger >= options_.hungry &&
                          quests_.Nearest(cat.transform().position(), kQuestNear, now_, item);
    if ((mode_ != Mode::kFlee || low) && !itemNear) {
      prey = ChooseTarget(cat, low || mode_ == Mode::kFlee, radius);
    }
    float distance = 0.f;
    game::Mushroom* mushroom = NearestMushroom(cat, distance);
    const bool forage = mushroom && mode_ != Mode::kFlee &&
                        ((hunger < options_.peckish && distance < kMushroomNear) ||
                         (hunger < options_.hungry && !prey));
    if (forage) {
      mushroom_ = mushroom;
      SetMode(Mode::kForage);
    } else if (prey) {
      StartHunt(*prey);
    } else if (mode_ == Mode::kForage) {
      SetMode(Mode::kExplore);
    }
  }

  switch (mode_) {
    case Mode::kHunt:
      Hunt(driver, session, cat);
      break;
    case Mode::kFlee:
      Flee(cat);
      break;
    case Mode::kSeekWater:
      SeekWater(cat);
      break;
    case Mode::kForage:
      Forage(cat);
      break;
    case Mode::kExplore:
      Explore(cat);
      break;
    default:
      break;
  }
  WatchProgress(cat);
}

// [SECTION] Modes

bool Autopilot::ContinueEating(InputDriver& driver, const game::VelPlayer& cat,
                               const game::Enemy* threat) {
  const double since = now_ - modeSince_;
  if (threat && threat->State() == Constants::kEnemyAttacking) {
    Release(driver, kEatButton, eatHeld_);  // bitten while eating: fight first
    SetMode(Mode::kExplore);
    return false;
  }
  if (!eatButton_) eatButton_ = InputDriver::FindWidget(kEatButton);
  const bool showing = Showing(eatButton_.Get());
  if (eatHeld_) {
    // The meal ends when the button goes: eaten, or the food left the cat's reach.
    if (showing && since < kMealWait + kMealLimit) return true;
    Release(driver, kEatButton, eatHeld_);
    carcass_.Reset();
    SetMode(Mode::kExplore);
    return false;
  }
  if (showing) {
    wantedAxis_ = {};
    // Moving ends a meal: the stick is let go before the button is held.
    if (appliedAxis_ != Vector2::zero) {
      ApplyControls(driver, *game::GameController::SharedController());
      return true;
    }
    Hold(driver, kEatButton, eatHeld_);
    return true;
  }
  const game::Enemy* carcass = carcass_.Get();
  if (carcass && carcass->State() == Constants::kEnemyDead && since < kMealWait) {
    // Walk up to the kill until its eat button shows.
    goal_ = carcass->transform().position();
    hasGoal_ = true;
    SteerToGoal(cat, 0.3f);
    ApplyControls(driver, *game::GameController::SharedController());
    return true;
  }
  carcass_.Reset();
  SetMode(Mode::kExplore);
  return false;
}

bool Autopilot::ContinueDrinking(InputDriver& driver, const game::GameController& session,
                                 const game::Enemy* threat) {
  const game::UIController* hud = session.uiController.Get();
  const float water = hud ? Fill(hud->waterSlider) : 1.f;
  if (!drinkButton_) drinkButton_ = InputDriver::FindWidget(kDrinkButton);
  const bool showing = Showing(drinkButton_.Get());
  const bool attacked = threat && threat->State() == Constants::kEnemyAttacking;
  if (!showing || water >= options_.quenched || attacked || now_ - modeSince_ > kDrinkLimit) {
    Release(driver, kDrinkButton, drinkHeld_);
    SetMode(Mode::kExplore);
    hasGoal_ = false;
    return false;
  }
  wantedAxis_ = {};
  if (appliedAxis_ != Vector2::zero) {
    ApplyControls(driver, session);  // moving would end the drink
    return true;
  }
  Hold(driver, kDrinkButton, drinkHeld_);
  return true;
}

bool Autopilot::ContinueUnstick(InputDriver& driver) {
  const double since = now_ - modeSince_;
  if (since < kUnstickBack) {
    wantedAxis_ = {0.5f * unstickTurn_, -0.7f};
  } else if (since < kUnstickTurn) {
    if (since - options_.thinkInterval < kUnstickBack) wantJump_ = true;
    wantedAxis_ = {0.85f * unstickTurn_, 0.45f};
  } else {
    hasGoal_ = false;  // a fresh waypoint, away from whatever held the cat
    SetMode(Mode::kExplore);
    return false;
  }
  ApplyControls(driver, *game::GameController::SharedController());
  return true;
}

void Autopilot::StartHunt(game::Enemy& enemy) {
  if (target_.Get() != &enemy) {
    target_ = &enemy;
    targetSince_ = now_;
  }
  SetMode(Mode::kHunt);
}

void Autopilot::Hunt(InputDriver& driver, const game::GameController& session,
                     const game::VelPlayer& cat) {
  game::Enemy* target = target_.Get();
  if (!target || !Alive(*target)) {
    target_.Reset();
    if (target && target->State() == Constants::kEnemyDead) {
      carcass_ = target;  // a kill: eat it
      SetMode(Mode::kEat);
      wantedAxis_ = {};
      return;
    }
    SetMode(Mode::kExplore);
    Explore(cat);
    return;
  }
  const Vector3 at = cat.transform().position();
  const Vector3 prey = target->transform().position();
  if (now_ - targetSince_ > kHuntGiveUp || Flat(prey - at) > options_.sightRadius * 1.2f) {
    Avoid(*target);
    target_.Reset();
    SetMode(Mode::kExplore);
    Explore(cat);
    return;
  }
  const float reach = Reach(*target, BodyCentre(cat));
  if (reach <= kBiteReach && now_ - lastBite_ >= kBiteInterval &&
      cat.State() != Constants::kPlayerAttacking) {
    Press(driver, kAttackButton);
    lastBite_ = now_;
  }
  // Lead a running creature by where it will be when the cat gets there.
  Vector3 lead = prey;
  if (const auto* body = target->myRigidbody.Get()) {
    const float seconds = std::min(1.f, Flat(prey - at) / 12.f);
    lead += body->velocity() * seconds;
  }
  goal_ = lead;
  hasGoal_ = true;
  SteerToGoal(cat, reach < 3.f ? 0.5f : 1.f);
  const game::UIController* hud = session.uiController.Get();
  const engine::Image* stamina = hud ? hud->gameMenuStaminaSlider.Get() : nullptr;
  const bool rested = !stamina || stamina->fillAmount() > (sprintHeld_ ? 0.05f : kSprintMinimum);
  wantSprint_ = !target->canAttack && reach > kSprintDistance && rested;
}

void Autopilot::Flee(const game::VelPlayer& cat) {
  const game::Enemy* chaser = threat_.Get();
  const Vector3 at = cat.transform().position();
  Vector3 away = chaser ? at - chaser->transform().position() : cat.transform().forward();
  away.y = 0.f;
  away = Flat(away) > 1e-3f ? away.normalized() : cat.transform().forward();
  Vector3 wanted = at + away * kFleeLeg;
  const Vector3 inside = InsideMap(wanted);
  if (Flat(inside - wanted) > kFleeLeg * 0.5f) {
    // The edge of the map: run along it, on the side nearer the middle.
    const Vector3 side{away.z, 0.f, -away.x};
    const Vector3 middle = (mapMin_ + mapMax_) * 0.5f;
    const float toMiddle = Vector3::Dot(side, middle - at);
    wanted = at + (toMiddle >= 0.f ? side : side * -1.f) * kFleeLeg;
  }
  goal_ = InsideMap(wanted);
  hasGoal_ = true;
  SteerToGoal(cat, 1.f);
  wantSprint_ = true;
}

void Autopilot::SeekWater(const game::VelPlayer& cat) {
  if (!drinkButton_) drinkButton_ = InputDriver::FindWidget(kDrinkButton);
  // On the water's very edge the cat slips on and off it: it drinks once it has stayed on.
  if (!cat.isOnWater) {
    wetSince_ = -1.0;
  } else if (wetSince_ < 0.0) {
    wetSince_ = now_;
  }
  const bool settled = wetSince_ >= 0.0 && now_ - wetSince_ >= kWetSettle;
  if (settled && Showing(drinkButton_.Get())) {
    wantedAxis_ = {};
    SetMode(Mode::kDrink);
    return;
  }
  Vector3 shore;
  if (now_ - modeSince_ > kSeekWaterLimit || !FindShore(cat, shore)) {
    // No water to be found or reached: wander and look again later.
    SetMode(Mode::kExplore);
    Explore(cat);
    return;
  }
  goal_ = shore;
  hasGoal_ = true;
  SteerToGoal(cat, 1.f);
}

void Autopilot::Forage(const game::VelPlayer& cat) {
  const game::Mushroom* mushroom = mushroom_.Get();
  if (!mushroom) {
    SetMode(Mode::kExplore);
    Explore(cat);
    return;
  }
  goal_ = mushroom->transform().position();
  hasGoal_ = true;
  // Slow at the end: the eat button shows once the cat is over it.
  SteerToGoal(cat, Flat(goal_ - cat.transform().position()) < 6.f ? 0.4f : 1.f);
}

void Autopilot::Explore(const game::VelPlayer& cat) {
  if (const game::FamilyMember* member = FamilyTactics::MemberToMeet(cat)) {
    // A future family member nearby: walk up to it, slowly, so the meeting plays.
    goal_ = member->transform().position();
    hasGoal_ = true;
    goingToMeet_ = true;
    SteerToGoal(cat, 0.6f);
    return;
  }
  if (goingToMeet_) hasGoal_ = false;  // met (or left behind): back to the waypoints
  goingToMeet_ = false;
  const Vector3 at = cat.transform().position();
  // A quest object in sight is worth the detour; the walk resumes once it is taken.
  Vector3 item;
  if (quests_.Nearest(at, kQuestSight, now_, item)) {
    goal_ = item;
    hasGoal_ = false;  // a fresh waypoint afterwards
    const Vector3 to = item - at;
    SteerToGoal(cat, Flat(to) < 6.f ? 0.5f : 1.f);
    return;
  }
  if (!hasGoal_ || Flat(goal_ - at) < kWaypointArrive) {
    goal_ = NextWaypoint(cat);
    hasGoal_ = true;
  }
  SteerToGoal(cat, 1.f);
}

void Autopilot::WatchProgress(const game::VelPlayer& cat) {
  const bool moving = mode_ == Mode::kExplore || mode_ == Mode::kHunt ||
                      mode_ == Mode::kSeekWater || mode_ == Mode::kFlee || mode_ == Mode::kForage;
  const Vector3 at = cat.transform().position();
  if (!moving) return;
  if (now_ - progressSince_ < kProgressWindow) return;
  const float moved = Flat(at - progressFrom_);
  progressFrom_ = at;
  progressSince_ = now_;
  if (moved >= kProgressMinimum) {
    unstickAttempts_ = 0;
    return;
  }
  // Standing by a creature it is biting is not being stuck.
  const game::Enemy* target = target_.Get();
  if (mode_ == Mode::kHunt && target && Reach(*target, BodyCentre(cat)) < kBiteReach * 1.5f) {
    return;
  }
  ++unstickAttempts_;
  if (mode_ == Mode::kHunt && target && unstickAttempts_ >= 3) {
    Avoid(*target_.Get());
    target_.Reset();
  }
  unstickTurn_ = random_.Value() < 0.5f ? -1.f : 1.f;
  SetMode(Mode::kUnstick);
}

// [SECTION] Judgement

std::vector<Autopilot::Seen> Autopilot::LiveCreatures(const game::VelPlayer& cat,
                                                      float radius) const {
  std::vector<Seen> seen;
  const Vector3 at = cat.transform().position();
  auto consider = [&](game::Enemy* enemy) {
    if (!enemy || !Alive(*enemy)) return;
    const float d = Flat(enemy->transform().position() - at);
    if (d <= radius) seen.push_back({enemy, d});
  };
  const game::GameController* session = game::GameController::SharedController();
  const game::EnemyGenerator* spawner = session ? session->enemyGenerator.Get() : nullptr;
  if (spawner) {
    for (const engine::Ref<game::Enemy>& enemy : spawner->enemyList) consider(enemy.Get());
  } else if (engine::Runtime::Exists()) {
    for (game::Enemy* enemy : engine::Runtime::Get().scene().FindObjectsOfType<game::Enemy>()) {
      consider(enemy);
    }
  }
  return seen;
}

game::Enemy* Autopilot::Threat(const game::VelPlayer& cat) const {
  game::Enemy* nearest = nullptr;
  float best = kThreatRadius;
  for (const Seen& s : LiveCreatures(cat, kThreatRadius)) {
    const game::Enemy& e = *s.enemy;
    if (!e.canAttack || !e.IsProvoked() || e.Player() != &cat) continue;
    if (s.distance < best) {
      best = s.distance;
      nearest = s.enemy;
    }
  }
  return nearest;
}

bool Autopilot::CanTake(const game::Enemy& enemy, const game::VelPlayer& cat) const {
  if (!enemy.canAttack || enemy.damageValue <= 0) return true;
  const int attack = std::max(1, cat.DamageValue());
  const int bites = (std::max(1, enemy.health) + attack - 1) / attack;
  const float hits = std::ceil(static_cast<float>(bites) * kSecondsPerBite / kSecondsPerHit) + 1.f;
  const float cost = hits * static_cast<float>(enemy.damageValue);
  const game::GameController* session = game::GameController::SharedController();
  const game::UIController* hud = session ? session->uiController.Get() : nullptr;
  const float health = hud && hud->healthSlider ? hud->healthSlider->CurrentValue() : 0.f;
  return cost < health * kFightMargin;
}

game::Enemy* Autopilot::ChooseTarget(const game::VelPlayer& cat, bool preyOnly,
                                     float radius) const {
  game::Enemy* best = nullptr;
  float bestScore = engine::Mathf::Infinity;
  for (const Seen& s : LiveCreatures(cat, radius)) {
    const game::Enemy& e = *s.enemy;
    // Fish keep to the water and flyers to the air: the cat cannot follow either.
    if (e.onWaterOnly || e.canFly || Avoiding(e)) continue;
    if (e.canAttack && (preyOnly || !CanTake(e, cat))) continue;
    // Foes come to the cat by themselves; prey is worth the walk.
    const float score = s.distance + (e.canAttack ? 20.f : 0.f);
    if (score < bestScore) {
      bestScore = score;
      best = s.enemy;
    }
  }
  return best;
}

game::Mushroom* Autopilot::NearestMushroom(const game::VelPlayer& cat, float& distance) const {
  game::Mushroom* best = nullptr;
  distance = engine::Mathf::Infinity;
  const Vector3 at = cat.transform().position();
  for (const engine::Ref<game::Mushroom>& ref : mushrooms_) {
    game::Mushroom* m = ref.Get();
    if (!m || !m->gameObject().activeInHierarchy()) continue;
    const float d = Flat(m->transform().position() - at);
    if (d < distance) {
      distance = d;
      best = m;
    }
  }
  return best;
}

bool Autopilot::FindShore(const game::VelPlayer& cat, Vector3& shore) const {
  const Vector3 at = cat.transform().position();
  float best = engine::Mathf::Infinity;
  bool found = false;
  for (const engine::Ref<engine::Collider>& ref : waters_) {
    const engine::Collider* water = ref.Get();
    if (!water || !water->gameObject().activeInHierarchy()) continue;
    const engine::Bounds b = water->bounds();
    const Vector3 lo = b.min();
    const Vector3 hi = b.max();
    Vector3 edge{std::clamp(at.x, lo.x, hi.x), at.y, std::clamp(at.z, lo.z, hi.z)};
    // A step past the edge, toward the middle, so the cat is on the water and not beside it.
    Vector3 in = b.center - edge;
    in.y = 0.f;
    if (Flat(in) > kShoreReach) edge += in.normalized() * kShoreReach;
    const float d = Flat(edge - at);
    if (d < best) {
      best = d;
      shore = edge;
      found = true;
    }
  }
  return found;
}

Vector3 Autopilot::InsideMap(Vector3 p) const {
  const Vector3 inset = (mapMax_ - mapMin_) * kMapInset;
  return {std::clamp(p.x, mapMin_.x + inset.x, mapMax_.x - inset.x), p.y,
          std::clamp(p.z, mapMin_.z + inset.z, mapMax_.z - inset.z)};
}

Vector3 Autopilot::NextWaypoint(const game::VelPlayer& cat) {
  const Vector3 at = cat.transform().position();
  Vector3 pick = (mapMin_ + mapMax_) * 0.5f;
  for (int attempt = 0; attempt < 12; ++attempt) {
    const float angle = random_.Range(0.f, 360.f) * engine::Mathf::Deg2Rad;
    const float distance = random_.Range(kWaypointNear, kWaypointFar);
    const Vector3 p = InsideMap(at + Vector3{std::sin(angle), 0.f, std::cos(angle)} * distance);
    if (Flat(p - at) < kWaypointNear * 0.5f) continue;  // squeezed against the edge
    bool wet = false;
    for (const engine::Ref<engine::Collider>& ref : waters_) {
      const engine::Collider* water = ref.Get();
      if (!water) continue;
      engine::Bounds b = water->bounds();
      b.Expand(10.f);
      wet = wet || (p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z && p.z <= b.max().z);
    }
    if (wet) continue;
    pick = p;
    break;
  }
  return pick;
}

void Autopilot::Avoid(game::Enemy& enemy) {
  std::erase_if(avoided_, [&](const Avoided& a) { return !a.enemy || a.until <= now_; });
  avoided_.push_back({engine::Ref<game::Enemy>(&enemy), now_ + kAvoidFor});
}

bool Autopilot::Avoiding(const game::Enemy& enemy) const {
  return std::any_of(avoided_.begin(), avoided_.end(),
                     [&](const Avoided& a) { return a.enemy.Get() == &enemy && a.until > now_; });
}

// [SECTION] Controls

void Autopilot::SteerToGoal(const game::VelPlayer& cat, float speed) {
  const Vector3 to = goal_ - cat.transform().position();
  const float distance = Flat(to);
  if (distance < 0.5f) {
    wantedAxis_ = {};
    return;
  }
  const float off = engine::Mathf::DeltaAngle(Heading(cat.transform().forward()), Heading(to));
  const float turn = std::clamp(off * kTurnGain, -kMaxTurn, kMaxTurn);
  // Slow down for a sharp turn, so the turning circle stays small.
  float forward = speed * std::clamp(1.f - std::abs(off) / 120.f, kMinForward, 1.f);
  forward = std::min(forward, std::sqrt(std::max(0.f, 1.f - turn * turn)));
  wantedAxis_ = {turn, std::max(forward, kMinForward)};
}

void Autopilot::ApplyControls(InputDriver& driver, const game::GameController& session) {
  if (const engine::Joystick* held = session.joystick.Get();
      held && appliedAxis_ != Vector2::zero && !held->gameObject().activeInHierarchy()) {
    // An episode took the controls away and ended the drag: lift the finger to start anew.
    driver.Apply(InputAction::Joystick(Vector2::zero));
    appliedAxis_ = {};
  }
  const Vector2 axis = Quantised(wantedAxis_);
  if (axis != appliedAxis_) {
    const engine::Joystick* stick = session.joystick.Get();
    if (axis == Vector2::zero || (stick && stick->gameObject().activeInHierarchy())) {
      if (driver.Apply(InputAction::Joystick(axis))) appliedAxis_ = axis;
    }
  }
  if (wantSprint_) {
    if (!sprintButton_) sprintButton_ = InputDriver::FindWidget(kSprintButton);
    if (Showing(sprintButton_.Get())) Hold(driver, kSprintButton, sprintHeld_);
  } else {
    Release(driver, kSprintButton, sprintHeld_);
  }
  if (wantJump_) {
    Press(driver, kJumpButton);
    wantJump_ = false;
  }
}

void Autopilot::Hold(InputDriver& driver, std::string_view button, bool& held) {
  if (held) return;
  held = driver.Apply(InputAction::Hold(button));
}

void Autopilot::Release(InputDriver& driver, std::string_view button, bool& held) {
  if (!held) return;
  held = false;
  driver.Apply(InputAction::Release(button));
}

void Autopilot::SkipStory(InputDriver& driver) {
  const auto* story = engine::Runtime::Get().scene().FindObjectOfType<game::CutsceneManager>();
  if (!story || !story->StoryPlaying()) return;
  if (lastSkip_ >= 0.0 && now_ - lastSkip_ < kSkipRetry) return;
  driver.Apply(InputAction::Key(engine::KeyCode::kEscape));
  lastSkip_ = now_;
}

void Autopilot::Press(InputDriver& driver, std::string_view button) {
  driver.Apply(InputAction::Press(button));
}

void Autopilot::LetGo(InputDriver& driver) {
  if (appliedAxis_ != Vector2::zero) driver.Apply(InputAction::Joystick(Vector2::zero));
  appliedAxis_ = wantedAxis_ = {};
  Release(driver, kEatButton, eatHeld_);
  Release(driver, kDrinkButton, drinkHeld_);
  Release(driver, kSprintButton, sprintHeld_);
}

// [SECTION] Reading the world

void Autopilot::LearnMap(const game::VelPlayer& cat) {
  if (mapKnown_) return;
  mapKnown_ = true;
  bool any = false;
  engine::Scene& scene = engine::Runtime::Get().scene();
  for (engine::GameObject* ground : scene.FindGameObjectsWithTag(game::tags::kTerrain)) {
    const auto* collider = ground->GetComponent<engine::Collider>();
    if (!collider) continue;
    const engine::Bounds b = collider->bounds();
    mapMin_ = any ? Vector3::Min(mapMin_, b.min()) : b.min();
    mapMax_ = any ? Vector3::Max(mapMax_, b.max()) : b.max();
    any = true;
  }
  if (!any) {
    // No ground to measure: a square around the cat.
    const Vector3 at = cat.transform().position();
    mapMin_ = at - Vector3{200.f, 200.f, 200.f};
    mapMax_ = at + Vector3{200.f, 200.f, 200.f};
  }
  waters_.clear();
  for (engine::GameObject* water : scene.FindGameObjectsWithTag(game::tags::kWater)) {
    if (!water->GetComponent<game::Water>()) continue;
    if (auto* collider = water->GetComponent<engine::Collider>()) waters_.emplace_back(collider);
  }
  mushrooms_.clear();
  for (game::Mushroom* mushroom : scene.FindObjectsOfType<game::Mushroom>()) {
    mushrooms_.emplace_back(mushroom);
  }
}

bool Autopilot::Showing(const engine::GameObject* widget) {
  if (!widget || !widget->activeInHierarchy()) return false;
  const auto* button = widget->GetComponent<engine::Button>();
  return !button || button->interactable;
}

float Autopilot::HealthShare(const game::GameController& session) const {
  const game::UIController* hud = session.uiController.Get();
  const game::VelSlider* health = hud ? hud->healthSlider.Get() : nullptr;
  if (!health || health->maxValue <= 0.f) return 1.f;
  return health->CurrentValue() / health->maxValue;
}

}  // namespace autopilot
