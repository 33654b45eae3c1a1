#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "autopilot/session_runner.h"
#include "engine/core/ref.h"
#include "engine/math/random.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace game {
class Enemy;
class GameController;
class NetworkCharacter;
class VelPlayer;
}  // namespace game

namespace autopilot {

/// A bot for online rooms, playing through the same widgets as a person: it presses Online on
/// the start menu, waits in the room, then hunts the other players' cats. A rival it can take it
/// closes in on and bites; one it cannot, it runs from. What it can take it judges by the bites
/// each side needs, and it learns from the bites it gets: once a rival has hurt it, the harm it
/// saw counts, not what the rival's stats promised. It is finished once its match is decided and
/// the room is left.
class OnlineAutopilot : public InputSource {
 public:
  struct Options {
    uint64_t seed = 1;
    double thinkInterval = 0.1;  // run seconds between decisions
  };

  enum class Phase : uint8_t { kMenu, kIntro, kRoam, kFight, kFlee, kDead, kOver, kHunt, kEat };

  /// What one side of a fight has: health left and harm per bite.
  struct Side {
    float health = 0.f;
    float harmPerBite = 0.f;
  };
  /// Whether `me` outlasts `rival` trading bite for bite, or needs at most one bite more (the
  /// first bite makes that up).
  static bool CanTake(Side me, Side rival);

  explicit OnlineAutopilot(Options options);

  void BeforeFrame(SessionRunner& runner) override;
  bool finished() const override { return phase_ == Phase::kOver; }
  std::string_view description() const override { return "the online autopilot"; }

  Phase phase() const { return phase_; }
  static std::string_view PhaseName(Phase phase);
  /// How the match went, once decided.
  std::optional<bool> outcome() const { return outcome_; }

 private:
  void Think(InputDriver& driver, game::GameController& session);
  void Fight(InputDriver& driver, const game::VelPlayer& cat, const game::NetworkCharacter& rival,
             float distance);
  void Flee(const game::VelPlayer& cat, engine::Vector3 from);
  /// The room's creatures, when no rival is near: the nearest one it can take is chased and
  /// bitten, and a kill is eaten. False when there is none to hunt.
  bool HuntCreatures(InputDriver& driver, game::GameController& session, game::VelPlayer& cat);
  /// Holds the eat button while a meal lasts; false once it is over.
  bool ContinueEating(InputDriver& driver, game::GameController& session);
  void SteerTo(const game::VelPlayer& cat, engine::Vector3 goal, float speed);
  void ApplyStick(InputDriver& driver, const game::GameController& session);
  void LetGo(InputDriver& driver);
  /// Every frame: a loss of health with the rival at its teeth is what that rival's bite does.
  void WatchHarm();
  void SetPhase(Phase phase);

  Options options_;
  engine::Random random_;  // the bot's own, never the runtime's
  double biteWait_ = 0.9;
  Phase phase_ = Phase::kMenu;
  double now_ = 0.0;
  double nextThink_ = 0.0;
  double lastOnlinePress_ = -1.0;
  double lastBite_ = -1.0;
  double decidedAt_ = -1.0;
  std::optional<bool> outcome_;
  engine::Ref<const game::GameController> session_;

  // Learning: the harm per bite seen from the rival that last came close.
  engine::Ref<const game::NetworkCharacter> harmSource_;
  float lastHealth_ = -1.f;
  float seenHarm_ = 0.f;

  // Hunting the room's creatures.
  engine::Ref<const game::Enemy> prey_;
  double preySince_ = -1.0;
  engine::Ref<const game::Enemy> givenUp_;  // the last creature it could not catch
  double givenUpAt_ = -1.0;
  double eatSince_ = -1.0;
  bool eatHeld_ = false;

  engine::Ref<const game::NetworkCharacter> rival_;  // the nearest living rival
  float rivalDistance_ = 0.f;
  double onHeelsSince_ = -1.0;  // run seconds a rival has been close behind the fleeing cat
  bool cornered_ = false;
  engine::Vector3 progressFrom_;  // where a fleeing cat was when the last check began
  double progressSince_ = 0.0;
  double sideUntil_ = -1.0;
  float side_ = 1.f;

  engine::Vector2 wantedAxis_;
  engine::Vector2 appliedAxis_;
  bool wantSprint_ = false;
  bool sprintHeld_ = false;

  // Chat: now and then, in a match, a line to the room.
  void MaybeSayALine();
  double nextLine_ = -1.0;
  uint32_t linesSaid_ = 0;
};

}  // namespace autopilot
