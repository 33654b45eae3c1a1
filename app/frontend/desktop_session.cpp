/*
 * Runs a whole game session on the desktop, from opening the progress store to the exit code.
 * After a shared setup it takes one of two paths: a fixed-rate run that draws only the frames it
 * saves as pictures, or a window loop that pumps events, advances the game by one frame and draws
 * it. Keys from the keyboard and from an input source meet in the same InputMap, while mouse and
 * touch go straight to the engine's input. In both paths input is updated before the session
 * runner's frame, and the debug aids act after it, ahead of any drawing.
 */
#include "app/frontend/desktop_session.h"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/audio/sdl_audio_backend.h"
#include "app/frontend/creature_lineup.h"
#include "app/frontend/debug_stage.h"
#include "app/frontend/person_input_tap.h"
#include "app/frontend/picture_script.h"
#include "app/frontend/progress_store.h"
#include "app/frontend/quest_stage.h"
#include "app/frontend/start_timings.h"
#include "app/input/input_map.h"
#include "app/input/sdl_keys.h"
#include "app/platform/png_file.h"
#include "app/platform/sdl_library.h"
#include "app/render/day_sky.h"
#include "app/render/frame_plan.h"
#include "app/render/gl.h"
#include "app/render/world_renderer.h"
#include "app/ui/ui_painter.h"
#include "autopilot/debug_chat.h"
#include "autopilot/debug_game_over.h"
#include "autopilot/debug_menu_page.h"
#include "autopilot/debug_sky.h"
#include "autopilot/script_source.h"
#include "autopilot/session_recorder.h"
#include "autopilot/session_runner.h"
#include "autopilot/start_menu_press.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "game/core/scene_contract.h"
#include "world/meshes/procedural_meshes.h"

namespace app {
namespace {

constexpr double kHintSeconds = 12.0;  // how long a new session shows how to open the help

// [SECTION] Events

// Window points to drawable pixels, bottom-left origin as the engine wants.
struct PointerSpace {
  float scaleX = 1.f;
  float scaleY = 1.f;
  float drawableHeight = 0.f;

  // For an 800x600 window with a 1600x1200 drawable both scales are 2, so the point (100, 50)
  // becomes (200, 1100): y is scaled first and then measured from the bottom.
  engine::Vector2 FromWindow(float x, float y) const {
    return {x * scaleX, drawableHeight - y * scaleY};
  }
};

// Turns SDL's events into engine input. The pressed state of the mouse and the finger ids outlast
// a single Pump, so one pump has to serve the whole session.
class EventPump {
 public:
  EventPump(InputMap& map, PersonInputTap* tap) : map_(map), tap_(tap) {}

  /// False once the window was asked to close.
  bool Pump(const PointerSpace& space, int drawableWidth, int drawableHeight) {
    engine::Input& input = engine::Runtime::Get().input();
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          open = false;
          break;
        case SDL_WINDOWEVENT:
          // Once the window has lost focus, the release of a held key may never arrive here, so
          // the held keys are let go now; otherwise the cat could keep running.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            if (tap_) tap_->ReleaseAll();
            map_.ReleaseAll();
            mouseDown_ = false;
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          // The system's key repeats are dropped, so a held key counts as one press and one
          // release.
          if (e.key.repeat == 0) {
            const engine::KeyCode key = KeyFromScancode(e.key.keysym.scancode);
            if (tap_) tap_->OnKey(key, e.type == SDL_KEYDOWN);
            map_.OnKey(key, e.type == SDL_KEYDOWN);
          }
          break;
        case SDL_TEXTINPUT:
          input.AddInputString(e.text.text);
          break;
        case SDL_MOUSEMOTION:
          // SDL can also report a touch as a mouse event. The finger cases below handle touches,
          // and letting these through would make one touch act as two pointers.
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          input.SetMousePosition(
              space.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
          // Without the button held, a move changes only the mouse position; the pointer is a
          // press and follows only while it is down.
          if (mouseDown_) {
            input.SetPointer(
                engine::Input::kMousePointerId,
                space.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                true);
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
          mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
          input.SetPointer(
              engine::Input::kMousePointerId,
              space.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
              mouseDown_);
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          // Finger positions are fractions of the window.
          const engine::Vector2 p{e.tfinger.x * static_cast<float>(drawableWidth),
                                  (1.f - e.tfinger.y) * static_cast<float>(drawableHeight)};
          // Looked up before the erase below, so that the lift goes out under the same id as the
          // touch that began it.
          const int id = FingerId(e.tfinger.fingerId);
          const bool down = e.type != SDL_FINGERUP;
          input.SetPointer(id, p, down);
          // Frees the id for the next touch, but only after the release has been passed on.
          if (!down) fingers_.erase(e.tfinger.fingerId);
          break;
        }
        default:
          break;
      }
    }
    return open;
  }

