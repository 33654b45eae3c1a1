#pragma once

#include <cstdint>
#include <string_view>

namespace game {

/// The story cutscenes by number.
enum class CutsceneIDs : int32_t {
  kDefault = 0,
  kCS1a,
  kCS2a,
  kCS3,
  kCS3b,
  kCS4a,
  kCS4b,
  kCS4c,
  kCS5,
  kCS6a,
  kCS6b,
  kCS7a,
  kCS7b,
  kCS8,
  kCS9,
  kCS10,
  kCS11,
  kCS12,
  kCS13,
  kCS14,
  kCS15,
};

/// "Default", "CS1a", ... ; "?" for a number outside the list.
std::string_view CutsceneIdName(CutsceneIDs id);

}  // namespace game
