#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "game/core/quest_item_types.h"
#include "game/quests/quest_item.h"

namespace game {

class Enemy;

/// A book of spells: owned at once when picked up, worth 200 points. One already owned goes,
/// with its guards, shortly after the session starts.
class Book : public QuestItem {
 public:
  static constexpr int kReward = 200;              // adventure points
  static constexpr float kOwnedCheckDelay = 0.3f;  // seconds after start

  std::vector<engine::Ref<Enemy>> enemies;  // guards
  BookType type = BookType::kOrange;

  void CheckForAlreadyQuestCompletion();
  void Start() override;

 protected:
  void Collect() override;
};

/// A magic ingredient (a claw, seeds, a cauldron, a feather). Owned and paid for at the
/// pick-up, so quitting during the collection shot cannot pay twice.
class OtherMagicItem : public QuestItem {
 public:
  static constexpr int kReward = 200;  // adventure points

  std::vector<engine::Ref<Enemy>> guardingEnemies;
  OtherMagicItemType type = OtherMagicItemType::kClawRed;

  void CheckForAlreadyQuestCompletion();
  void Start() override;

 protected:
  void Collect() override;
};

}  // namespace game
