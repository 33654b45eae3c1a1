// The only engine file that reads XML (with pugixml).

#include "engine/platform/property_list.h"

#include <cstring>
#include <pugixml.hpp>

namespace engine {
namespace {

// Bounds the recursion in Read. The value directly inside <plist> is level 1, so level 32 is still
// read and level 33 fails.
constexpr int kMaxDepth = 32;

// Converts one element into `out`, calling itself for the children of arrays and dictionaries. On
// failure `error` is set and `out` may be half filled; the false result passes up through each
// level, and ParsePropertyList discards the value.
bool Read(const pugi::xml_node& node, int depth, PropertyListValue& out, std::string& error) {
  if (depth > kMaxDepth) {
    error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  const char* name = node.name();
  if (std::strcmp(name, "array") == 0) {
    out.kind = PropertyListValue::Kind::kArray;
    for (const pugi::xml_node& child : node.children()) {
      // Stray text between the elements is ignored, not refused.
      if (child.type() != pugi::node_element) continue;
      PropertyListValue item;
      if (!Read(child, depth + 1, item, error)) return false;
      out.array.push_back(std::move(item));
    }
    return true;
  }
  if (std::strcmp(name, "dict") == 0) {
    out.kind = PropertyListValue::Kind::kDictionary;
    std::string key;
    // Keys and values must alternate, and this tells which is due. It is separate from `key`
    // because an empty <key> is still a key.
    bool haveKey = false;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::strcmp(child.name(), "key") == 0) {
        if (haveKey) {
          error = "a dictionary key \"" + key + "\" without a value";
          return false;
        }
        key = child.text().get();
        haveKey = true;
        continue;
      }
      if (!haveKey) {
        error = std::string("a dictionary value <") + child.name() + "> without a key";
        return false;
      }
      PropertyListValue value;
      if (!Read(child, depth + 1, value, error)) return false;
      // A repeated key keeps its last value.
      out.dictionary[key] = std::move(value);
      haveKey = false;
    }
    // Catches a key that ends the dictionary, as in <dict><key>a</key></dict>, which the loop lets
    // through.
    if (haveKey) {
      error = "a dictionary key \"" + key + "\" without a value";
      return false;
    }
    return true;
  }
  // The text is kept as written and not checked against its type: <integer>abc</integer> is read
  // as "abc". An empty element gives an empty string.
  for (const char* scalar : {"string", "integer", "real", "date", "data"}) {
    if (std::strcmp(name, scalar) == 0) {
      out.kind = PropertyListValue::Kind::kText;
      out.text = node.text().get();
      return true;
    }
  }
  // Booleans carry their value in the element name, so <true/> becomes the text "true", the same
  // as <string>true</string>.
  if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
    out.kind = PropertyListValue::Kind::kText;
    out.text = name;
    return true;
  }
  error = std::string("an unknown property list element <") + name + ">";
  return false;
}

}  // namespace

const PropertyListValue* PropertyListValue::Find(std::string_view key) const {
  if (kind != Kind::kDictionary) return nullptr;
  auto it = dictionary.find(key);
  return it == dictionary.end() ? nullptr : &it->second;
}

std::optional<PropertyListValue> ParsePropertyList(std::string_view text, std::string& error) {
  // Document types and entity declarations are refused outright rather than skipped: a list
  // that needs them is not one this program wrote.
  for (const char* declaration : {"<!DOCTYPE", "<!ENTITY", "<!doctype", "<!entity"}) {
    // This searches the raw text before any parsing, so a match inside a comment or CDATA section
    // is refused as well.
    if (text.find(declaration) != std::string_view::npos) {
      error = "declares a document type or entities";
      return std::nullopt;
    }
  }
  pugi::xml_document document;
  // No doctype parsing, no custom entities (pugixml never expands any); only the five
  // predefined escapes and character references.
  const unsigned int flags = pugi::parse_default & ~pugi::parse_doctype & ~pugi::parse_pi;
  // load_buffer parses its own copy and takes the length, so `text` stays unchanged and needs no
  // terminating zero.
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
  if (!parsed) {
    error = std::string("not well-formed XML: ") + parsed.description() + " at byte " +
            std::to_string(parsed.offset);
    return std::nullopt;
  }
  const pugi::xml_node root = document.child("plist");
  if (!root) {
    error = "no <plist> element";
    return std::nullopt;
  }
  pugi::xml_node top;
  for (const pugi::xml_node& child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    // `top` is a null node, which tests false, until the first element is found; a second element
    // then fails here.
    if (top) {
      error = "more than one value in <plist>";
      return std::nullopt;
    }
    top = child;
  }
  if (!top) {
    error = "an empty <plist>";
    return std::nullopt;
  }
  PropertyListValue value;
  if (!Read(top, 1, value, error)) return std::nullopt;
  return value;
}

}  // namespace engine
