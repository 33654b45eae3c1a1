/*
 * Turns the text of an input script into a list of timed actions, and writes actions back as lines
 * that the same parser reads. Parse cuts the text into lines and Tokenize cuts a line into words.
 * A line without words goes to ReadHeader, which may set the seed, fps or seconds; other lines get
 * their time checked against the previous step's and then pass to ParseAction. The first failure
 * ends the parse, with its message prefixed by file and line. FormatLine is the reverse path, and
 * FrameFor turns a step's time into a frame count that absorbs the rounding of the written time.
 */
#include "autopilot/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "autopilot/json_writer.h"
#include "engine/input/input.h"
#include "engine/platform/whole_file.h"

namespace autopilot {
namespace {

using Kind = InputAction::Kind;

// A frame boundary this close below a step's time counts as reaching it: times written with six
// decimals fall up to half a microsecond short of their frame.
constexpr double kFrameSlack = 1e-3;

// `quoted` is kept because a quoted word is refused as a time, an action or a coordinate, while
// names and texts may be written either way.
struct Token {
  std::string text;
  bool quoted = false;
};

/// One escape of a quoted word, JSON's: `line[i]` follows the backslash. Appends what it
/// stands for (a \uXXXX as UTF-8) and moves `i` past it.
bool Unescape(std::string_view line, size_t& i, std::string& out, std::string& error) {
  // The caller has checked that a character follows the backslash; nothing here tests `i` before
  // this read.
  const char e = line[i++];
  switch (e) {
    case '"':
    case '\\':
    case '/':
      out.push_back(e);
      return true;
    case 'b':
      out.push_back('\b');
      return true;
    case 'f':
      out.push_back('\f');
      return true;
    case 'n':
      out.push_back('\n');
      return true;
    case 'r':
      out.push_back('\r');
      return true;
    case 't':
      out.push_back('\t');
      return true;
    case 'u':
      break;
    default:
      error = std::string("unknown escape \\") + e + " in a quoted name or text";
      return false;
  }
  unsigned code = 0;
  const bool four = i + 4 <= line.size();
  const auto hex =
      std::from_chars(line.data() + i, line.data() + (four ? i + 4 : line.size()), code, 16);
  if (!four || hex.ec != std::errc() || hex.ptr != line.data() + i + 4) {
    error = "\\u needs four hex digits in a quoted name or text";
    return false;
  }
  // `i` moves on before the surrogate test, whose message takes the four digits from just behind
  // it.
  i += 4;
  if (code >= 0xd800 && code < 0xe000) {
    error = "\\u" + std::string(line.substr(i - 4, 4)) + " is half of a UTF-16 pair";
    return false;
  }
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xe0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  }
  return true;
}

/// Splits a line into tokens; a `#` outside quotes ends it. False with `error` on an
/// unterminated quote or an unknown escape.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    // A carriage return counts as a blank, so files with CRLF line ends parse like those with LF.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Only a `#` that begins a word is seen here; in `Play#2` the loop below keeps it as part of
    // the word.
    if (c == '#') return true;
    Token token;
    if (c != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        token.text.push_back(line[i++]);
      }
      tokens.push_back(std::move(token));
      continue;
    }
    token.quoted = true;
    ++i;
    bool closed = false;
    while (i < line.size()) {
      const char q = line[i++];
      if (q == '"') {
        closed = true;
        break;
      }
      if (q != '\\') {
        token.text.push_back(q);
        continue;
      }
      // A backslash that ends the line leaves `closed` false and is reported as an open quote,
      // which also keeps Unescape from being called with nothing to read.
      if (i == line.size()) break;
      if (!Unescape(line, i, token.text, error)) return false;
    }
    if (!closed) {
      error = "a quoted name or text is not closed";
      return false;
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

// from_chars takes no leading plus, so one is dropped first; "+" alone then fails as empty. The
// whole text must be used up, which refuses "1.5s", and isfinite is needed because from_chars also
// accepts "inf" and "nan".
bool ParseNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
         std::isfinite(value);
}

