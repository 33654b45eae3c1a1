/*
 * Parses the XML text of a game world into a WorldLayout and rejects it with one line of error on
 * the first mistake. WorldLayout::Parse drives it: the landscape and boundary margin come first,
 * because they give the half size that bounds nearly every later position. The section readers
 * then fill the layout through one shared Reader, which remembers the first mistake. Checks that
 * span sections run last, once bosses, family and quests are all known. A layout with a mistake is
 * dropped whole, so readers may leave partial entries behind.
 */
#include "world/layout/world_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <pugixml.hpp>
#include <set>

#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace world {
namespace {

// The spawner drops creatures from 200 units up; hilltops stay well under that.
constexpr float kHighestPeak = 190.f;
// Samples, not cells: a side of 2048 cells has 2049 samples and just fits.
constexpr int kMostSamplesPerSide = 2049;
// Applies to trees, rocks and grass separately, not to their sum.
constexpr int kMostProps = 5000;

// Writes the shortest text that reads back as the same float, so a limit of 0.5 appears in
// messages as "0.5" and not "0.500000". to_chars adds no terminating null, so the string is built
// from the range it wrote.
std::string Number(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

/// Reads attributes and children, keeping the first mistake it meets. Every read after a
/// mistake returns a harmless value, so parsing can run on to the end without checks at each
/// step.
class Reader {
 public:
  explicit Reader(std::string_view fileName) : fileName_(fileName) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  // Builds "file: where: message", leaving out the middle part when `where` is empty, as for
  // mistakes about the document as a whole. Calls after the first have no effect.
  void Fail(std::string_view where, std::string_view message) {
    if (failed()) return;
    error_ = std::string(fileName_) + ": ";
    if (!where.empty()) error_ += std::string(where) + ": ";
    error_ += message;
  }

  // For sections that must exist. The null node returned for a missing one can still be read from,
  // since the reader has failed by then and its numeric reads give fallbacks.
  pugi::xml_node Child(pugi::xml_node parent, std::string_view where, const char* name) {
    pugi::xml_node child = parent.child(name);
    if (!child) Fail(where, std::string("missing <") + name + ">");
    return child;
  }

  // Tells an absent attribute from an empty one, unlike the quest reader; both are mistakes.
  std::string Text(pugi::xml_node node, std::string_view where, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) {
      Fail(where, std::string("missing \"") + name + "\"");
      return {};
    }
    std::string value = a.value();
    if (value.empty()) Fail(where, std::string("\"") + name + "\" is empty");
    return value;
  }

  // The fallback is 0, whatever range the caller has in mind. Code that divides by a result or
  // relies on its range must therefore test failed() first.
  float Float(pugi::xml_node node, std::string_view where, const char* name) {
    const std::string text = Text(node, where, name);
    if (failed()) return 0.f;
    float value = 0.f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12m" is refused although from_chars reads the 12. The
    // finite check is needed because "inf" and "nan" parse successfully.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
      Fail(where, std::string("\"") + name + "\" is \"" + text + "\", not a number");
      return 0.f;
    }
    return value;
  }

  /// A number in [lo, hi].
  float FloatIn(pugi::xml_node node, std::string_view where, const char* name, float lo, float hi) {
    const float value = Float(node, where, name);
    // After an earlier mistake the 0 from Float is passed on even if it lies outside lo..hi;
    // testing it would only produce a misleading second complaint.
    if (!failed() && (value < lo || value > hi)) {
      Fail(where, std::string("\"") + name + "\" is " + Number(value) + ", outside " + Number(lo) +
                      ".." + Number(hi));
      return lo;
    }
    return value;
  }

