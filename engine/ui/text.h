#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor : uint8_t {
  kUpperLeft,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight
};

enum class FontStyle : uint8_t { kNormal, kBold, kItalic, kBoldAndItalic };

/// A label. Lines break at "\n" and wrap at the box width when drawn.
class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::kUpperLeft;
  FontStyle fontStyle = FontStyle::kNormal;
  /// When on, <b>, <i>, <color=...> and <size=...> tags style the text instead of showing, and
  /// <lt> shows as "<" (see EscapeRichText).
  bool richText = false;

  /// The text as drawn: without its tags when richText is on, unchanged otherwise.
  std::string PlainText() const;
};

/// `text` made safe to put into a rich text label: every "<" becomes <lt>, so no tag in it
/// styles anything and it shows exactly as given.
std::string EscapeRichText(std::string_view text);

}  // namespace engine
