#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "autopilot/family_tactics.h"
#include "autopilot/quest_seeker.h"
#include "autopilot/session_runner.h"
#include "engine/core/ref.h"
#include "engine/math/random.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace game {
class Enemy;
class GameController;
class Mushroom;
class VelPlayer;
}  // namespace game

namespace autopilot {

/// A bot that plays a single-player session through the InputDriver alone, as a person's
/// fingers would: it presses Play on the start menu, waits out the camera's introduction, then
/// explores, hunts, eats, drinks and flees by pushing the on-screen stick and holding or
/// pressing HUD buttons. It reads whatever game state it likes but never calls the game to act.
///
/// It draws its choices from its own random source, seeded from its options, never from the
/// runtime's: a replay of a bot session runs without the bot and must see the same world.
///
/// The stick turns and drives the cat (x turns it, y drives it forward), so steering is a matter
/// of the angle between the cat's heading and the way to its goal.
class Autopilot : public InputSource {
 public:
  struct Options {
    uint64_t seed = 1;
    /// Seconds of run time between decisions; steering follows every frame.
    double thinkInterval = 0.1;
    /// Health share under which a fight that would cost more is fled from.
    float fleeHealth = 0.3f;
    /// Water share under which the cat goes to drink, and the share at which it stops.
    float thirsty = 0.45f;
    float quenched = 0.97f;
    /// Hunger share under which a carcass or a mushroom in reach is eaten.
    float peckish = 0.9f;
    /// How far creatures are looked for, world units; a hungry cat looks everywhere.
    float sightRadius = 150.f;
    /// Hunger share under which the cat forages for mushrooms when no prey is in sight, and
    /// under which it hunts prey at any distance.
    float hungry = 0.5f;
    float starving = 0.35f;
  };

  enum class Mode : uint8_t {
    kStartMenu,  // waiting for Play on the start menu, then pressing it
    kIntro,      // the camera's introduction: the cat cannot move yet
    kExplore,    // walking between waypoints across the map
    kHunt,       // closing in on a creature and biting it
    kEat,        // holding eat on a carcass or mushroom until the meal ends
    kForage,     // walking to a mushroom
    kSeekWater,  // walking to the nearest shore
    kDrink,      // holding drink until the water meter is full
    kFlee,       // running from a fight it cannot win
    kUnstick,    // backing off and jumping after making no progress
    kOver,       // the session ended: nothing more to do
  };

  explicit Autopilot(Options options);
  ~Autopilot() override;

  void BeforeFrame(SessionRunner& runner) override;
  bool finished() const override { return mode_ == Mode::kOver; }
  std::string_view description() const override { return "the autopilot"; }

  Mode mode() const { return mode_; }
  static std::string_view ModeName(Mode mode);
  /// The creature being hunted, or null.
  game::Enemy* target() const { return target_.Get(); }
  /// Where the cat is heading in explore, seek-water and flee modes.
  engine::Vector3 goal() const { return goal_; }

 private:
  struct Seen {
    game::Enemy* enemy;
    float distance;
  };
  struct Avoided {
    engine::Ref<game::Enemy> enemy;
    double until;  // run time
  };

  // [SECTION] Per frame
  void Think(InputDriver& driver, game::GameController& session, game::VelPlayer* cat);
  void Decide(InputDriver& driver, game::GameController& session, game::VelPlayer& cat);
  void SetMode(Mode mode);

  // [SECTION] Modes
  bool ContinueEating(InputDriver& driver, const game::VelPlayer& cat, const game::Enemy* threat);
  bool ContinueDrinking(InputDriver& driver, const game::GameController& session,
                        const game::Enemy* threat);
  bool ContinueUnstick(InputDriver& driver);
  void Hunt(InputDriver& driver, const game::GameController& session, const game::VelPlayer& cat);
  void Flee(const game::VelPlayer& cat);
  void SeekWater(const game::VelPlayer& cat);
  void Forage(const game::VelPlayer& cat);
  void Explore(const game::VelPlayer& cat);
  void StartHunt(game::Enemy& enemy);
  void WatchProgress(const game::VelPlayer& cat);