  // Works in 64 bits so that the full range of an unsigned 32-bit seed can be given as limits. A
  // number too large even for 64 bits makes from_chars fail and is reported as not a whole number,
  // while one that merely exceeds `hi` gets the message with the range.
  int64_t Int(pugi::xml_node node, std::string_view where, const char* name, int64_t lo,
              int64_t hi) {
    const std::string text = Text(node, where, name);
    if (failed()) return lo;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
      Fail(where, std::string("\"") + name + "\" is \"" + text + "\", not a whole number");
      return lo;
    }
    if (value < lo || value > hi) {
      Fail(where, std::string("\"") + name + "\" is " + text + ", outside " + std::to_string(lo) +
                      ".." + std::to_string(hi));
      return lo;
    }
    return value;
  }

  /// x and z, each within +-`half`.
  engine::Vector2 Position(pugi::xml_node node, std::string_view where, float half) {
    // Separate statements fix the order, so x is reported before z when both are wrong.
    const float x = FloatIn(node, where, "x", -half, half);
    const float z = FloatIn(node, where, "z", -half, half);
    return {x, z};
  }

 private:
  // Only a view: the name passed in must outlive the reader. Messages copy it, so they may be kept
  // longer.
  std::string_view fileName_;
  std::string error_;
};

/// "spawnPoint 3": the element's name and its place among its like-named siblings, from 1.
std::string Where(pugi::xml_node node, int index) {
  return std::string(node.name()) + " " + std::to_string(index);
}

/// Every `item` child of `parent`, each with its label.
template <class Fn>
void Each(pugi::xml_node parent, const char* item, Fn&& fn) {
  // A null parent has no children, so callers can pass an optional section without testing for it.
  int index = 0;
  for (pugi::xml_node node : parent.children(item)) fn(node, Where(node, ++index));
}

// Must run before the other sections, as its size sets the limits for lakes, the river and the
// boundary margin.
void ReadLandscape(Reader& r, pugi::xml_node root, WorldLayout::Landscape& l) {
  const pugi::xml_node node = r.Child(root, "", "landscape");
  if (r.failed()) return;
  const char* where = "landscape";
  l.seed = static_cast<uint32_t>(r.Int(node, where, "seed", 0, 4294967295LL));
  l.size = r.FloatIn(node, where, "size", 256.f, 8192.f);
  l.spacing = r.FloatIn(node, where, "spacing", 1.f, 32.f);
  // After a mistake `spacing` may be 0, so the division is only done on good values.
  if (!r.failed()) {
    const float cells = l.size / l.spacing;
    // The tolerance absorbs rounding for spacings such as 1.6 that a float cannot hold exactly:
    // 1024 / 1.6 counts as 640 cells. A size of 1024 with a spacing of 3 gives 341.33 and is
    // refused.
    if (std::abs(cells - std::round(cells)) > 1e-3f) {
      // The next test then catches grids that are too fine: 8192 at spacing 4 makes 2049 samples
      // and passes, at spacing 2 it makes 4097 and fails.
      r.Fail(where, "\"size\" must be a whole number of \"spacing\"s");
    } else if (cells + 1.f > static_cast<float>(kMostSamplesPerSide)) {
      r.Fail(where, "\"size\" / \"spacing\" makes more than " +
                        std::to_string(kMostSamplesPerSide) + " samples a side");
    }
  }
  // Bed and plain are each kept at least one unit away from the water level, on opposite sides of
  // it.
  l.bedHeight = r.FloatIn(node, where, "bedHeight", -200.f, kWaterLevel - 1.f);
  l.plainHeight = r.FloatIn(node, where, "plainHeight", kWaterLevel + 1.f, kHighestPeak);
  // The lower limit depends on the plain just read: a plain at 150 asks for a peak in 151..190. A
  // plain above 189 leaves no peak height that passes.
  l.peakHeight = r.FloatIn(node, where, "peakHeight", l.plainHeight + 1.f, kHighestPeak);
  l.featureSize = r.FloatIn(node, where, "featureSize", 16.f, 4096.f);
  l.beachSlope = r.FloatIn(node, where, "beachSlope", 0.01f, 1.f);
  l.bankSlope = r.FloatIn(node, where, "bankSlope", 0.01f, 4.f);
}

// Shared by paths and the river, which differ in the `half` they pass: paths stay within the
// walls, the river within the terrain.
void ReadPolyline(Reader& r, pugi::xml_node node, const std::string& where, float half,
                  WorldLayout::Polyline& line) {
  line.width = r.FloatIn(node, where, "width", 1.f, 200.f);
  int index = 0;
  for (pugi::xml_node point : node.children("point")) {
    // The label nests, giving for example "path 2: point 3: missing "z"".
    line.points.push_back(r.Position(point, where + ": " + Where(point, ++index), half));
  }
  if (!r.failed() && line.points.size() < 2) r.Fail(where, "needs at least two <point>s");
}