 private:
  // SDL's own finger ids can be any large numbers, so each finger is given a small one, which it
  // keeps until it is lifted.
  int FingerId(SDL_FingerID finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    // Touches take the smallest free id from 1, like a phone's finger ids.
    auto used = [this](int candidate) {
      for (const auto& [key, taken] : fingers_) {
        if (taken == candidate) return true;
      }
      return false;
    };
    // With ids 1, 2 and 3 taken, lifting the second finger makes 2 the next id given out, not 4.
    int id = 1;
    while (used(id)) ++id;
    fingers_[finger] = id;
    return id;
  }

  InputMap& map_;
  PersonInputTap* tap_;  // null unless recording; outlives the pump
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;
};

// [SECTION] Drawing

struct Painters {
  DaySky sky;
  FramePlan plan;
  WorldRenderer world;
  UiPainter ui;
};

// The plan has to be built before the world is drawn from it, and the interface is drawn last so
// that it lies on top.
void Render(Painters& painters, int width, int height, double realtime) {
  FramePlanner::Build(painters.sky, painters.plan);
  painters.world.Draw(painters.plan, width, height, static_cast<float>(realtime));
  painters.ui.Draw(width, height, realtime);
}

// The screen and the canvas each hold a size of their own; setting them together keeps the layout
// in step with the picture.
void MatchScreen(int width, int height) {
  engine::Screen::SetResolution(width, height);
  engine::Canvas::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
}

// Reads the back buffer, so it must follow Render with no swap between, as the buffer's contents
// are undefined after one. OpenGL returns the bottom row first, which is the order the PNG writer
// is told to expect.
bool WriteScreenshot(const std::string& path, int width, int height) {
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The framebuffer's alpha is whatever blending left; a screenshot is opaque.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return WritePngBottomUp(path, width, height, pixels);
}

}  // namespace

