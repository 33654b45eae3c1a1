/*
 * Holds the layout parser to both outcomes: the game's own text must parse whole, and a copy with
 * one flaw must be refused with a set message. GoodText supplies the text, Broken edits a copy,
 * and WorldLayout::Parse answers with an optional layout plus an error string. The edits search
 * for literal snippets, so rewording or respacing the game's layout can upset a case here while
 * the parser is unchanged.
 */
#include "world/layout/world_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using world::WorldLayout;

// Returns a fresh copy on each call, so a test can cut or edit it freely.
std::string GoodText() { return std::string(world::GameWorldLayoutText()); }

/// The game's layout with `from` (which must occur once) replaced by `to`.
std::string Broken(std::string_view from, std::string_view to) {
  std::string text = GoodText();
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // When the first search fails, at + 1 wraps round to 0 and this search fails too, so a missing
  // snippet is reported once. EXPECT is used because gtest's ASSERT cannot return from a function
  // that has a result.
  EXPECT_EQ(text.find(from, at + 1), std::string::npos) << "not unique: " << from;
  // The guard matters: std::string::replace throws when given npos as its position.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(WorldLayoutTest, TheGamesLayoutReadsWhole) {
  // Starts non-empty to prove that a successful parse clears an old message.
  std::string error = "stale";
  const std::optional<WorldLayout> layout =
      WorldLayout::Parse(GoodText(), world::kGameWorldLayoutFile, error);
  ASSERT_TRUE(layout.has_value()) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_GE(layout->landscape.size, 1024.f);
  ASSERT_GE(layout->spawnPoints.size(), 1u);
  for (size_t i = 0; i < layout->spawnPoints.size(); ++i) {
    // Spawn numbers count from 1 and come out in order, so index 0 holds number 1.
    EXPECT_EQ(layout->spawnPoints[i].number, static_cast<int>(i) + 1);
  }
  EXPECT_GE(layout->river.points.size(), 2u);
  EXPECT_FALSE(layout->lakes.empty());
  EXPECT_FALSE(layout->caves.empty());
  EXPECT_FALSE(layout->creatureAreas.empty());
  EXPECT_GT(layout->props.trees, 0);
  EXPECT_FALSE(layout->swarms.empty());
}

// The ambient swarms are decoration: a layout without them is whole, with none.
TEST(WorldLayoutTest, TheAmbientSwarmsMayBeLeftOut) {
  std::string text = GoodText();
  const size_t from = text.find("  <ambient>");
  const size_t to = text.find("</ambient>");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // The length runs through the closing tag: with from 100 and to 300, 300 + 10 - 100 erases 210
  // characters.
  text.erase(from, to + std::string_view("</ambient>").size() - from);
  std::string error;
  const std::optional<WorldLayout> layout = WorldLayout::Parse(text, "bare.xml", error);
  ASSERT_TRUE(layout.has_value()) << error;
  EXPECT_TRUE(layout->swarms.empty());
}

struct BrokenCase {
  const char* what;
  std::string text;
  std::string error;
};

TEST(WorldLayoutTest, EachMistakeNamesTheFileAndTheField) {
  // Element labels in the messages go by position, not by attribute: the fourth spawn point stays
  // "spawnPoint 4" after its number becomes 3. Every text is built before the first parse, so a
  // snippet that no longer matches fails in Broken first.
  const BrokenCase cases[] = {
      {"field removed", Broken(R"(x="-60" z="-160")", R"(x="-60")"),
       R"(broken.xml: spawnPoint 4: missing "z")"},
      {"empty field", Broken(R"(<home x="20")", R"(<home x="")"),
       R"(broken.xml: home: "x" is empty)"},
      {"wrong type", Broken(R"(radius="36")", R"(radius="wide")"),
       R"(broken.xml: lake 1: "radius" is "wide", not a number)"},
      {"trailing junk", Broken(R"(trees="320")", R"(trees="320 trees")"),
       R"(broken.xml: props: "trees" is "320 trees", not a whole number)"},
      {"outside the walls", Broken(R"(number="3" x="150")", R"(number="3" x="900")"),
       R"(broken.xml: spawnPoint 3: "x" is 900, outside -488..488)"},
      {"river off the terrain", Broken(R"(<point x="60" z="512"/>)", R"(<point x="60" z="600"/>)"),
       R"(broken.xml: river: point 1: "z" is 600, outside -512..512)"},
      {"negative seed", Broken(R"(seed="48611")", R"(seed="-3")"),
       R"(broken.xml: landscape: "seed" is -3, outside 0..4294967295)"},
      {"size not a whole number of samples", Broken(R"(spacing="4")", R"(spacing="3")"),
       R"(broken.xml: landscape: "size" must be a whole number of "spacing"s)"},
      {"unknown creature", Broken("Enemy_Wolf", "Enemy_Dragon"),
       R"(broken.xml: creature 3: unknown "template" "NormalEnemies/Enemy_Dragon")"},
      {"spawn number twice", Broken(R"(number="4")", R"(number="3")"),
       R"(broken.xml: spawnPoint 4: "number" 3 is used twice)"},
      {"spawn numbers with a gap", Broken(R"(number="4")", R"(number="5")"),
       "broken.xml: spawnPoints: numbers must run 1..4"},
      {"quest place name twice", Broken(R"(name="Ruins")", R"(name="OldOak")"),
       R"(broken.xml: questPlace 5: "name" "OldOak" is used twice)"},
      {"lakes too close",
       Broken(R"(radius="36"/>)", R"(radius="36"/><lake x="20" z="60" radius="20"/>)"),
       "broken.xml: lake 2: too close to lake 1"},
      {"section missing", Broken(R"(<home x="20" z="12"/>)", ""), "broken.xml: missing <home>"},
      {"misspelt section", Broken("<props ", "<prop "), "broken.xml: unknown element <prop>"},
      {"not XML", GoodText().substr(0, GoodText().size() / 2),
       "broken.xml: not well-formed at byte"},
      {"wrong root", "<world/>", "broken.xml: the root element must be <gameWorld>"},
      {"swarm too big", Broken(R"(x="22" z="18" count="10")", R"(x="22" z="18" count="500")"),
       R"(broken.xml: fireflies 6: "count" is 500, outside 1..64)"},
      {"unknown ambient thing", Broken("<butterflies x=\"70\"", "<bats x=\"70\""),
       "broken.xml: ambient: unknown element <bats>"},
  };
  for (const BrokenCase& c : cases) {
    std::string error;
    EXPECT_FALSE(WorldLayout::Parse(c.text, "broken.xml", error).has_value()) << c.what;
    // The not-well-formed case ends with the parser's own words; the rest are whole lines.
    if (std::string_view(c.what) == "not XML") {
      // Searching backwards from position 0 can match only at the front, which makes this a
      // starts-with test.
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    } else {
      EXPECT_EQ(error, c.error) << c.what;
    }
  }
}

}  // namespace
