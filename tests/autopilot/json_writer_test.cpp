/*
 * Builds small documents through JsonWriter's chained calls and compares the whole text, so the
 * commas and escapes must come from the writer.
 */
#include "autopilot/json_writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using autopilot::JsonWriter;

TEST(JsonWriterTest, NestsWithCommasAndEscapesStrings) {
  JsonWriter json;
  json.BeginObject();
  json.Key("a").Int(-3);
  // The float 0.3f has to print as 0.3; widened to double first, its shortest exact form would be
  // 0.30000001192092896.
  json.Key("list").BeginArray().Number(0.3f).Number(1.5).Bool(true).Null().EndArray();
  json.Key("o").BeginObject().EndObject();
  json.Key("s").String("say \"hi\"\\\n\t\x01 ok");
  json.Key("e").BeginArray().EndArray();
  json.EndObject();
  EXPECT_EQ(json.text(),
            R"({"a":-3,"list":[0.3,1.5,true,null],"o":{},"s":"say \"hi\"\\\n\t\u0001 ok","e":[]})");
}

TEST(JsonWriterTest, NumbersJsonCannotHoldBecomeNull) {
  JsonWriter json;
  json.BeginArray()
      .Number(std::numeric_limits<double>::quiet_NaN())
      .Number(std::numeric_limits<float>::infinity())
      .Number(-0.0)
      .Number(1e-7f)
      .EndArray();
  EXPECT_EQ(json.text(), "[null,null,-0,1e-07]");
}

}  // namespace
