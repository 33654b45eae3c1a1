#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"
#include "game/core/constants.h"
#include "world/layout/quest_layout.h"

namespace world {

/// Name of the game's own layout file, as errors about it say.
inline constexpr std::string_view kGameWorldLayoutFile = "game_world.xml";

/// The text of world/layout/game_world.xml, compiled into the program.
std::string_view GameWorldLayoutText();

/// What the game world is made of and where things stand in it, as read from a layout file.
/// Positions are world x and z (world units); heights come from the landscape.
struct WorldLayout {
  struct Landscape {
    uint32_t seed = 0;
    float size = 0.f;         ///< edge of the square world, centred on the origin
    float spacing = 0.f;      ///< between height samples
    float bedHeight = 0.f;    ///< deepest point of a lake or river bed
    float peakHeight = 0.f;   ///< highest hilltop
    float plainHeight = 0.f;  ///< lowest dry land away from the water
    float featureSize = 0.f;  ///< width of a typical hill
    float beachSlope = 0.f;   ///< rise per unit from the waterline up the shore
    float bankSlope = 0.f;    ///< fall per unit from the waterline down to the bed
  };
  struct Lake {
    engine::Vector2 centre;
    float radius = 0.f;  ///< of the waterline
  };
  struct Polyline {
    float width = 0.f;
    std::vector<engine::Vector2> points;  ///< at least two
  };
  struct SpawnPoint {
    int number = 0;  ///< 1..n, each once
    engine::Vector2 position;
  };
  struct Cave {
    engine::Vector2 position;  ///< the middle of its mouth
    float facing = 0.f;        ///< degrees about Y; 0 opens the mouth towards +z
  };
  struct CreatureArea {
    engine::Vector2 centre;
    engine::Vector2 size;  ///< along x and z
  };
  struct Creature {
    std::string templatePath;
    engine::Vector2 position;
  };
  /// Where a boss or a super boss guards its ground with a few of its kind.
  struct BossPlace {
    game::Constants::EnemyBossType type = game::Constants::kBossNone;
    game::Constants::BossCategory category = game::Constants::kBossNormal;
    engine::Vector2 position;
    int guards = 0;
  };
  /// Where an enemy clan roams: its leader and its members.
  struct ClanPlace {
    int number = 0;  ///< 1..4, each once
    engine::Vector2 position;
    int members = 0;
  };
  struct Place {
    std::string name;
    engine::Vector2 position;
  };
  /// A future family member waiting to be met (1 is the mate).
  struct FamilyMember {
    int number = 0;  ///< 1..4, each once
    engine::Vector2 position;
  };
  struct Props {
    int trees = 0;
    int rocks = 0;
    int grass = 0;
    float clearance = 0.f;       ///< kept free around caves, places, creatures and paths
    float spawnClearance = 0.f;  ///< kept free around the player's spawn points
  };

  /// Small things that move about a spot: fireflies circling by night, butterflies by day.
  struct Swarm {
    enum class Kind { kFireflies, kButterflies };
    Kind kind = Kind::kFireflies;
    engine::Vector2 centre;
    int count = 0;
    float radius = 0.f;  ///< of the widest ring they circle on
  };

  Landscape landscape;
  std::vector<Lake> lakes;
  Polyline river;
  std::vector<Polyline> paths;
  float boundaryMargin = 0.f;  ///< from the terrain's edge to the walls that close the world
  std::vector<SpawnPoint> spawnPoints;
  std::vector<Cave> caves;
  std::vector<CreatureArea> creatureAreas;
  std::vector<Creature> creatures;
  std::vector<engine::Vector2> mushrooms;
  std::vector<BossPlace> bosses;
  std::vector<ClanPlace> clans;
  std::vector<Place> questPlaces;
  engine::Vector2 home;
  std::vector<FamilyMember> familyMembers;
  std::vector<engine::Vector2> parents;  ///< the cat's parents, each met once
  Props props;
  std::vector<Swarm> swarms;  ///< from <ambient>, which may be left out
  QuestLayout quests;

  /// Half the world's edge less the boundary margin: the walls stand at +-this on x and z.
  float innerHalfSize() const { return landscape.size * 0.5f - boundaryMargin; }

  /// Reads and checks a layout. On a mistake returns nothing and sets `error` to a line naming
  /// the file and the field (`game_world.xml: spawnPoint 3: missing "z"`).
  static std::optional<WorldLayout> Parse(std::string_view text, std::string_view fileName,
                                          std::string& error);
};

}  // namespace world
