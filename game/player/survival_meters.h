#pragma once

#include "engine/core/event.h"

namespace game {

/// One survival quantity between 0 and its maximum. It raises one-shot events when it empties or
/// drops under 30 % and 20 % of its maximum. Each event is raised only when someone listens, and
/// then not again until its flag is cleared: a refill or a climb back over the threshold re-arms
/// the two warnings; nothing re-arms the empty event.
class SurvivalMeter {
 public:
  engine::Event<> onEmpty;
  engine::Event<> onBelow20;
  engine::Event<> onBelow30;
  /// After every change of value, maximum or raised flags, once the events above have run.
  engine::Event<> onChanged;

  /// Full at `max`; the raised flags are left as they are.
  void Init(float max);
  void Decrement(float amount);
  void Increment(float amount);
  /// Adds `fill × factor`: a share of what the meter shows now.
  void IncrementByShareOfFill(float factor);
  /// Full again; re-arms the 20 % and 30 % warnings, never the empty event.
  void Refill();

  float value() const { return value_; }
  float min() const { return 0.f; }
  float max() const { return max_; }
  /// value / max, 0..1; a meter of maximum 0 reads empty.
  float fill() const { return fill_; }
  bool isEmpty() const { return value_ <= min(); }
  bool hasRaisedEmpty() const { return raisedEmpty_; }
  bool hasRaisedBelow20() const { return raisedBelow20_; }
  bool hasRaisedBelow30() const { return raisedBelow30_; }

 private:
  void SetFill(float fill);

  float max_ = 1.f;
  float value_ = 1.f;
  float fill_ = 1.f;
  bool raisedEmpty_ = false;
  bool raisedBelow20_ = false;
  bool raisedBelow30_ = false;
};

/// The cat's survival state: health, water and hunger meters, the stamina spent on double runs
/// and the progress of eating a kill. Plain state stepped with game time by whoever owns it (the
/// session for the cat played here); views only show it.
class SurvivalMeters {
 public:
  // Rates, per second of game time.
  static constexpr float kDrinkRate = 0.05f;          // water while drinking
  static constexpr float kThirstRate = 0.001f;        // a full water meter lasts 1000 s
  static constexpr float kHungerRate = 0.002f;        // 500 s from full to empty
  static constexpr float kStaminaRefillRate = 0.05f;  // 20 s from empty to full
  static constexpr float kStaminaSpendRate = 0.15f;   // while double-running
  static constexpr float kEatRate = 0.5f;             // eating a kill takes 2 s
  static constexpr float kStartDeficit = 0.25f;       // water and hunger start at 75 %

  /// Health full at 1 until the session sets the cat's strength; water and hunger at 75 %.
  SurvivalMeters();
  SurvivalMeters(const SurvivalMeters&) = delete;
  SurvivalMeters& operator=(const SurvivalMeters&) = delete;

  SurvivalMeter health;
  SurvivalMeter water;
  SurvivalMeter hunger;
  /// After a change of stamina or eating progress (the meters above have their own).
  engine::Event<> onChanged;

  /// Water rises while set, instead of draining.
  bool isDrinking = false;
  /// The eat control is held on a kill: the eating progress rises while the kill is in reach.
  bool isEating = false;
  /// Whether water and hunger drain with time; a scene may switch it off, nothing else does.
  bool canDrain = true;

  /// One step of `dt` seconds: water, hunger, stamina, then eating. True when this step
  /// finished eating the kill (the progress stays full until ReleaseEat).
  bool Step(float dt, bool isKillInReach);

  /// 0..1.
  float stamina() const { return stamina_; }
  void SetStamina(float fill);
  /// Spends stamina for `dt` seconds of double-running; true while some is left.
  bool SpendStamina(float dt);

  /// 0..1 while eating a kill.
  float eatProgress() const { return eatProgress_; }
  /// Stops eating and empties the progress.
  void ReleaseEat();
  /// Empties the progress without touching the hold (a new kill in reach starts from zero).
  void ResetEatProgress();

 private:
  float stamina_ = 1.f;
  float eatProgress_ = 0.f;
};

}  // namespace game
