#pragma once

#include <string>
#include <vector>

#include "engine/math/vector2.h"

namespace pugi {
class xml_node;
}

namespace world {

/// Where the quests of the world stand: collectibles with their guards, tasks, quest
/// characters, surprise spots and prop stacks. Positions are world x and z.
struct QuestLayout {
  struct Guard {
    std::string templatePath;
    engine::Vector2 position;
  };
  enum class ItemKind { kBook, kOtherItem, kChest, kGem };
  struct Item {
    ItemKind kind = ItemKind::kBook;
    int type = 0;  ///< the kind's type value, 0..3
    engine::Vector2 position;
    std::vector<Guard> guards;  ///< a chest or gem shows once they have all fallen
  };
  struct Task {
    int number = 0;
    std::string text;
    engine::Vector2 position;                ///< a whole task, when it has no mini tasks
    std::vector<engine::Vector2> miniTasks;  ///< numbered from 1
    /// The kind ("kBossSpider") of the normal boss that guards a whole task: hidden until that
    /// boss dies. Empty: in plain sight.
    std::string boss;
  };
  enum class Gift { kPotion, kKey, kPoints };
  struct Nymph {
    Gift gift = Gift::kPoints;
    int type = 0;  ///< the key or potion type
    int points = 0;
    engine::Vector2 position;
  };
  struct Wise {
    engine::Vector2 position;
    std::vector<std::string> tips;
  };

  std::vector<Item> items;
  std::vector<Task> tasks;
  std::vector<Nymph> nymphs;
  std::vector<engine::Vector2> wizards;
  std::vector<Wise> wiseCreatures;
  std::vector<engine::Vector2> surpriseSpots;
  std::vector<engine::Vector2> propStacks;

  /// A cage round the family member `familyNumber` (where the family places it), shut by a
  /// shield until its guards have fallen.
  struct Rescue {
    int familyNumber = 0;
    std::vector<Guard> guards;
  };
  std::vector<Rescue> rescues;
  /// Pots and jars that shatter when the cat knocks into them.
  std::vector<engine::Vector2> breakables;
};

/// Reads the optional <quests> section of a layout's root. Positions must lie within +-`half`.
/// Returns false and sets `error` to "quests: book 2: ..." on a mistake.
bool ReadQuestLayout(const pugi::xml_node& root, float half, QuestLayout& out, std::string& error);

}  // namespace world
