#pragma once

// Which drawing stands in for each sprite name the scenes give their images. Kept apart from
// the drawing itself (sprite_icons.*) so tests can check the names without Dear ImGui.

#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

/// The outline a sprite is drawn in.
enum class SpriteShape : uint8_t {
  kTitle,        // the title screen's painting: a savanna at dusk
  kScreen,       // a full-screen dimming backdrop: darker at the top, the world shows through
  kPanel,        // a rounded card in the tint, with a light edge
  kCover,        // a flat box in the tint (cards that hide the whole screen)
  kField,        // a text field: dark well, light edge
  kBar,          // a meter or track: a rounded bar in the tint, its icon at the left end
  kBadge,        // a small disc in the tint (counters)
  kRoundButton,  // a dark disc with a rim and a white glyph (the touch HUD)
  kPillButton,   // a coloured rounded button; its label is a child text, a glyph is optional
  kTab,          // a menu tab: a pill with a glyph at its left, the label beside it
  kStickBase,    // the joystick's ring
  kStickKnob,    // the joystick's thumb
  kMap,          // a map panel: a framed grid
  kVignette,     // the screen's edges in the tint, fading to nothing towards the middle
};

/// The picture drawn on a button, tab or meter.
enum class SpriteGlyph : uint8_t {
  kNone,
  kDrop,
  kMeat,
  kHeart,
  kStamina,
  kArrowUp,
  kArrowDown,
  kWaves,
  kFlame,
  kSnowflake,
  kBolt,
  kShield,
  kMenu,
  kMap,
  kBubble,
  kCross,
  kRestart,
  kSquares,
  kSkull,
  kPaw,
  kClaws,
  kJump,
  kSprint,
  kWing,
  kPack,
  kStar,
  kShare,
  kThumb,
  kLock,
  kCoin,
  kGear,
  kUpgrade,
  kSparkle,
  kPlay,
};

/// The accent a pill button is painted in (multiplied by the image's tint).
enum class SpriteAccent : uint8_t { kAmber, kGreen, kBlue, kRed, kSlate };

struct SpriteArt {
  SpriteShape shape = SpriteShape::kPanel;
  SpriteGlyph glyph = SpriteGlyph::kNone;
  SpriteAccent accent = SpriteAccent::kAmber;
};

/// The art for `sprite` (case-sensitive, as the scenes name it); nullopt for a name no drawing
/// was made for, which the painter draws as a plain box in the tint.
std::optional<SpriteArt> FindSpriteArt(std::string_view sprite);

}  // namespace app