  // [SECTION] Judgement
  game::Enemy* ChooseTarget(const game::VelPlayer& cat, bool preyOnly, float radius) const;
  game::Mushroom* NearestMushroom(const game::VelPlayer& cat, float& distance) const;
  game::Enemy* Threat(const game::VelPlayer& cat) const;
  bool CanTake(const game::Enemy& enemy, const game::VelPlayer& cat) const;
  bool FindShore(const game::VelPlayer& cat, engine::Vector3& shore) const;
  engine::Vector3 NextWaypoint(const game::VelPlayer& cat);
  /// Escape while a story cutscene plays, at most once per kSkipRetry.
  void SkipStory(InputDriver& driver);
  engine::Vector3 InsideMap(engine::Vector3 p) const;
  void Avoid(game::Enemy& enemy);
  bool Avoiding(const game::Enemy& enemy) const;

  // [SECTION] Controls
  /// Sets the stick to head for `goal_` at up to `speed` (0..1 of the forward push).
  void SteerToGoal(const game::VelPlayer& cat, float speed);
  void ApplyControls(InputDriver& driver, const game::GameController& session);
  void Hold(InputDriver& driver, std::string_view button, bool& held);
  void Release(InputDriver& driver, std::string_view button, bool& held);
  void Press(InputDriver& driver, std::string_view button);
  void LetGo(InputDriver& driver);

  // [SECTION] Reading the world
  std::vector<Seen> LiveCreatures(const game::VelPlayer& cat, float radius) const;
  void LearnMap(const game::VelPlayer& cat);
  static bool Showing(const engine::GameObject* widget);
  float HealthShare(const game::GameController& session) const;

  Options options_;
  engine::Random random_;
  Mode mode_ = Mode::kStartMenu;
  double now_ = 0.0;        // run time of the current frame
  double modeSince_ = 0.0;  // run time the current mode began
  double nextThink_ = 0.0;
  bool dead_ = false;  // the cat died: hands off until the session ends
  double lastPlayPress_ = -1.0;
  double lastSkip_ = -1.0;  // run seconds of the last story skip
  double lastBite_ = -1.0;

  engine::Ref<const game::GameController> session_;  // a new session starts over
  engine::Ref<game::VelPlayer> cat_;
  engine::Ref<engine::GameObject> playButton_;
  engine::Ref<engine::GameObject> eatButton_;
  engine::Ref<engine::GameObject> drinkButton_;
  engine::Ref<engine::GameObject> sprintButton_;

  // The map, learnt once the cat is in it.
  bool mapKnown_ = false;
  engine::Vector3 mapMin_;
  engine::Vector3 mapMax_;
  std::vector<engine::Ref<engine::Collider>> waters_;
  std::vector<engine::Ref<game::Mushroom>> mushrooms_;

  // Goals.
  engine::Ref<game::Enemy> target_;
  double targetSince_ = 0.0;
  engine::Ref<game::Enemy> carcass_;  // the kill to eat
  engine::Ref<game::Mushroom> mushroom_;
  engine::Ref<game::Enemy> threat_;
  engine::Vector3 goal_;
  bool hasGoal_ = false;
  std::vector<Avoided> avoided_;

  // Progress: where the cat was when the last check began.
  engine::Vector3 progressFrom_;
  double progressSince_ = 0.0;
  int unstickAttempts_ = 0;
  float unstickTurn_ = 1.f;

  // What the fingers hold.
  engine::Vector2 wantedAxis_;
  engine::Vector2 appliedAxis_;
  bool eatHeld_ = false;
  bool drinkHeld_ = false;
  bool sprintHeld_ = false;
  bool wantSprint_ = false;
  bool wantJump_ = false;

  // The family: members to meet, calls for help.
  FamilyTactics family_;
  bool goingToMeet_ = false;  // the goal is a member to meet
  double wetSince_ = -1.0;    // run time the cat last came onto water; -1 off it
  // Quest pick-ups on the way, and crafting in the menu.
  QuestSeeker quests_;
};

}  // namespace autopilot
