#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "game/core/constants.h"
#include "world/meshes/posed_models.h"

namespace world {

/// The marks a coat shows over its base colour.
enum class CoatPattern {
  kPlain,
  kStripes,   ///< bands across the back and flanks, thinning towards the belly
  kSpots,     ///< round dapples
  kRosettes,  ///< rings of dark around a lighter middle
  kBands      ///< even rings all the way round (a bee's abdomen)
};

/// What grows on a head besides ears.
enum class Headgear { kNone, kHorns, kCurledHorns, kAntlers, kAntennae, kNoseHorn };

/// A coat: what its texture is painted from.
struct CoatDescription {
  engine::Color base{0.6f, 0.5f, 0.4f};
  engine::Color belly{0.85f, 0.8f, 0.7f};  ///< under the body, the chin and inside the legs
  engine::Color mark{0.12f, 0.1f, 0.08f};
  engine::Color feet{0.5f, 0.42f, 0.35f};     ///< paws or hooves, the legs' lowest tenth
  engine::Color tailTip{0.5f, 0.42f, 0.35f};  ///< the tail's last fifth
  CoatPattern pattern = CoatPattern::kPlain;
  float markCount = 10.f;  ///< stripes along the body, or spots per body length
  bool tinted = false;     ///< base fur takes the renderer's material colour (the cat's coats)
  int scars = 0;           ///< pale slashes across both flanks (a fighter's marks)
  engine::Color scar{0.86f, 0.72f, 0.66f};
};

/// A creature from a handful of measures (world units at scale 1). The spine runs along +Z with
/// its middle over the origin; the feet stand on y = 0. Everything but the coat is geometry.
struct CreatureDescription {
  Rig rig = Rig::kQuadruped;
  float bodyLength = 1.f;   ///< rump to shoulders
  float chestGirth = 0.3f;  ///< radius across the chest
  float rumpGirth = 0.28f;
  float waistGirth = 0.25f;
  float depth = 1.1f;      ///< body height over body width
  float legLength = 0.5f;  ///< ground to the body's middle
  float legGirth = 0.06f;
  int legPairs = 2;
  bool sprawl = false;  ///< legs bend out sideways (spiders, insects) rather than straight down
  bool hooves = false;
  float neckLength = 0.3f;
  float neckGirth = 0.12f;
  float neckRaise = 30.f;  ///< degrees above level
  float headLength = 0.3f;
  float headGirth = 0.13f;
  float muzzleLength = 0.12f;
  float muzzleGirth = 0.07f;
  float tailLength = 0.5f;
  float tailGirth = 0.04f;
  float tailLift = -40.f;  ///< degrees above level at the root; the tail droops beyond
  float tailCurl = 0.f;    ///< degrees the tail turns up over its length (a scorpion's sting)
  float earLength = 0.1f;
  float earWidth = 0.05f;
  Headgear headgear = Headgear::kNone;
  float headgearSize = 0.f;
  float maneGirth = 0.f;  ///< a collar of mane round the neck, radius over the neck's
  float wingSpan = 0.f;   ///< tip to tip; 0 for none
  float wingChord = 0.f;
  float finSize = 0.f;  ///< a fish's dorsal and tail fins
  CoatDescription coat;
};

/// One creature kind's model: its mesh id, the game's kind and its measures.
struct CreatureKind {
  std::string_view meshId;
  game::Constants::EnemyType type;
  CreatureDescription description;
};

/// A boss's model: its kind's body with marks no common creature of the kind wears (rings,
/// scars, a mane, horns), so a boss is known at a glance. Scaled up by its template.
struct BossLook {
  game::Constants::EnemyBossType boss;
  game::Constants::EnemyType kind;
  std::string meshId;  ///< "Boss" and the kind's mesh id
  CreatureDescription description;
};

class CreatureModels {
 public:
  CreatureModels() = delete;

  /// Triangles one creature may have, so a herd stays cheap on a software renderer.
  static constexpr size_t kTriangleBudget = 1500;
  /// Texture size of every coat.
  static constexpr int kCoatWidth = 128;
  static constexpr int kCoatHeight = 64;

  /// Every creature kind of the game, one per enemy type.
  static std::span<const CreatureKind> Kinds();
  /// The kind drawn for a type; null for kEnemyNone and values outside the enumeration.
  static const CreatureKind* Find(game::Constants::EnemyType type);
  /// Every boss kind's look, one per boss type.
  static std::span<const BossLook> BossLooks();
  /// The look of a boss type; null for kBossNone and types without one.
  static const BossLook* FindBoss(game::Constants::EnemyBossType boss);
  /// The player's big cat (coat tinted by its coat material).
  static CreatureDescription BigCat();

  /// The model skinned over the description's skeleton, `scale` times its size, its parts in
  /// the order the poses know (body, head, legs front to back and left before right, tail, wings).
  /// `coat` names its coat texture.
  static PosedModel Build(const CreatureDescription& description, float scale, std::string coat);

  /// The coat texture called `name` ("Coat_" and a kind's mesh id, or one of the cat's coats
  /// "Coat_Tiger", "Coat_Snow", "Coat_Golden", "Coat_Black"); null for any other name.
  static const TextureImage* FindCoat(std::string_view name);
  /// Every coat FindCoat knows, by name.
  static std::vector<std::string_view> CoatNames();
  static TextureImage PaintCoat(const CoatDescription& coat);
  /// The coat texture name of a kind's mesh id.
  static std::string CoatName(std::string_view meshId);
};

}  // namespace world