void ReadLakes(Reader& r, pugi::xml_node root, float half, WorldLayout& layout) {
  const pugi::xml_node lakes = r.Child(root, "", "lakes");
  Each(lakes, "lake", [&](pugi::xml_node node, const std::string& where) {
    WorldLayout::Lake lake;
    lake.centre = r.Position(node, where, half);
    // Needs the landscape size to be set already; a lake can be at most half the world across.
    lake.radius = r.FloatIn(node, where, "radius", 8.f, layout.landscape.size / 4.f);
    // The geometry tests below make sense only for values that were really read.
    if (r.failed()) return;
    // Vector2's y holds world z. The walls form a square, so the larger of the two distances
    // decides: with `half` 500, a centre at (450, -100) and a radius of 60 reach 510 and fail.
    const float reach = std::max(std::abs(lake.centre.x), std::abs(lake.centre.y)) + lake.radius;
    if (reach > half) r.Fail(where, "the lake reaches past the boundary");
    // Comparing with the lakes read so far covers each pair once. The gap is measured from shore
    // to shore: centres 200 apart with radii 80 and 60 leave 60, which is less than 64 and fails.
    for (size_t i = 0; i < layout.lakes.size() && !r.failed(); ++i) {
      const WorldLayout::Lake& other = layout.lakes[i];
      // Their water volumes reach well past each shore and must not overlap.
      const float gap = (lake.centre - other.centre).magnitude() - lake.radius - other.radius;
      if (gap < 64.f) r.Fail(where, "too close to lake " + std::to_string(i + 1));
    }
    layout.lakes.push_back(lake);
  });
  if (!r.failed() && layout.lakes.empty()) r.Fail("lakes", "needs at least one <lake>");
}

void ReadSpawnPoints(Reader& r, pugi::xml_node root, float half, WorldLayout& layout) {
  const pugi::xml_node group = r.Child(root, "", "spawnPoints");
  std::set<int64_t> numbers;
  Each(group, "spawnPoint", [&](pugi::xml_node node, const std::string& where) {
    WorldLayout::SpawnPoint point;
    point.number = static_cast<int>(r.Int(node, where, "number", 1, 64));
    point.position = r.Position(node, where, half);
    if (!r.failed() && !numbers.insert(point.number).second) {
      r.Fail(where, "\"number\" " + std::to_string(point.number) + " is used twice");
    }
    layout.spawnPoints.push_back(point);
  });
  // Must come before the test of the largest number. If the first point is bad, the list has an
  // entry while `numbers` is still empty, and rbegin() could not be dereferenced.
  if (r.failed()) return;
  if (layout.spawnPoints.empty()) {
    // The numbers are distinct and start no lower than 1, so they run without gaps exactly when
    // the largest equals their count. The set {1, 2, 4} has three entries but a largest of 4, and
    // fails. Their order in the file does not matter.
    r.Fail("spawnPoints", "needs at least one <spawnPoint>");
  } else if (*numbers.rbegin() != static_cast<int64_t>(numbers.size())) {
    r.Fail("spawnPoints", "numbers must run 1.." + std::to_string(numbers.size()));
  }
}

