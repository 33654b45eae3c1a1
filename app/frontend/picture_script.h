#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "autopilot/debug_menu_page.h"
#include "autopilot/debug_sky.h"
#include "autopilot/input_script.h"
#include "autopilot/start_menu_press.h"

namespace app {

/// A script for pictures of any screen: an input script (see autopilot::InputScript) whose
/// lines may also be
///
///     T screenshot PNG     writes the frame at T to PNG (relative to the script's folder)
///     T play               skips the story and presses the start menu's Play
///     T menu-page PAGE     opens the in-game menu at PAGE (player, upgrades, magic,
///                          getPoints, settings, map) once the cat is in the world
///     T hour H             sets the sky to the hour H (0..24) once the day clock runs
///
/// T is seconds of run time, or +S after the previous line, as in any input script.
class PictureScript {
 public:
  struct Step {
    enum class Kind { kScreenshot, kPlay, kMenuPage, kHour };
    double time = 0;
    Kind kind = Kind::kScreenshot;
    std::string argument;  ///< the PNG's resolved path, the page, the hour as written
    int line = 0;
  };

  /// `folder` resolves relative PNG paths; on the first bad line, nothing and `error` set to
  /// "FILE:LINE: what is wrong".
  static std::optional<PictureScript> Parse(std::string_view text, std::string_view fileName,
                                            const std::filesystem::path& folder,
                                            std::string& error);
  static std::optional<PictureScript> Load(const std::string& path, std::string& error);

  /// The lines that are input, as an input script keeps them.
  const autopilot::InputScript& input() const { return *input_; }
  /// The picture lines, in file order (and so in time order).
  const std::vector<Step>& steps() const { return steps_; }

 private:
  std::optional<autopilot::InputScript> input_;
  std::vector<Step> steps_;
};

/// Carries out a picture script's own lines as their times come (its input lines are played
/// by an autopilot::ScriptSource): the start menu press, the menu pages and the sky's hour,
/// each retried after every frame until it could be done, and the pictures due.
class PicturePlayer {
 public:
  explicit PicturePlayer(std::vector<PictureScript::Step> steps) : steps_(std::move(steps)) {}

  /// After each frame, with the frames run so far at `fps`: the PNG paths due now.
  std::vector<std::string> AfterFrame(int64_t framesRun, int fps);
  bool finished() const { return next_ == steps_.size(); }

 private:
  std::vector<PictureScript::Step> steps_;
  size_t next_ = 0;
  std::vector<autopilot::StartMenuPress> presses_;
  std::vector<autopilot::DebugMenuPage> pages_;
  std::vector<autopilot::DebugSky> skies_;
};

}  // namespace app
