/*
 * PlainText copies a label character by character, dropping the tags TagLength recognises and
 * decoding the escape that EscapeRichText writes.
 */
#include "engine/ui/text.h"

#include <array>

namespace engine {
namespace {

constexpr std::string_view kEscapedLess = "<lt>";

// Length of the style tag starting at text[i], or 0 when it is not one we interpret.
size_t TagLength(const std::string& text, size_t i) {
  static constexpr std::array<std::string_view, 8> kTags = {
      "<b>", "</b>", "<i>", "</i>", "</color>", "</size>", "<color=", "<size="};
  const std::string_view rest = std::string_view(text).substr(i);
  for (std::string_view tag : kTags) {
    if (!rest.starts_with(tag)) continue;
    if (tag.back() == '>') return tag.size();
    // A tag that carries a value runs to the next closing bracket; without one the length is 0 and
    // the characters stay in the text.
    const size_t close = rest.find('>');
    return close == std::string_view::npos ? 0 : close + 1;
  }
  return 0;
}

}  // namespace

std::string Text::PlainText() const {
  if (!richText) return text;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      // The decoded sign goes straight to the output and is not scanned again, so an escaped tag
      // comes out as literal text instead of being dropped.
      if (std::string_view(text).substr(i).starts_with(kEscapedLess)) {
        out.push_back('<');
        i += kEscapedLess.size();
        continue;
      }
      if (const size_t n = TagLength(text, i)) {
        i += n;
        continue;
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

std::string EscapeRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '<') {
      out += kEscapedLess;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace engine
