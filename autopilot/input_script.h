#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "autopilot/input_action.h"

namespace autopilot {

/// What a run may be asked for, by the command line and by a recording's header alike.
namespace run_limits {

/// The longest run: a day of run time. Longer times in a script are a mistake, and a day of
/// frames at the highest rate still counts exactly in a double and a 64-bit integer.
inline constexpr double kMaxSeconds = 86400.0;
inline constexpr int kMaxFps = 1000;

// What each value allows, in words, to follow "--fps must be" or "# fps must be".
inline constexpr std::string_view kSeedRule = "a whole number from 0 to 2^64 - 1";
inline constexpr std::string_view kFpsRule = "a whole number of frames a second from 1 to 1000";
inline constexpr std::string_view kSecondsRule =
    "a positive number of seconds, at most 86400 (a day)";
inline constexpr std::string_view kMomentRule = "a number of seconds from 0 to 86400 (a day)";

/// Digits only, within 64 bits.
std::optional<uint64_t> ReadSeed(std::string_view text);
/// A whole number from 1 to kMaxFps.
std::optional<int> ReadFps(std::string_view text);
/// A finite number above 0 and at most kMaxSeconds.
std::optional<double> ReadSeconds(std::string_view text);
/// A moment of a run: a finite number from 0 to kMaxSeconds.
std::optional<double> ReadMoment(std::string_view text);

}  // namespace run_limits

/// One line of an input script: what to do and when.
struct ScriptStep {
  double time = 0;  ///< seconds of run time since the program started
  InputAction action;
  int line = 0;  ///< 1-based line of the script it came from
};

/// An input script: plain text, one step a line, `TIME ACTION ARGS`, `#` starting a comment.
/// TIME is seconds of run time (frames / fps, counting while the game clock is stopped too), or
/// `+S` for S seconds after the previous line. The actions are the InputAction vocabulary:
///
///     press NAME        hold NAME         release NAME
///     joystick X Y      key NAME          hold-key NAME      release-key NAME
///     drag DX DY        type NAME TEXT
///
/// NAME is a widget's object name (a key's name for the key actions); a name or text with
/// spaces, a `#` or a control character is written in double quotes, escaped as a JSON string
/// is (\" \\ \n \r \t \uXXXX...). Times run to at most run_limits::kMaxSeconds. Recordings
/// are scripts too, with `# seed N` and `# fps N` at the top and `# seconds S` at the end saying
/// how they were made; those three lines are checked as the command line's options are.
class InputScript {
 public:
  /// Parses `text`; on the first bad line, nothing and `error` set to "FILE:LINE: what is wrong".
  static std::optional<InputScript> Parse(std::string_view text, std::string_view fileName,
                                          std::string& error);
  static std::optional<InputScript> Load(const std::string& path, std::string& error);

  const std::vector<ScriptStep>& steps() const { return steps_; }
  const std::string& fileName() const { return fileName_; }
  /// What the `# seed N`, `# fps N` and `# seconds S` lines said, if the script has them.
  std::optional<uint64_t> seed() const { return seed_; }
  std::optional<int> fps() const { return fps_; }
  std::optional<double> seconds() const { return seconds_; }

  /// The action as a script writes it: "press Play", "joystick 0 1", "type nameField Sabre".
  static std::string FormatAction(const InputAction& action);
  /// A whole line; the time has enough digits to land on its frame again at up to 1000 fps.
  /// What it writes always reads back: times are held to 0..kMaxSeconds, drags and sticks to
  /// their ranges.
  static std::string FormatLine(double time, const InputAction& action);
  /// The number of frames run before a step at `time` is applied: the first frame boundary
  /// at or after it. Times beyond the longest run count as its end.
  static int64_t FrameFor(double time, int fps);

 private:
  std::string fileName_;
  std::vector<ScriptStep> steps_;
  std::optional<uint64_t> seed_;
  std::optional<int> fps_;
  std::optional<double> seconds_;
};

}  // namespace autopilot
