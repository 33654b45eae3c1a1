#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/platform/sdl_window.h"

namespace autopilot {
class InputSource;
}

namespace engine {
class Runtime;
}

namespace app {

struct DesktopOptions {
  WindowOptions window;
  /// When set, render offscreen until `screenshotAt` seconds, write this PNG and end.
  std::string screenshotPath;
  double screenshotAt = 3.0;  ///< real seconds of the session
  /// Frames per second of the fixed frame clock a screenshot or a recorded run steps with.
  int screenshotFps = 60;
  /// A screenshot run keeps pace with the wall clock (an online room is shared with others).
  bool screenshotRealTime = false;
  /// A screenshot run presses Play on the start menu unless this is set.
  bool stayInMenu = false;
  /// With a screenshot: a picture script (PictureScript) plays the run instead, writing the
  /// frames its lines ask for on the way; Play is then the script's to press.
  std::string scriptPath;
  /// Debug: empty the cat's health this many real seconds into the session (negative: never).
  double debugGameOverAt = -1.0;
  /// Debug: the sky's hour (0..24) and a weather ("rain", "snow") once the game's clock runs.
  float debugHour = -1.f;
  std::string debugWeather;
  /// Debug: once the cat is in the world, open the menu at this page ("upgrades", "map"...).
  std::string debugMenuPage;
  bool debugChat = false;
  bool debugScores = false;
  /// Debug: stand one creature of every kind in a row before the camera this many real seconds
  /// in (negative: never).
  double debugLineupAt = -1.0;
  /// Debug: a staged view or moment (DebugStage's names) from this many real seconds in.
  std::string debugStage;
  double debugStageAt = 3.0;
  std::string debugQuest;     // "shot", "nymph", "stack" or empty
  double debugQuestAt = 7.0;  // real seconds into the session
  /// When set, what the person does is recorded here as an input script. The game then steps
  /// 1 / screenshotFps a frame, so a headless replay sees the same frames.
  std::string recordPath;
  /// Where the progress the recorded session starts from is kept (for the recording's header).
  std::string recordProgress;
  uint64_t seed = 1;
  /// Registers the scenes and loads the first; false ends the session with an error.
  std::function<bool(engine::Runtime&)> loadWorld;
  /// When set, what plays alongside the person at the window (the bot): asked once the runtime
  /// exists, then for each frame's actions before the frame.
  std::function<std::unique_ptr<autopilot::InputSource>()> makeInputSource;
};

/// The windowed game: the progress store, the runtime and its audio device, then the loop of
/// events, one runtime frame and the drawing of the 3D view and the HUD. Returns the process
/// exit code.
int RunDesktop(const DesktopOptions& options, SdlWindow& window);

}  // namespace app
