#pragma once

#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace game {

/// What every collectible shares: it spins about the world's up axis, is collected once by the
/// cat walking into its trigger, borrows the session's cut-scene camera for a 2 s collection
/// shot and then goes with its minimap marker. The kinds differ in what a pick-up records,
/// pays and says, in where the camera stands and in whether ownership is written at once or at
/// the end of the shot.
class QuestItem : public engine::Behaviour {
 public:
  static constexpr float kShotSeconds = 2.f;
  static constexpr float kFlourishSeconds = 4.f;
  static constexpr float kFlourishFactor = 20.f;  // the spin starts this many times faster

  float speed = 20.f;  // degrees per second about the world up axis; 0 for none

  bool isCollected() const { return isCollected_; }

  /// The cat walked into the item's trigger. Only the first call counts.
  void PickUp();
  /// The end of the collection shot: the camera goes off and the item with its marker.
  void DestroySelf();

  void Update() override;

 protected:
  /// The kind's own pick-up: record, sound, message, reward.
  virtual void Collect() = 0;
  /// Written when the shot ends (chests and gems record their ownership there).
  virtual void OnShotEnd() {}
  /// Where the camera stands, added to the item's forward in its local frame.
  virtual engine::Vector3 ShotOffset() const { return {0.f, 1.f, 0.f}; }
  virtual bool Flourishes() const { return true; }
  /// Removes the item's minimap marker, if it has one.
  void RemoveMarker();

 private:
  bool isCollected_ = false;
};

/// Shows `text` on the session's achievement banner with a blink count of 20.
void AnnounceCollected(std::string_view text);
/// Adds `points` to the balance and tells the session.
void PayPoints(int points);

}  // namespace game