// Returns 0 after a normal end, 1 when the scene, a picture or the recording fails, and 2 when the
// script cannot be loaded or has a step later than the final screenshot. The window's OpenGL
// context has to be current already, since the painters are set up here.
int RunDesktop(const DesktopOptions& options, SdlWindow& window) {
  const std::filesystem::path storePath = ProgressStorePath();
  std::unique_ptr<engine::SqlitePreferenceStore> store = OpenProgressStore();
  engine::Runtime::Options runtimeOptions;
  runtimeOptions.seed = options.seed;
  // The runtime gets a plain pointer. The store is declared before it and so is destroyed after
  // it, an order that must stay.
  runtimeOptions.prefs = store.get();
  engine::Runtime runtime(runtimeOptions);
  world::ProceduralMeshes::RegisterBounds();

  const bool screenshot = !options.screenshotPath.empty();
  fmt::print("Stripeveld: {} ({})\n", screenshot ? "rendering a screenshot" : "window open",
             window.Description());
  fmt::print("progress store: {}{}\n", storePath.string(),
             store->IsPersistent() ? "" : " (not saved this run)");

  // A screenshot run opens no sound device. Open gives null when there is none, and the mixer is
  // then left without this backend.
  if (!screenshot) {
    if (auto device = SdlAudioBackend::Open()) {
      runtime.System<engine::AudioMixer>().SetBackend(std::move(device));
    }
  }

  auto painters = std::make_unique<Painters>();
  painters->world.Init();
  painters->ui.Init(STRIPEVELD_UI_FONT);

  int width = 0;
  int height = 0;
  window.DrawableSize(width, height);
  MatchScreen(width, height);  // before the scene loads, so its first layout fits the window
  if (!options.loadWorld || !options.loadWorld(runtime)) {
    fmt::print(stderr, "stripeveld: the first scene could not be loaded\n");
    return 1;
  }

  InputMap inputMap;
  autopilot::StartMenuPress startMenuPress;  // screenshots only: a window leaves Play to the player
  autopilot::DebugGameOver debugGameOver(options.debugGameOverAt);
  autopilot::DebugSky debugSky(options.debugHour, options.debugWeather);
  autopilot::DebugMenuPage debugMenuPage(options.debugMenuPage);
  autopilot::DebugChat debugChat(options.debugChat, options.debugScores);
  CreatureLineup lineup(options.debugLineupAt);
  DebugStage stage(options.debugStage, options.debugStageAt);
  QuestStage questStage(options.debugQuest, options.debugQuestAt);

  if (screenshot) {
    // With a source (the bot) it plays through a runner at the fixed rate and presses Play
    // itself; otherwise Play is pressed here unless the menu is to stay.
    autopilot::SessionRunner shotRunner(runtime, {std::max(options.screenshotFps, 1)});
    int64_t actions = 0;
    std::optional<PicturePlayer> pictures;
    // A script takes precedence: when there is one, makeInputSource is not asked for a source.
    if (!options.scriptPath.empty()) {
      std::string error;
      std::optional<PictureScript> script = PictureScript::Load(options.scriptPath, error);
      if (!script) {
        fmt::print(stderr, "stripeveld: {}\n", error);
        return 2;
      }
      // Steps are checked before anything is played. With the end at 5 s, a step at 5 s is
      // accepted and one at 5.1 s stops the run, instead of being silently left out.
      for (const PictureScript::Step& step : script->steps()) {
        if (step.time <= options.screenshotAt + 1e-9) continue;
        fmt::print(stderr, "stripeveld: {}:{}: at {} s this comes after the run ends (--at {})\n",
                   options.scriptPath, step.line, step.time, options.screenshotAt);
        return 2;
      }
      pictures.emplace(script->steps());
      shotRunner.SetInputSource(std::make_unique<autopilot::ScriptSource>(script->input()));
    } else if (options.makeInputSource) {
      shotRunner.SetInputSource(options.makeInputSource());
    }
    if (shotRunner.inputSource()) {
      // Played keys enter through the same map as real ones, so they have the same effect. The map
      // is captured by reference and has to outlive the runner.
      shotRunner.driver().keySink = [&inputMap](engine::KeyCode key, bool down) {
        inputMap.OnKey(key, down);
      };
      shotRunner.driver().onApplied.Add([&actions](const autopilot::InputAction&) { ++actions; });
    }
    const auto shotStart = std::chrono::steady_clock::now();
    // The small tolerance absorbs rounding in the clock, which could otherwise cost one frame too
    // many.
    while (runtime.clock().realtime + 1e-9 < options.screenshotAt &&
           !engine::Application::quitRequested()) {
      if (shotRunner.inputSource()) inputMap.Update();
      shotRunner.Frame();
      // Each wait is measured from the start of the run and not from the last frame, so a late
      // wake-up is made good by the next wait and delays do not add up.
      if (options.screenshotRealTime) {
        std::this_thread::sleep_until(
            shotStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(shotRunner.runTime())));
      }
      if (!options.stayInMenu && !shotRunner.inputSource()) startMenuPress.AfterFrame();
      if (debugGameOver.AfterFrame(runtime.clock().realtime)) {
        fmt::print("debug: emptied the cat's health at {:.2f} s\n", runtime.clock().realtime);
      }
      debugSky.AfterFrame();
      debugMenuPage.AfterFrame();
      debugChat.AfterFrame();
      lineup.AfterFrame(runtime.clock().realtime);
      stage.AfterFrame(runtime.clock().realtime);
      questStage.AfterFrame(runtime.clock().realtime);
      if (!pictures) continue;
      // Frames in this loop are drawn only when a picture is due; the rest advance the game
      // without drawing.
      for (const std::string& path : pictures->AfterFrame(shotRunner.frames(), shotRunner.fps())) {
        Render(*painters, width, height, runtime.clock().realtime);
        glFinish();
        if (!WriteScreenshot(path, width, height)) {
          fmt::print(stderr, "stripeveld: {} cannot be written\n", path);
          return 1;
        }
        fmt::print("screenshot {} at {:.2f} s\n", path, runtime.clock().realtime);
      }
    }
    // Also reached when the game asked to quit early; the picture then shows that earlier moment,
    // and the line printed below gives its time.
    Render(*painters, width, height, runtime.clock().realtime);
    glFinish();
    if (!WriteScreenshot(options.screenshotPath, width, height)) return 1;
    fmt::print("screenshot {} ({}x{}) at {:.2f} s: {} world and {} UI draw calls{}\n",
               options.screenshotPath, width, height, runtime.clock().realtime,
               painters->world.drawCalls(), painters->ui.drawCalls(),
               shotRunner.inputSource()
                   ? fmt::format("; {} played, {} actions", shotRunner.inputSource()->description(),
                                 actions)
                   : std::string());
    return 0;
  }

  // Whatever plays alongside the person (the bot, with --autopilot) goes through the session
  // runner, which keeps the one per-frame order: its driver, its source, the runtime's frame.
  autopilot::SessionRunner runner(runtime, {});
  runner.driver().keySink = [&inputMap](engine::KeyCode key, bool down) {
    inputMap.OnKey(key, down);
  };
  if (options.makeInputSource) runner.SetInputSource(options.makeInputSource());

  autopilot::SessionRecorder recorder;
  PersonInputTap tap;
  int64_t frames = 0;
  const bool recording = !options.recordPath.empty();
  if (recording) {
    std::string error;
    // The header carries the frame rate that the loop below uses for its fixed step while
    // recording, so the two must stay the same value.
    const autopilot::SessionRecorder::Header header{
        options.seed, options.screenshotFps,
        runner.inputSource() ? "a person at a window, with the autopilot" : "a person at a window",
        options.recordProgress};
    if (!recorder.Open(options.recordPath, header, error)) {
      fmt::print(stderr, "stripeveld: {}\n", error);
      return 1;
    }
    // frames is captured by reference, so each action is stamped with the number of frames
    // finished when it arrives.
    tap.onAction = [&](const autopilot::InputAction& action) { recorder.Record(frames, action); };
    recorder.Follow(runner);  // what the bot does, if it plays
    fmt::print("recording the session's input to {}\n", options.recordPath);
  }
  EventPump events(inputMap, recording ? &tap : nullptr);
  bool typing = false;
  // Brings SDL in line with typing being false, because the loop only acts when the wish for text
  // input changes.
  SDL_StopTextInput();
  uint64_t last = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!engine::Application::quitRequested()) {
    window.DrawableSize(width, height);
    int windowWidth = 0;
    int windowHeight = 0;
    window.WindowSize(windowWidth, windowHeight);
    // Worked out anew each frame, since resizing the window or moving it to another display can
    // change the ratio. A window size of zero leaves the scale at 1 rather than dividing by it.
    PointerSpace space;
    space.scaleX =
        windowWidth > 0 ? static_cast<float>(width) / static_cast<float>(windowWidth) : 1.f;
    space.scaleY =
        windowHeight > 0 ? static_cast<float>(height) / static_cast<float>(windowHeight) : 1.f;
    space.drawableHeight = static_cast<float>(height);
    // Comes before the check for a minimised window, so that a hidden window can still be restored
    // or closed.
    if (!events.Pump(space, width, height)) break;
    if (width <= 0 || height <= 0) {  // minimised
      SDL_Delay(16);
      // Moves the time mark along, so that the time spent minimised is not charged to the first
      // frame afterwards.
      last = SDL_GetPerformanceCounter();
      continue;
    }
    MatchScreen(width, height);
    inputMap.Update();

    const uint64_t now = SDL_GetPerformanceCounter();
    // A stall of 2 s moves the game on by only 0.25 s, which keeps one long pause from becoming a
    // huge step.
    const double realDelta = std::clamp(static_cast<double>(now - last) / ticks, 0.0, 0.25);
    last = now;
    if (recording) tap.BeforeFrame();
    // While recording, each frame advances by the same step, 1/60 s at 60 frames per second,
    // however long it really took. An action's frame number then always stands for the same game
    // time.
    runner.Frame(recording ? 1.0 / std::max(options.screenshotFps, 1) : realDelta);
    ++frames;
    if (recording) tap.AfterFrame();
    if (debugGameOver.AfterFrame(runtime.clock().realtime)) {
      fmt::print("debug: emptied the cat's health at {:.2f} s\n", runtime.clock().realtime);
    }
    debugSky.AfterFrame();
    debugMenuPage.AfterFrame();
    stage.AfterFrame(runtime.clock().realtime);
    debugChat.AfterFrame();

    const engine::UiSystem* ui = engine::UiSystem::Find();
    // Checked after the frame has run, because a click handled in it may have moved the focus into
    // or out of a text field.
    const bool wantsText = ui && ui->focusedField();
    if (wantsText != typing) {
      typing = wantsText;
      if (typing) {
        SDL_StartTextInput();
      } else {
        SDL_StopTextInput();
      }
    }
    painters->ui.SetOverlay(InputMap::HelpLines(), inputMap.helpShown());
    // The empty string takes the hint away once its time is over.
    painters->ui.SetHint(runtime.clock().realtime < kHintSeconds ? "F1: controls" : "");
    Render(*painters, width, height, runtime.clock().realtime);
    window.Swap();
    // A frame is shown once it is swapped to the screen.
    StartTimings::Get().MarkOnce("first frame");
    if (runtime.scenes().activeSceneName() == game::scenes::kGamePlayScene) {
      StartTimings::Get().MarkOnce("first game frame");
    }
  }
  runner.driver().ReleaseAll();
  inputMap.ReleaseAll();
  // The total is passed on because the session may have run on for some frames after its last
  // recorded action.
  if (recording) recorder.Close(frames);
  return 0;
}

}  // namespace app
