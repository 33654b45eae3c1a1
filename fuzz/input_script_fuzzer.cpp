// Input scripts and recordings: any text either parses or gives "FILE:LINE: what is wrong", and
// a parsed script written back the way the recorder writes it parses to the same steps.

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "autopilot/input_script.h"

namespace {

// Aborting is what makes the fuzzer stop and keep the input as a failure.
[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "input_script_fuzzer: %s: %s\n", what, detail.c_str());
  std::abort();
}

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// double, 0.1 as "0.1", which lets the seconds be compared exactly below. It adds no terminating
// zero, so the string ends at r.ptr.
std::string Shortest(double value) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using autopilot::InputScript;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<InputScript> script = InputScript::Parse(text, "in.script", error);
  if (!script) {
    // With position 0, rfind looks only at the start of the text, making this a prefix test.
    if (error.rfind("in.script:", 0) != 0) Fail("an error without its file and line", error);
    return 0;
  }
  for (const autopilot::ScriptStep& step : script->steps()) {
    // Written as a negated range so that a NaN fails too: every ordered comparison with NaN is
    // false.
    if (!(step.time >= 0 && step.time <= autopilot::run_limits::kMaxSeconds)) {
      Fail("a step time beyond the run", Shortest(step.time));
    }
    if (InputScript::FrameFor(step.time, autopilot::run_limits::kMaxFps) < 0) {
      Fail("a negative frame", Shortest(step.time));
    }
  }

  std::string written;
  // Header lines are written only for values that are set, so an absent one has to come back
  // absent and not as a default.
  if (script->seed()) written += "# seed " + std::to_string(*script->seed()) + "\n";
  if (script->fps()) written += "# fps " + std::to_string(*script->fps()) + "\n";
  for (const autopilot::ScriptStep& step : script->steps()) {
    written += InputScript::FormatLine(step.time, step.action) + "\n";
  }
  if (script->seconds()) written += "# seconds " + Shortest(*script->seconds()) + "\n";
  const std::optional<InputScript> again = InputScript::Parse(written, "out.script", error);
  if (!again) Fail("what was written does not parse", error + "\n" + written);
  // Checked before the loop, which indexes both lists by the first one's size.
  if (again->steps().size() != script->steps().size()) Fail("steps lost", written);
  for (size_t i = 0; i < script->steps().size(); ++i) {
    const autopilot::ScriptStep& a = script->steps()[i];
    const autopilot::ScriptStep& b = again->steps()[i];
    if (!(a.action == b.action)) {
      Fail("an action changed",
           InputScript::FormatAction(a.action) + " became " + InputScript::FormatAction(b.action));
    }
    // Step times may shift slightly when written as text: 1.5 against 1.5000004 passes, 1.5
    // against 1.50001 fails.
    if (std::abs(a.time - b.time) > 1e-6) Fail("a time moved", written);
  }
  // These compare as optionals, so a seed of 0 and no seed at all count as different.
  if (again->seed() != script->seed() || again->fps() != script->fps() ||
      again->seconds() != script->seconds()) {
    Fail("the header changed", written);
  }
  return 0;
}
