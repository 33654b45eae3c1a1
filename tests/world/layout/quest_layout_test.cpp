/*
 * Tests how the quest section of the world layout is parsed, always starting from the game's real
 * layout text. One test parses it as it is, and the others replace or cut out the quests element
 * first, so the rest of the world stays valid and an error can only come from the quests.
 */
#include <gtest/gtest.h>

#include <string>

#include "world/layout/world_layout.h"

namespace {

using world::QuestLayout;
using world::WorldLayout;

// Returns a copy, so each test can edit the text freely.
std::string GameText() { return std::string(world::GameWorldLayoutText()); }

/// The game's layout with its quests replaced by `quests`.
std::string WithQuests(const std::string& quests) {
  std::string text = GameText();
  const size_t from = text.find("<quests>");
  const size_t to = text.find("</quests>");
  // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
  // function that returns a string.
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  // The 9 is the length of the closing tag, so the old element goes out whole. With the tags at
  // 100 and 500, 409 characters are replaced.
  text.replace(from, to + 9 - from, "<quests>" + quests + "</quests>");
  return text;
}

TEST(QuestLayoutTest, TheGamesQuestsAreAllThere) {
  std::string error;
  const auto layout = WorldLayout::Parse(GameText(), "game_world.xml", error);
  ASSERT_TRUE(layout) << error;
  // Indexed by the kind's numeric value, so the array needs one slot for each kind: a fifth kind
  // would need a larger array.
  int kinds[4] = {};
  for (const QuestLayout::Item& item : layout->quests.items) ++kinds[static_cast<int>(item.kind)];
  for (int n : kinds) EXPECT_EQ(n, 4) << "four of each kind";
  EXPECT_EQ(layout->quests.surpriseSpots.size(), 7u);
  EXPECT_FALSE(layout->quests.nymphs.empty());
  EXPECT_FALSE(layout->quests.wiseCreatures.empty());
  for (const QuestLayout::Task& task : layout->quests.tasks) EXPECT_FALSE(task.text.empty());
  ASSERT_FALSE(layout->quests.rescues.empty());
  EXPECT_FALSE(layout->quests.rescues.front().guards.empty()) << "a cage without guards stays shut";
  EXPECT_FALSE(layout->quests.breakables.empty());
}

TEST(QuestLayoutTest, EachMistakeNamesTheQuestAndTheField) {
  const struct {
    const char* quests;
    const char* error;
  } cases[] = {
      {R"(<book type="4" x="0" z="0"/>)", "\"type\" is \"4\""},
      {R"(<gem type="1" x="0" z="0"/><gem type="1" x="5" z="0"/>)",
       "gem 2: \"type\" 1 is placed twice"},
      {R"(<chest type="0" x="0" z="0"><guard template="NormalEnemies/Dragon" x="1" z="1"/></chest>)",
       "chest 1: guard 1: unknown \"template\""},
      {R"(<nymph gift="hug" type="0" x="0" z="0"/>)", "nymph 1: \"gift\" is \"hug\""},
      {R"(<nymph gift="points" x="0" z="0"/>)", "nymph 1: missing \"points\""},
      {R"(<task number="1" text="a" x="0" z="0"/><task number="1" text="b" x="5" z="0"/>)",
       "task 2: \"number\" 1 is used twice"},
      {R"(<wizard x="9000" z="0"/>)", "wizard 1: \"x\""},
      {R"(<rescue familyNumber="5"/>)", "rescue 1: \"familyNumber\" is \"5\""},
      {R"(<rescue familyNumber="2"/><rescue familyNumber="2"/>)",
       "rescue 2: \"familyNumber\" 2 is caged twice"},
      {R"(<rescue familyNumber="2"><guard template="Wolf" x="1" z="1"/></rescue>)",
       "rescue 1: guard 1: unknown \"template\""},
      {R"(<task number="4" text="a" boss="kBossDragon" x="0" z="0"/>)",
       "task 4: \"boss\" \"kBossDragon\" is no normal boss"},
      {R"(<task number="4" text="a" boss="kBossSpider" x="0" z="0"><mini x="1" z="1"/></task>)",
       "task 1: a boss guards a whole task"},
      {R"(<breakable x="0" z="-9000"/>)", "breakable 1: \"z\""},
  };
  // Each case must fail to parse, and its message must name the file, the quests section and the
  // mistake. Labels mostly count positions from one, so "gem 2" is the second gem, but the row
  // with the unknown dragon boss is labelled by its task number, 4.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(WorldLayout::Parse(WithQuests(c.quests), "broken.xml", error)) << c.quests;
    EXPECT_NE(error.find("broken.xml: quests: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Removes the element altogether instead of leaving it empty, to show that the section is
// optional.
TEST(QuestLayoutTest, AWorldWithoutQuestsHasNone) {
  std::string text = GameText();
  const size_t from = text.find("<quests>");
  text.erase(from, text.find("</quests>") + 9 - from);
  std::string error;
  const auto layout = WorldLayout::Parse(text, "game_world.xml", error);
  ASSERT_TRUE(layout) << error;
  EXPECT_TRUE(layout->quests.items.empty());
}

}  // namespace
