#pragma once

#include <string_view>

/// The names the game's components and the scenes built for them must agree on: tags, physics
/// layers, scene names, object template paths and animator parameters, states and events. Both
/// sides use these constants; a name written as text on one side only fails silently.
namespace game {

/// Tags of scene objects. An object carries at most one.
namespace tags {
inline constexpr std::string_view kUntagged = "Untagged";  // the engine's default
inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kFamily = "Family";
inline constexpr std::string_view kTerrain = "Terrain";
inline constexpr std::string_view kWater = "Water";
inline constexpr std::string_view kEatEnemy = "EatEnemy";  // a carcass the cat may eat
inline constexpr std::string_view kSurpriseObject = "SurpriseObject";
inline constexpr std::string_view kSpecialEffect = "SpecialEffect";  // a hazard that hurts on touch
inline constexpr std::string_view kEnemyGeneratorTrigger = "EnemyGeneratorTrigger";
inline constexpr std::string_view kAttackCheckCollider = "AttackCheckCollider";
inline constexpr std::string_view kWorkerFollowCollider = "WorkerFollowCollider";
inline constexpr std::string_view kBoundaryCollider = "BoundaryCollider";
inline constexpr std::string_view kRoof = "Roof";
inline constexpr std::string_view kMainCamera = "MainCamera";
inline constexpr std::string_view kCaveEnter = "CaveEnter";  // a cave's inner threshold
inline constexpr std::string_view kCaveExit = "CaveExit";    // a cave's outer threshold
inline constexpr std::string_view kEnemyArea = "EnemyArea";  // a herd's home ground
inline constexpr std::string_view kPreviewModel = "Finish";  // the model preview panel's model
// Quest items, characters and places the cat walks into.
inline constexpr std::string_view kBook = "Book";
inline constexpr std::string_view kOtherMagicItem = "OtherMagicItem";
inline constexpr std::string_view kChest = "Chest";
inline constexpr std::string_view kGem = "Gem";
inline constexpr std::string_view kBonfire = "Bonfire";
inline constexpr std::string_view kWiseCat = "WiseCat";
inline constexpr std::string_view kNymph = "Nymph";

/// Every tag above.
inline constexpr std::string_view kAll[] = {
    kUntagged,
    kPlayer,
    kFamily,
    kTerrain,
    kWater,
    kEatEnemy,
    kSurpriseObject,
    kSpecialEffect,
    kEnemyGeneratorTrigger,
    kAttackCheckCollider,
    kWorkerFollowCollider,
    kBoundaryCollider,
    kRoof,
    kMainCamera,
    kCaveEnter,
    kCaveExit,
    kEnemyArea,
    kPreviewModel,
    kBook,
    kOtherMagicItem,
    kChest,
    kGem,
    kBonfire,
    kWiseCat,
    kNymph,
};
}  // namespace tags

/// The game's physics layers: 8..31 are the game's own; 0..7 are the engine's ("Water" = 4 among
/// them).
namespace layers {
inline constexpr int kWater = 4;
inline constexpr int kTerrain = 8;
inline constexpr int kPlayer = 9;
inline constexpr int kEnemy = 10;
inline constexpr int kFamily = 11;
inline constexpr int kOnlineEnemy = 12;
inline constexpr int kProps = 13;
inline constexpr int kEnemyDead = 14;  // carcasses: out of the creatures' and the bite's way
inline constexpr int kMagic = 15;      // thrown balls: pass through their thrower and family
inline constexpr int kPreview = 16;    // a menu's preview model: only its own camera draws it

/// Names of the layers in the engine's layer table.
namespace names {
inline constexpr std::string_view kWater = "Water";
inline constexpr std::string_view kTerrain = "Terrain";
inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kEnemy = "Enemy";
inline constexpr std::string_view kFamily = "Family";
inline constexpr std::string_view kOnlineEnemy = "OnlineEnemy";
inline constexpr std::string_view kProps = "Props";
inline constexpr std::string_view kEnemyDead = "EnemyDead";
inline constexpr std::string_view kMagic = "Magic";
inline constexpr std::string_view kPreview = "Preview";
}  // namespace names

struct Named {
  int layer;
  std::string_view name;
};

/// The game's own layers (not the engine's), each with its name.
inline constexpr Named kGameLayers[] = {
    {kTerrain, names::kTerrain},
    {kPlayer, names::kPlayer},
    {kEnemy, names::kEnemy},
    {kFamily, names::kFamily},
    {kOnlineEnemy, names::kOnlineEnemy},
    {kProps, names::kProps},
    {kEnemyDead, names::kEnemyDead},
    {kMagic, names::kMagic},
    {kPreview, names::kPreview},
};
}  // namespace layers

/// Scene names.
namespace scenes {
inline constexpr std::string_view kSplashScene = "Splash";
inline constexpr std::string_view kGamePlayScene = "GamePlayScene";
inline constexpr std::string_view kCutsceneScene = "Cutscene";  // the story, before the game
inline constexpr std::string_view kMenuScene = "MenuScene";
}  // namespace scenes

/// Object templates, by resource path.
namespace templates {
inline constexpr std::string_view kPlayer = "Player";

inline constexpr std::string_view kRabbit = "NormalEnemies/Enemy_Rabbit";
inline constexpr std::string_view kFawn = "NormalEnemies/Enemy_Fawn";
inline constexpr std::string_view kWolf = "NormalEnemies/Enemy_Wolf";
inline constexpr std::string_view kBear = "NormalEnemies/Enemy_Bear";
inline constexpr std::string_view kFish = "NormalEnemies/Enemy_Fish";
inline constexpr std::string_view kStag = "NormalEnemies/Enemy_Stag";
inline constexpr std::string_view kCougar = "NormalEnemies/Enemy_Cougar";
inline constexpr std::string_view kGoat = "NormalEnemies/Enemy_Goat";
inline constexpr std::string_view kBuffalo = "NormalEnemies/Enemy_Buffalo";
inline constexpr std::string_view kEagle = "NormalEnemies/Enemy_Eagle";

inline constexpr std::string_view kFireball = "Magic/Fireball";
inline constexpr std::string_view kIceball = "Magic/Iceball";
inline constexpr std::string_view kElectricityPropeller = "Magic/ElectricityPropeller";

inline constexpr std::string_view kFamilyMember = "Family/FamilyMember";
inline constexpr std::string_view kCub = "Family/Cub";
}  // namespace templates

/// Animator names. Every trigger leads to the state of the same name, so one constant serves
/// both. Character arrays, as the animator's descriptions hold them in std::string.
namespace anim {
// States and their triggers.
inline constexpr char kIdle[] = "Idle";
inline constexpr char kWalk[] = "Walk";  // the cat's only; no trigger
inline constexpr char kRun[] = "Run";    // a trigger for creatures only
inline constexpr char kSwim[] = "Swim";  // creatures that swim
inline constexpr char kJump[] = "Jump";
inline constexpr char kInAir[] = "InAir";
inline constexpr char kAttack[] = "Attack";
inline constexpr char kAttack2[] = "Attack2";
inline constexpr char kGotHit[] = "GotHit";
inline constexpr char kEat[] = "Eat";
inline constexpr char kDrink[] = "Drink";
inline constexpr char kHowl[] = "Howl";
inline constexpr char kDead[] = "Dead";
inline constexpr char kJumpAndPlay[] = "JumpAndPlay";
inline constexpr char kSit[] = "Sit";      // a family member or parent waiting to be met
inline constexpr char kTired[] = "Tired";  // the mate lying down before a birth

// The cat's other parameters.
inline constexpr char kSpeedX[] = "SpeedX";  // sideways movement
inline constexpr char kSpeedY[] = "SpeedY";  // forward movement
inline constexpr char kIsInWater[] = "IsInWater";
inline constexpr char kIsDead[] = "IsDead";

/// Events the cat's clips call on its model.
namespace events {
inline constexpr char kThrow[] = "Throw";
inline constexpr char kAttackComplete[] = "AttackComplete";
inline constexpr char kJumpComplete[] = "JumpComplete";
inline constexpr char kEatComplete[] = "EatComplete";
inline constexpr char kHowlComplete[] = "HowlComplete";
}  // namespace events
}  // namespace anim

}  // namespace game