// Mirrors what Tokenize would misread in a bare word: an empty name would vanish, a leading quote
// or `#` would change its meaning, and blanks would split it. A `#` further in is harmless and
// stays bare.
bool NeedsQuotes(std::string_view text) {
  if (text.empty() || text.front() == '"' || text.front() == '#') return true;
  for (const char c : text) {
    if (c == ' ' || c == '\\' || c == '"' || static_cast<unsigned char>(c) < 0x20) return true;
  }
  return false;
}

// Reading back depends on JsonWriter::Quote writing only escapes that Unescape knows; a new escape
// there needs a case here.
std::string Quoted(std::string_view text) { return JsonWriter::Quote(text); }

std::string Word(std::string_view text) {
  return NeedsQuotes(text) ? Quoted(text) : std::string(text);
}

// to_chars gives the shortest digits that identify the float, so 0.1f is written as 0.1, and it
// ignores the locale. The buffer is larger than any float's shortest form.
std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// References to the script's own fields, so ReadHeader stores straight into the script being
// parsed. If a header line is repeated, the later one wins.
struct Header {
  std::optional<uint64_t>& seed;
  std::optional<int>& fps;
  std::optional<double>& seconds;
};

/// Reads "# seed N", "# fps N" and "# seconds S"; other comments are just comments. False with
/// `error` when one of those three says something a run cannot be made with.
bool ReadHeader(std::string_view line, const Header& header, std::string& error) {
  std::istringstream in{std::string(line)};
  std::string hash;
  std::string key;
  std::string value;
  std::string extra;
  // Exactly three words with a lone `#` first make a header. "#seed 5" and "# seed 5 again"
  // therefore pass as ordinary comments, as does a blank line.
  if (!(in >> hash >> key >> value) || hash != "#" || (in >> extra)) return true;
  auto bad = [&](std::string_view rule) {
    error = "# " + key + " " + value + ": the " + key + " must be " + std::string(rule);
    return false;
  };
  if (key == "seed") {
    header.seed = run_limits::ReadSeed(value);
    if (!header.seed) return bad(run_limits::kSeedRule);
  } else if (key == "fps") {
    header.fps = run_limits::ReadFps(value);
    if (!header.fps) return bad(run_limits::kFpsRule);
  } else if (key == "seconds") {
    header.seconds = run_limits::ReadSeconds(value);
    if (!header.seconds) return bad(run_limits::kSecondsRule);
  }
  return true;
}