// Bosses by their kind's name ("kBossSpider") and category; each kind and category once, each
// clan once.
void ReadBossesAndClans(Reader& r, pugi::xml_node root, float half, WorldLayout& layout) {
  using game::Constants;
  Each(root.child("bosses"), "boss", [&](pugi::xml_node node, const std::string& where) {
    WorldLayout::BossPlace boss;
    const std::string kind = r.Text(node, where, "kind");
    // Looks the name up among the known boss types. kBossNone is left out so that its own name
    // cannot be used as a kind; it remains the sign that nothing matched.
    for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
      if (type != Constants::kBossNone && Constants::BossTypeName(type) == kind) boss.type = type;
    }
    if (!r.failed() && boss.type == Constants::kBossNone) {
      r.Fail(where, "unknown boss \"kind\" \"" + kind + "\"");
    }
    const std::string category = r.Text(node, where, "category");
    if (!r.failed() && category != "normal" && category != "super") {
      r.Fail(where, "\"category\" must be \"normal\" or \"super\"");
    }
    // Any other text also lands on kBossNormal, but by then the reader has failed and the layout
    // will be dropped.
    boss.category = category == "super" ? Constants::kBossSuper : Constants::kBossNormal;
    for (const WorldLayout::BossPlace& other : layout.bosses) {
      // The pair must be unique, not the kind alone: one kind may stand once as a normal boss and
      // once as a super boss.
      if (!r.failed() && other.type == boss.type && other.category == boss.category) {
        r.Fail(where, "the " + category + " boss \"" + kind + "\" is placed twice");
      }
    }
    boss.position = r.Position(node, where, half);
    boss.guards = static_cast<int>(r.Int(node, where, "guards", 0, 8));
    layout.bosses.push_back(boss);
  });
  Each(root.child("clans"), "clan", [&](pugi::xml_node node, const std::string& where) {
    WorldLayout::ClanPlace clan;
    clan.number = static_cast<int>(r.Int(node, where, "clanNumber", 1, 4));
    for (const WorldLayout::ClanPlace& other : layout.clans) {
      if (!r.failed() && other.number == clan.number) {
        r.Fail(where, "clan " + std::to_string(clan.number) + " is placed twice");
      }
    }
    clan.position = r.Position(node, where, half);
    clan.members = static_cast<int>(r.Int(node, where, "members", 0, 8));
    layout.clans.push_back(clan);
  });
}

// Most sections here are optional and are fetched with root.child, so a missing one yields an
// empty list. The home is fetched with Child and must be present.
void ReadFeatures(Reader& r, pugi::xml_node root, float half, WorldLayout& layout) {
  Each(root.child("caves"), "cave", [&](pugi::xml_node node, const std::string& where) {
    WorldLayout::Cave cave;
    cave.position = r.Position(node, where, half);
    cave.facing = r.FloatIn(node, where, "facing", -360.f, 360.f);
    layout.caves.push_back(cave);
  });
  Each(root.child("creatureAreas"), "creatureArea",
       [&](pugi::xml_node node, const std::string& where) {
         WorldLayout::CreatureArea area;
         area.centre = r.Position(node, where, half);
         // The width runs along x and the depth along z, which Vector2 stores in y.
         area.size.x = r.FloatIn(node, where, "width", 1.f, 2.f * half);
         area.size.y = r.FloatIn(node, where, "depth", 1.f, 2.f * half);
         layout.creatureAreas.push_back(area);
       });
  const std::vector<std::string_view> known = CreatureTemplatePaths();
  Each(root.child("creatures"), "creature", [&](pugi::xml_node node, const std::string& where) {
    WorldLayout::Creature creature;
    creature.templatePath = r.Text(node, where, "template");
    // Only paths in the creature template list are accepted, so a misspelt template is found at
    // load and not when something tries to use it.
    if (!r.failed() &&
        std::find(known.begin(), known.end(), creature.templatePath) == known.end()) {
      r.Fail(where, "unknown \"template\" \"" + creature.templatePath + "\"");
    }
    creature.position = r.Position(node, where, half);
    layout.creatures.push_back(std::move(creature));
  });
  Each(root.child("mushrooms"), "mushroom", [&](pugi::xml_node node, const std::string& where) {
    layout.mushrooms.push_back(r.Position(node, where, half));
  });
  ReadBossesAndClans(r, root, half, layout);
  // Names are unique across all quest places; the comparison is exact, including case.
  std::set<std::string> names;
  Each(root.child("questPlaces"), "questPlace", [&](pugi::xml_node node, const std::string& where) {
    WorldLayout::Place place;
    place.name = r.Text(node, where, "name");
    if (!r.failed() && !names.insert(place.name).second) {
      r.Fail(where, "\"name\" \"" + place.name + "\" is used twice");
    }
    place.position = r.Position(node, where, half);
    layout.questPlaces.push_back(std::move(place));
  });
  int index = 0;
  for (pugi::xml_node node : root.child("paths").children("path")) {
    WorldLayout::Polyline path;
    ReadPolyline(r, node, Where(node, ++index), half, path);
    layout.paths.push_back(std::move(path));
  }
  if (pugi::xml_node river = root.child("river")) {
    // The river may run on past the walls to the terrain's edge.
    ReadPolyline(r, river, "river", layout.landscape.size * 0.5f, layout.river);
  }
  const pugi::xml_node home = r.Child(root, "", "home");
  if (!r.failed()) layout.home = r.Position(home, "home", half);
}

