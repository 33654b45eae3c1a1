#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A value of an XML property list: text (strings, numbers, dates and booleans as written), an
/// array or a dictionary.
struct PropertyListValue {
  enum class Kind { kText, kArray, kDictionary };
  Kind kind = Kind::kText;
  std::string text;
  std::vector<PropertyListValue> array;
  std::map<std::string, PropertyListValue, std::less<>> dictionary;

  /// The dictionary entry `key`; null when this is no dictionary or has no such key.
  const PropertyListValue* Find(std::string_view key) const;
};

/// Reads an XML property list. Refuses, with `error` set, a document that is not well formed,
/// declares a document type or entities (nothing from outside is ever read or expanded), nests
/// deeper than 32 levels, or is not a property list.
std::optional<PropertyListValue> ParsePropertyList(std::string_view text, std::string& error);

}  // namespace engine
