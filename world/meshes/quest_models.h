#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "world/meshes/procedural_meshes.h"

namespace world {

/// Mesh ids of the quest objects: the collectibles, the quest characters and the props that
/// topple. Each is built round the origin with its base at y = 0 unless said otherwise.
namespace quest_mesh_ids {
inline constexpr std::string_view kBook = "Quest_Book";          // a closed book, about 0.8 long
inline constexpr std::string_view kChest = "Quest_Chest";        // a banded chest, 1.4 wide
inline constexpr std::string_view kGem = "Quest_Gem";            // a cut stone, centred, 0.8 tall
inline constexpr std::string_view kClaw = "Quest_Claw";          // three curved talons
inline constexpr std::string_view kSeeds = "Quest_Seeds";        // a heap of glowing seeds
inline constexpr std::string_view kCauldron = "Quest_Cauldron";  // a pot on three legs
inline constexpr std::string_view kFeather = "Quest_Feather";    // a long feather on its quill
inline constexpr std::string_view kPotion = "Quest_Potion";      // a round bottle, centred
inline constexpr std::string_view kKey = "Quest_Key";            // a key, centred
inline constexpr std::string_view kNymph = "Quest_Nymph";        // a winged spirit, 1.8 tall
inline constexpr std::string_view kWizard = "Quest_Wizard";      // robe, beard and hat, 2.2 tall
inline constexpr std::string_view kOwl = "Quest_Owl";            // the wise creature, 1.2 tall
inline constexpr std::string_view kTotem = "Quest_Totem";        // a task's carved stone
inline constexpr std::string_view kQuestionMark = "Quest_Question";  // a surprise, centred
inline constexpr std::string_view kCrate = "Quest_Crate";            // unit crate, centred
inline constexpr std::string_view kFog = "Quest_Fog";                // unit box of haze, centred
}  // namespace quest_mesh_ids

/// Every quest mesh with its id, built fresh.
std::vector<std::pair<std::string_view, MeshData>> BuildQuestMeshes();

}  // namespace world