// The whole section is optional. Unlike spawn points, members may leave gaps in their numbers: 1
// and 3 alone are fine. Parse later matches the quest rescues against the members collected here.
void ReadFamily(Reader& r, pugi::xml_node root, float half, WorldLayout& layout) {
  const pugi::xml_node family = root.child("family");
  std::set<int64_t> numbers;
  Each(family, "member", [&](pugi::xml_node node, const std::string& where) {
    WorldLayout::FamilyMember member;
    member.number = static_cast<int>(r.Int(node, where, "familyNumber", 1, 4));
    member.position = r.Position(node, where, half);
    if (!r.failed() && !numbers.insert(member.number).second) {
      r.Fail(where, "\"familyNumber\" " + std::to_string(member.number) + " is used twice");
    }
    layout.familyMembers.push_back(member);
  });
  Each(family, "parent", [&](pugi::xml_node node, const std::string& where) {
    layout.parents.push_back(r.Position(node, where, half));
  });
}

void ReadProps(Reader& r, pugi::xml_node root, WorldLayout::Props& props) {
  const pugi::xml_node node = r.Child(root, "", "props");
  if (r.failed()) return;
  const char* where = "props";
  props.trees = static_cast<int>(r.Int(node, where, "trees", 0, kMostProps));
  props.rocks = static_cast<int>(r.Int(node, where, "rocks", 0, kMostProps));
  props.grass = static_cast<int>(r.Int(node, where, "grass", 0, kMostProps));
  props.clearance = r.FloatIn(node, where, "clearance", 0.f, 100.f);
  props.spawnClearance = r.FloatIn(node, where, "spawnClearance", 0.f, 100.f);
}

// The limit for one swarm; the number of swarms is not limited.
constexpr int kMostInASwarm = 64;

/// <ambient>: swarms of fireflies and butterflies; nothing else goes in it.
void ReadAmbient(Reader& r, pugi::xml_node root, float half, WorldLayout& layout) {
  const pugi::xml_node ambient = root.child("ambient");
  using Kind = WorldLayout::Swarm::Kind;
  // Both kinds are met in a single walk, so each needs its own count. The order fireflies,
  // butterflies, fireflies gives the labels "fireflies 1", "butterflies 1" and "fireflies 2", as a
  // new entry in the map starts at 0.
  std::map<std::string, int, std::less<>> seen;  // for each kind's "fireflies 2" labels
  for (pugi::xml_node node : ambient.children()) {
    // Text between the elements is a node as well and is passed over.
    if (node.type() != pugi::node_element) continue;
    const std::string_view name = node.name();
    if (name != "fireflies" && name != "butterflies") {
      r.Fail("ambient", "unknown element <" + std::string(name) + ">");
      return;
    }
    const std::string where = Where(node, ++seen[std::string(name)]);
    WorldLayout::Swarm swarm;
    swarm.kind = name == "fireflies" ? Kind::kFireflies : Kind::kButterflies;
    swarm.centre = r.Position(node, where, half);
    swarm.count = static_cast<int>(r.Int(node, where, "count", 1, kMostInASwarm));
    swarm.radius = r.FloatIn(node, where, "radius", 0.5f, 50.f);
    if (r.failed()) return;
    layout.swarms.push_back(swarm);
  }
}

bool AmbientSection(std::string_view name) { return name == "ambient"; }

// The section names Parse accepts besides the ambient one. A new section must be added here too,
// or every layout that uses it is refused.
bool KnownSection(std::string_view name) {
  static constexpr std::string_view kSections[] = {
      "landscape", "lakes",         "river",     "paths",     "boundary",    "spawnPoints",
      "caves",     "creatureAreas", "creatures", "mushrooms", "questPlaces", "home",
      "props",     "family",        "quests",    "bosses",    "clans"};
  return std::find(std::begin(kSections), std::end(kSections), name) != std::end(kSections);
}

}  // namespace

