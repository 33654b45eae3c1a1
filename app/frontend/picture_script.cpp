/*
 * Splits a picture script into timed steps and an ordinary input script, then acts on the steps as
 * frames go by. Parse turns each picture line into a Step and copies the rest into a rebuilt text
 * that autopilot::InputScript parses at the end, so a result needs both halves to be good. Load
 * supplies the text and the folder for relative PNG paths. PicturePlayer takes the steps in order,
 * returns the paths of due pictures and keeps the other kinds as helpers it calls on every
 * AfterFrame from then on.
 */
#include "app/frontend/picture_script.h"

#include <fmt/core.h>

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/platform/whole_file.h"

namespace app {
namespace {

// Matched exactly, case included. The error text in Parse spells out the same list, so a new page
// goes into both.
constexpr std::array<std::string_view, 6> kPages = {"player",    "upgrades", "magic",
                                                    "getPoints", "settings", "map"};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

/// The first word of `s` and what follows it (trimmed).
std::pair<std::string_view, std::string_view> SplitWord(std::string_view s) {
  s = Trim(s);
  size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
  return {s.substr(0, end), Trim(s.substr(end))};
}

// Takes a finite number of zero or more that fills the whole text: "+2.5" gives 2.5, while "2.5s"
// and "-1" are refused. The plus is cut off because from_chars does not accept one; isfinite is
// needed because it does accept "inf" and "nan".
bool ReadNumber(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(value) &&
         value >= 0;
}

/// A path as written: bare, or in double quotes (for spaces), \" and \\ escaped inside.
bool ReadPath(std::string_view text, std::string& path, std::string& error) {
  path.clear();
  if (text.empty()) {
    error = "screenshot needs the PNG's path";
    return false;
  }
  if (text.front() != '"') {
    if (text.find_first_of(" \t") != std::string_view::npos) {
      error = "a path with spaces is written in double quotes";
      return false;
    }
    path = std::string(text);
    return true;
  }
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      if (i + 1 != text.size()) {
        error = "nothing may follow the quoted path";
        return false;
      }
      if (path.empty()) error = "screenshot needs the PNG's path";
      return !path.empty();
    }
    // A backslash keeps whatever character follows it, so a quoted a\\b gives a\b, and a quoted
    // a\b gives ab.
    if (c == '\\' && i + 1 < text.size()) {
      path.push_back(text[++i]);
    } else {
      path.push_back(c);
    }
  }
  error = "the quoted path is not closed";
  return false;
}

}  // namespace

std::optional<PictureScript> PictureScript::Parse(std::string_view text, std::string_view fileName,
                                                  const std::filesystem::path& folder,
                                                  std::string& error) {
  PictureScript script;
  // The input lines are handed on with their times made absolute, and the picture lines left
  // blank, so the input script's own checks and line numbers still hold.
  std::string input;
  double previous = 0;
  int lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    auto fail = [&](const std::string& what) {
      error = fmt::format("{}:{}: {}", fileName, lineNumber, what);
      return std::nullopt;
    };
    const auto [when, rest] = SplitWord(line);
    double time = 0;
    if (when.empty() || when.front() == '#' || !ReadNumber(when, time)) {
      input.append(line);  // comments, headers and what the input script reports itself
    } else {
      // The offset counts from the last timed line of either kind: "2 play" followed by "+0.5
      // screenshot a.png" puts the picture at 2.5.
      if (when.front() == '+') time += previous;
      const auto [word, argument] = SplitWord(rest);
      Step step;
      step.time = time;
      step.line = lineNumber;
      bool picture = true;
      if (word == "screenshot") {
        std::string path;
        std::string what;
        if (!ReadPath(argument, path, what)) return fail(what);
        const std::filesystem::path p(path);
        step.argument = (p.is_absolute() ? p : folder / p).lexically_normal().string();
      } else if (word == "play") {
        step.kind = Step::Kind::kPlay;
        if (!argument.empty()) return fail("play takes nothing after it");
      } else if (word == "menu-page") {
        step.kind = Step::Kind::kMenuPage;
        bool known = false;
        for (std::string_view page : kPages) known = known || page == argument;
        if (!known) {
          return fail(fmt::format(
              "menu-page needs one of player, upgrades, magic, getPoints, settings, map (not "
              "\"{}\")",
              argument));
        }
        step.argument = std::string(argument);
      } else if (word == "hour") {
        step.kind = Step::Kind::kHour;
        double hour = 0;
        // ReadNumber comes first, so argument is not empty when front() is called. It accepts a
        // leading plus, which is why that is refused separately.
        if (!ReadNumber(argument, hour) || argument.front() == '+' || hour > 24.0) {
          return fail(
              fmt::format("hour needs an hour of the day from 0 to 24 (not \"{}\")", argument));
        }
        step.argument = std::string(argument);
      } else {
        picture = false;
      }
      if (picture) {
        if (time > autopilot::run_limits::kMaxSeconds) {
          return fail("time " + std::string(when) + " is beyond the longest run, 86400 s (a day)");
        }
        // An offset is never negative, so only an absolute time can run backwards; an equal time
        // is allowed. PicturePlayer relies on the order, because its loop stops at the first step
        // not yet due.
        if (when.front() != '+' && time < previous) {
          return fail(fmt::format("time {} is before the previous line's {}", when, previous));
        }
        script.steps_.push_back(std::move(step));
      } else {
        // After a line at 2, an input line at "+0.5" is passed on at 2.5, since the line it counts
        // from may be a picture line, which is blank in the rebuilt text.
        input.append(fmt::format("{} {}", time, rest));
      }
      previous = time;
    }
    input.push_back('\n');
    if (end == text.size()) break;
  }
  script.input_ = autopilot::InputScript::Parse(input, fileName, error);
  if (!script.input_) return std::nullopt;
  return script;
}

std::optional<PictureScript> PictureScript::Load(const std::string& path, std::string& error) {
  const std::optional<std::string> text = engine::ReadWholeFile(path, error);
  if (!text) return std::nullopt;
  // Made absolute so the resolved PNG paths do not shift if the working directory changes later.
  const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
  return Parse(*text, path, folder, error);
}

std::vector<std::string> PicturePlayer::AfterFrame(int64_t framesRun, int fps) {
  std::vector<std::string> due;
  using Kind = PictureScript::Step::Kind;
  // Several steps can fall due on one frame, and each is taken once. finished() turns true when
  // the last is taken, even if a press, page or sky is still waiting to be done.
  while (next_ < steps_.size() &&
         autopilot::InputScript::FrameFor(steps_[next_].time, fps) <= framesRun) {
    const PictureScript::Step& step = steps_[next_++];
    switch (step.kind) {
      case Kind::kScreenshot:
        due.push_back(step.argument);
        break;
      case Kind::kPlay:
        presses_.emplace_back();
        break;
      case Kind::kMenuPage:
        pages_.emplace_back(step.argument);
        break;
      case Kind::kHour:
        skies_.emplace_back(std::stof(step.argument), "");
        break;
    }
  }
  // Run after the loop, so a helper added on this frame gets its first try at once.
  for (autopilot::StartMenuPress& press : presses_) press.AfterFrame();
  for (autopilot::DebugMenuPage& page : pages_) page.AfterFrame();
  for (autopilot::DebugSky& sky : skies_) sky.AfterFrame();
  return due;
}

}  // namespace app
