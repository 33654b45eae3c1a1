/*
 * Checks the property list parser: nested values come out as a tree that can be searched by key,
 * while malformed or disallowed documents give no value and an error text.
 */
#include "engine/platform/property_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PropertyListTest, DictionariesArraysAndTextNest) {
  std::string error;
  const auto root = engine::ParsePropertyList(
      "<?xml version=\"1.0\"?><plist><dict><key>a</key><array><string>x &amp; y</string>"
      "<integer>7</integer><true/></array><key>b</key><dict/></dict></plist>",
      error);
  ASSERT_TRUE(root) << error;
  const engine::PropertyListValue* a = root->Find("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->array.size(), 3u);
  // Entities are decoded in text, numbers stay as text for the caller to convert, and an empty
  // true element yields the text "true".
  EXPECT_EQ(a->array[0].text, "x & y");
  EXPECT_EQ(a->array[1].text, "7");
  EXPECT_EQ(a->array[2].text, "true");
  EXPECT_EQ(root->Find("b")->kind, engine::PropertyListValue::Kind::kDictionary);
  EXPECT_EQ(root->Find("c"), nullptr);
}

TEST(PropertyListTest, DeclarationsDeepNestingAndBrokenDocumentsAreRefused) {
  // Forty arrays, all properly closed, so the depth is the only reason to refuse this one.
  std::string deep = "<plist>";
  for (int i = 0; i < 40; ++i) deep += "<array>";
  for (int i = 0; i < 40; ++i) deep += "</array>";
  deep += "</plist>";
  // Covers document type declarations, a key without a value, a value without a key, an unknown
  // element, two top-level values, a wrong root and a document that breaks off.
  const std::string cases[] = {
      "<!DOCTYPE plist SYSTEM \"http://x/plist.dtd\"><plist><dict/></plist>",
      "<!DOCTYPE p [<!ENTITY big \"aaaa\">]><plist><string>&big;</string></plist>",
      "<plist><dict><key>a</key></dict></plist>",
      "<plist><dict><string>no key</string></dict></plist>",
      "<plist><script/></plist>",
      "<plist><dict/><dict/></plist>",
      "<other/>",
      "<plist><dict>",
      deep,
  };
  for (const std::string& text : cases) {
    std::string error;
    EXPECT_FALSE(engine::ParsePropertyList(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  // A reference to an undeclared entity is never expanded: it stays the text it is.
  std::string error;
  const auto kept = engine::ParsePropertyList("<plist><string>&unknown;</string></plist>", error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(kept->text, "&unknown;");
}

}  // namespace