// Returns a layout only if every check passes. The document and reader are local, and the layout
// holds its own strings, so nothing returned refers to the parsed XML or to `text`.
std::optional<WorldLayout> WorldLayout::Parse(std::string_view text, std::string_view fileName,
                                              std::string& error) {
  Reader r(fileName);
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
  if (!parsed) {
    r.Fail("", std::string("not well-formed at byte ") + std::to_string(parsed.offset) + ": " +
                   parsed.description());
    error = r.error();
    return std::nullopt;
  }
  const pugi::xml_node root = document.child("gameWorld");
  if (!root) {
    r.Fail("", "the root element must be <gameWorld>");
    error = r.error();
    return std::nullopt;
  }
  for (pugi::xml_node child : root.children()) {
    // Without this check a misspelt optional section, say "cave" for "caves", would be taken as
    // absent and its contents silently lost.
    if (child.type() == pugi::node_element && !KnownSection(child.name()) &&
        !AmbientSection(child.name())) {
      r.Fail("", std::string("unknown element <") + child.name() + ">");
    }
  }

  WorldLayout layout;
  ReadLandscape(r, root, layout.landscape);
  if (!r.failed()) {
    const pugi::xml_node boundary = r.Child(root, "", "boundary");
    // A margin of at most a quarter of the size keeps the inner half size at a quarter or more: a
    // world of 1024 with a margin of 256 still has walls at 256 on each side.
    layout.boundaryMargin =
        r.FloatIn(boundary, "boundary", "margin", 0.f, layout.landscape.size / 4.f);
  }
  // The 0 is never used as a limit, because the readers below are skipped once something has
  // failed.
  const float half = r.failed() ? 0.f : layout.innerHalfSize();
  if (!r.failed()) ReadLakes(r, root, half, layout);
  if (!r.failed()) ReadSpawnPoints(r, root, half, layout);
  if (!r.failed()) ReadFeatures(r, root, half, layout);
  if (!r.failed()) ReadFamily(r, root, half, layout);
  if (!r.failed()) ReadProps(r, root, layout.props);
  if (!r.failed()) ReadAmbient(r, root, half, layout);
  if (!r.failed()) {
    std::string questError;
    // The quest error already begins with "quests: ", so passing no place gives "game_world.xml:
    // quests: book 2: ..." with a single prefix.
    if (!ReadQuestLayout(root, half, layout.quests, questError)) r.Fail("", questError);
  }
  // A task a boss guards needs that boss, a normal one, placed.
  for (const QuestLayout::Task& task : layout.quests.tasks) {
    // This check lives here because the quest reader sees only its own section. An empty boss
    // means the task has no guard to look for.
    if (r.failed() || task.boss.empty()) continue;
    // Both conditions must hold for the same entry; a super boss of the named kind does not
    // satisfy the task.
    if (std::none_of(layout.bosses.begin(), layout.bosses.end(), [&](const auto& b) {
          return b.category == game::Constants::kBossNormal &&
                 game::Constants::BossTypeName(b.type) == task.boss;
        })) {
      // The label uses the task's own number, whereas the quest reader's labels count elements in
      // file order.
      r.Fail("quests: task " + std::to_string(task.number),
             "\"boss\" \"" + task.boss + "\" is no normal boss of <bosses>");
    }
  }
  // A cage stands round a member the family places: it needs that member.
  for (const QuestLayout::Rescue& rescue : layout.quests.rescues) {
    if (r.failed()) break;
    const auto& members = layout.familyMembers;
    if (std::none_of(members.begin(), members.end(),
                     [&](const auto& m) { return m.number == rescue.familyNumber; })) {
      // The label carries no index, so the family number in the message is what identifies the
      // rescue.
      r.Fail("quests: rescue", "\"familyNumber\" " + std::to_string(rescue.familyNumber) +
                                   " names no member of <family>");
    }
  }
  if (r.failed()) {
    error = r.error();
    return std::nullopt;
  }
  // Clears whatever text an earlier call may have left in the caller's string.
  error.clear();
  return layout;
}

}  // namespace world