/// The action of one line from its tokens after the time; false with `error` when the words
/// do not make one.
bool ParseAction(const std::vector<Token>& tokens, InputAction& action, std::string& error) {
  const std::string& word = tokens[1].text;
  const std::optional<Kind> kind = tokens[1].quoted ? std::nullopt : KindFromName(word);
  if (!kind) {
    error =
        "unknown action \"" + word +
        "\" (expected press, hold, release, joystick, key, hold-key, release-key, drag or type)";
    return false;
  }
  const size_t args = tokens.size() - 2;
  // Builds both messages from one description: "press needs a widget name" with too few words,
  // "press takes only a widget name" with too many.
  auto expect = [&](size_t count, std::string_view what) {
    if (args == count) return true;
    error = std::string(word) + (args < count ? " needs " : " takes only ") + std::string(what);
    return false;
  };
  switch (*kind) {
    case Kind::kPress:
    case Kind::kHold:
    case Kind::kRelease:
      if (!expect(1, "a widget name")) return false;
      action = *kind == Kind::kPress  ? InputAction::Press(tokens[2].text)
               : *kind == Kind::kHold ? InputAction::Hold(tokens[2].text)
                                      : InputAction::Release(tokens[2].text);
      return true;
    case Kind::kKey:
    case Kind::kHoldKey:
    case Kind::kReleaseKey: {
      if (!expect(1, "a key name")) return false;
      const engine::KeyCode key = engine::KeyFromName(tokens[2].text);
      if (key == engine::KeyCode::kNone) {
        error = "unknown key \"" + tokens[2].text +
                "\" (keys are named like W, Alpha1, Space, UpArrow, Escape, F1)";
        return false;
      }
      action = *kind == Kind::kKey       ? InputAction::Key(key)
               : *kind == Kind::kHoldKey ? InputAction::HoldKey(key)
                                         : InputAction::ReleaseKey(key);
      return true;
    }
    case Kind::kJoystick:
    case Kind::kDrag: {
      if (!expect(2, *kind == Kind::kJoystick ? "X and Y" : "DX and DY")) return false;
      double x = 0;
      double y = 0;
      // Token 2 fills `x` and token 3 fills `y`; expect(2) has already made sure that both exist.
      for (size_t i = 2; i < 4; ++i) {
        if (!ParseNumber(tokens[i].text, i == 2 ? x : y) || tokens[i].quoted) {
          error = word + ": \"" + tokens[i].text + "\" is not a number";
          return false;
        }
      }
      // Tested as doubles, before the narrowing to float: 1.00000001 is refused here but would
      // round to exactly 1 as a float.
      if (*kind == Kind::kJoystick && (std::abs(x) > 1.0 || std::abs(y) > 1.0)) {
        error = "joystick X and Y must each be within -1..1";
        return false;
      }
      if (*kind == Kind::kDrag &&
          (std::abs(x) > InputAction::kMaxDrag || std::abs(y) > InputAction::kMaxDrag)) {
        error = "drag DX and DY must each be within -1000000..1000000 pixels";
        return false;
      }
      const engine::Vector2 value{static_cast<float>(x), static_cast<float>(y)};
      action = *kind == Kind::kJoystick ? InputAction::Joystick(value) : InputAction::Drag(value);
      return true;
    }
    case Kind::kType: {
      // No upper count is set, as an unquoted text may be many words.
      if (args < 2) {
        error = "type needs a field name and a text";
        return false;
      }
      // Unquoted text runs to the end of the line, its words joined by single spaces.
      std::string text = tokens[3].text;
      // `type nameField Black   Cat` gives "Black Cat"; only a quoted text keeps its runs of
      // spaces.
      for (size_t i = 4; i < tokens.size(); ++i) text += " " + tokens[i].text;
      action = InputAction::Type(tokens[2].text, text);
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view fileName,
                                              std::string& error) {
  InputScript script;
  script.fileName_ = std::string(fileName);
  double previous = 0;
  int lineNumber = 0;
  size_t start = 0;
  // `<=` lets empty text, or the empty piece after a final newline, pass through once as a blank
  // line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    auto fail = [&](const std::string& what) {
      error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + what;
      return std::nullopt;
    };

    std::vector<Token> tokens;
    std::string what;
    if (!Tokenize(line, tokens, what)) return fail(what);
    // Headers are looked for only on lines without an action, so a trailing `# fps 60` after a
    // step is just a comment. They may stand anywhere in the script.
    if (tokens.empty()) {
      if (!ReadHeader(line, {script.seed_, script.fps_, script.seconds_}, what)) {
        return fail(what);
      }
      if (end == text.size()) break;
      continue;
    }
    const Token& when = tokens[0];
    double time = 0;
    // The sign is tested before the previous time is added, so "+-1" is refused and a relative
    // step cannot go backwards.
    if (when.quoted || !ParseNumber(when.text, time) || time < 0) {
      return fail("\"" + when.text +
                  "\" is not a time (seconds, or +seconds after the previous line)");
    }
    // After a step at 2.5, "+0.5" means 3. The limit is tested on this sum, so a chain of relative
    // steps cannot creep past the longest run.
    if (when.text.front() == '+') time += previous;
    if (time > run_limits::kMaxSeconds) {
      return fail("time " + when.text + " is beyond the longest run, 86400 s (a day)" +
                  (when.text.front() == '+' ? " after the lines before it" : ""));
    }
    // Equal times are allowed. Steps therefore stay in non-decreasing time order, and those
    // sharing a time keep their order in the file.
    if (when.text.front() != '+' && time < previous) {
      return fail("time " + when.text + " is before the previous line's " +
                  std::to_string(previous));
    }
    if (tokens.size() < 2) return fail("a time without an action");
    ScriptStep step;
    step.time = time;
    step.line = lineNumber;
    if (!ParseAction(tokens, step.action, what)) return fail(what);
    script.steps_.push_back(std::move(step));
    // Only a line with an action moves this on; comments and blank lines between steps do not
    // affect a following `+S`.
    previous = time;
    if (end == text.size()) break;
  }
  return script;
}

// The path doubles as the file name in parse errors.
std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = engine::ReadWholeFile(path, error);
  if (!text) return std::nullopt;
  return Parse(*text, path, error);
}

std::string InputScript::FormatAction(const InputAction& action) {
  std::string out(KindName(action.kind));
  switch (action.kind) {
    case Kind::kPress:
    case Kind::kHold:
    case Kind::kRelease:
      return out + " " + Word(action.name);
    case Kind::kKey:
    case Kind::kHoldKey:
    case Kind::kReleaseKey:
      return out + " " + std::string(engine::KeyName(action.key));
    case Kind::kJoystick:
    case Kind::kDrag: {
      // Through the factories again, so a value set by hand is held to its range too.
      const engine::Vector2 v = action.kind == Kind::kJoystick
                                    ? InputAction::Joystick(action.value).value
                                    : InputAction::Drag(action.value).value;
      return out + " " + Number(v.x) + " " + Number(v.y);
    }
    case Kind::kType:
      // Always quoted, so the text comes back exactly (spaces, a leading # and all).
      return out + " " + Word(action.name) + " " + Quoted(action.text);
  }
  return out;
}

std::string InputScript::FormatLine(double time, const InputAction& action) {
  char stamp[32];
  // NaN is handled first because clamp would return it unchanged, and the "nan" printed then would
  // not parse as a time.
  const double held = std::isnan(time) ? 0.0 : std::clamp(time, 0.0, run_limits::kMaxSeconds);
  std::snprintf(stamp, sizeof stamp, "%.6f", held);
  return std::string(stamp) + " " + FormatAction(action);
}

int64_t InputScript::FrameFor(double time, int fps) {
  // Written as a negated comparison so that NaN also gives frame 0, along with zero and negative
  // times.
  if (!(time > 0) || fps <= 0) return 0;
  // Both factors are capped, so the product stays below about 9.1e10, well within what a double
  // counts exactly and an int64_t holds.
  const double frames = std::min(time, run_limits::kMaxSeconds) * std::min(fps, 1 << 20);
  // Frame 40 at 60 fps is 2/3 s, written 0.666667, which multiplies back to 40.00002. Taking off
  // the slack gives 39.99902 and ceil returns 40; without it the step would land on frame 41. At
  // 1000 fps the rounding is at most 0.0005 of a frame, still under the slack.
  return static_cast<int64_t>(std::ceil(frames - kFrameSlack));
}

namespace run_limits {

// A digit must come first and the number must fill the text, so signs, blanks and "12x" give
// nothing. 2^64 overflows and gives nothing too, rather than wrapping.
std::optional<uint64_t> ReadSeed(std::string_view text) {
  uint64_t value = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// "60.0" is refused because parsing stops at the point, while leading zeros are accepted.
std::optional<int> ReadFps(std::string_view text) {
  int value = 0;
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > kMaxFps) return std::nullopt;
  return value;
}

// Takes any form ParseNumber does, so "+2" and "1e3" are valid moments.
std::optional<double> ReadMoment(std::string_view text) {
  double value = 0;
  if (!ParseNumber(text, value) || value < 0 || value > kMaxSeconds) return std::nullopt;
  return value;
}

// A moment with zero shut out: 0 is a valid point in a run but not a valid length for one.
std::optional<double> ReadSeconds(std::string_view text) {
  const std::optional<double> value = ReadMoment(text);
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

}  // namespace run_limits

}  // namespace autopilot
