// The desktop program: a window with the game when there is a display, otherwise (or with
// --headless) a headless run that opens the player's progress store, boots the runtime, starts
// from the splash, plays the game scene for a while and prints what the session did. Input
// scripts, replays and state dumps are headless; a recording can be made either way.

#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/frontend/desktop_session.h"
#include "app/frontend/headless_session.h"
#include "app/frontend/local_room_server.h"
#include "app/frontend/progress_snapshot.h"
#include "app/frontend/session_files.h"
#include "app/frontend/start_prewarm.h"
#include "app/frontend/start_timings.h"
#include "autopilot/autopilot.h"
#include "autopilot/input_script.h"
#include "autopilot/online_autopilot.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "game/core/scene_contract.h"
#include "net/room_server_config.h"
#include "world/scenes/cutscene_scene.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/menu_scene.h"
#include "world/scenes/splash_scene.h"

namespace {

struct Options {
  std::string dataDir;
  app::HeadlessOptions headless;
  bool autopilot = false;    // the bot plays in a window too
  bool noAutopilot = false;  // nobody plays a headless run: Play is pressed and that is all
  uint64_t autopilotSeed = 0;
  bool autopilotSeedSet = false;
  app::SessionFileOptions files;
  bool seedGiven = false;
  bool fpsGiven = false;
  bool secondsGiven = false;
  std::string server;   // HOST:PORT of the room server; empty: the local one
  bool online = false;  // the bot plays an online room
};

/// The numbers and sizes as typed; checked after parsing, so each error says what is allowed.
struct OptionTexts {
  std::string seconds;
  std::string seed;
  std::string fps;
  std::string autopilotSeed;
  std::string dumpEvery;
  std::string window;
  std::string at;
  std::string debugGameOverAt;
  std::string debugHour;
};

/// "WxH" with each side from 64 to 16384 points, nothing before or after.
bool ReadWindowSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  auto side = [](std::string_view digits, int& out) {
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return false;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return r.ec == std::errc() && r.ptr == digits.data() + digits.size() && out >= 64 &&
           out <= 16384;
  };
  return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}

/// Reads the checked options into `options` and `desktop`; the first error, or empty.
std::string CheckNumbers(const OptionTexts& texts, Options& options, app::DesktopOptions& desktop) {
  namespace limits = autopilot::run_limits;
  auto rule = [](std::string_view option, std::string_view allowed, std::string_view text) {
    return fmt::format("{} must be {} (not \"{}\")", option, allowed, text);
  };
  if (!texts.seconds.empty()) {
    const auto v = limits::ReadSeconds(texts.seconds);
    if (!v) return rule("--seconds", limits::kSecondsRule, texts.seconds);
    options.headless.seconds = *v;
  }
  if (!texts.seed.empty()) {
    const auto v = limits::ReadSeed(texts.seed);
    if (!v) return rule("--seed", limits::kSeedRule, texts.seed);
    options.headless.seed = *v;
  }
  if (!texts.fps.empty()) {
    const auto v = limits::ReadFps(texts.fps);
    if (!v) return rule("--fps", limits::kFpsRule, texts.fps);
    options.headless.fps = *v;
  }
  if (!texts.autopilotSeed.empty()) {
    const auto v = limits::ReadSeed(texts.autopilotSeed);
    if (!v) return rule("--autopilot-seed", limits::kSeedRule, texts.autopilotSeed);
    options.autopilotSeed = *v;
  }
  if (!texts.dumpEvery.empty()) {
    const auto v = limits::ReadSeconds(texts.dumpEvery);
    if (!v) return rule("--dump-every", limits::kSecondsRule, texts.dumpEvery);
    options.files.dumpEvery = *v;
  }
  if (!texts.window.empty() &&
      !ReadWindowSize(texts.window, desktop.window.width, desktop.window.height)) {
    return rule("--window", "WIDTHxHEIGHT in points, each from 64 to 16384, like 1600x900",
                texts.window);
  }
  if (!texts.at.empty()) {
    const auto v = limits::ReadMoment(texts.at);
    if (!v) return rule("--at", limits::kMomentRule, texts.at);
    desktop.screenshotAt = *v;
  }
  if (!texts.debugGameOverAt.empty()) {
    const auto v = limits::ReadMoment(texts.debugGameOverAt);
    if (!v) return rule("--debug-game-over-at", limits::kMomentRule, texts.debugGameOverAt);
    desktop.debugGameOverAt = *v;
  }
  if (!texts.debugHour.empty()) {
    const auto v = limits::ReadMoment(texts.debugHour);
    if (!v || *v > 24.0)
      return rule("--debug-hour", "an hour of the day from 0 to 24", texts.debugHour);
    desktop.debugHour = static_cast<float>(*v);
  }
  return "";
}

/// Options that mean nothing in the run the others ask for, or contradict each other: the first
/// such pair in words, or empty. `headless` is whether the run has no window.
std::string CheckCombinations(const CLI::App& cli, const Options& options,
                              const app::DesktopOptions& desktop, bool headless) {
  auto given = [&cli](const char* name) { return cli.count(name) > 0; };
  const bool replay = given("--replay");
  const bool screenshot = !desktop.screenshotPath.empty();
  // A script with a screenshot pictures its run in a window of its own.
  const bool script = given("--script") && !screenshot;
  const bool pictureScript = given("--script") && screenshot;
  const char* headlessBecause = given("--headless")     ? "--headless"
                                : script                ? "--script"
                                : replay                ? "--replay"
                                : given("--dump-state") ? "--dump-state"
                                                        : nullptr;
  const char* player = script ? "--script" : replay ? "--replay" : nullptr;
  if (pictureScript && (options.autopilot || options.noAutopilot || given("--stay-in-menu"))) {
    return fmt::format("{} cannot be combined with --script: the script plays the session",
                       options.autopilot     ? "--autopilot"
                       : options.noAutopilot ? "--no-autopilot"
                                             : "--stay-in-menu");
  }
  if (options.autopilot && options.noAutopilot) {
    return "--autopilot and --no-autopilot contradict each other";
  }
  if (player && (options.autopilot || options.noAutopilot)) {
    return fmt::format("{} cannot be combined with {}: the {} plays the session",
                       options.autopilot ? "--autopilot" : "--no-autopilot", player,
                       script ? "script" : "recording");
  }
  if (headlessBecause) {
    for (const char* windowOnly :
         {"--screenshot", "--window", "--fullscreen", "--at", "--stay-in-menu",
          "--debug-game-over-at", "--debug-menu-page", "--debug-chat", "--debug-scores"}) {
      if (!given(windowOnly)) continue;
      return fmt::format(
          "{} is for a window and cannot be combined with {}, which runs without one", windowOnly,
          headlessBecause);
    }
  }
  if (!screenshot) {
    for (const char* shotOnly : {"--at", "--stay-in-menu"}) {
      if (given(shotOnly)) return fmt::format("{} needs --screenshot", shotOnly);
    }
  }
  if (screenshot && given("--record")) {
    return "--record cannot be combined with --screenshot, which plays no one's input to keep";
  }
  if (desktop.stayInMenu && options.autopilot) {
    return "--stay-in-menu cannot be combined with --autopilot, which presses Play";
  }
  if (headless && given("--autopilot-seed") && (player || options.noAutopilot)) {
    return fmt::format("--autopilot-seed cannot be combined with {}: the autopilot does not play",
                       player ? player : "--no-autopilot");
  }
  return "";
}

/// The options a window that did open would leave unused (without a display the same command
/// runs headless, where they count): the first in words, or empty.
std::string CheckWindowRun(const CLI::App& cli, const Options& options,
                           const app::DesktopOptions& desktop) {
  auto given = [&cli](const char* name) { return cli.count(name) > 0; };
  const bool screenshot = !desktop.screenshotPath.empty();
  if (options.noAutopilot) {
    return "--no-autopilot is for headless runs (a window leaves the playing to you); add "
           "--headless";
  }
  if (given("--seconds")) {
    return screenshot ? "--seconds is for headless runs; a screenshot is taken at --at"
                      : "--seconds is for headless runs (a window plays until it is closed); add "
                        "--headless";
  }
  if (given("--fps") && !screenshot && !given("--record")) {
    return "--fps sets the frame rate of headless, screenshot and recorded runs; a window "
           "otherwise runs at the display's pace";
  }
  if (given("--autopilot-seed") && !options.autopilot) {
    return "--autopilot-seed needs --autopilot in a window";
  }
  if (options.online && !options.autopilot) {
    return "--online needs --autopilot in a window (a person presses Online on the start menu)";
  }
  return "";
}

std::unique_ptr<autopilot::InputSource> MakeAutopilot(const Options& options) {
  const uint64_t seed = options.autopilotSeedSet ? options.autopilotSeed : options.headless.seed;
  if (options.online) {
    autopilot::OnlineAutopilot::Options bot;
    bot.seed = seed;
    return std::make_unique<autopilot::OnlineAutopilot>(bot);
  }
  autopilot::Autopilot::Options bot;
  bot.seed = seed;
  return std::make_unique<autopilot::Autopilot>(bot);
}

/// A recording keeps the start-up files of the data folder beside it, so its replay starts from
/// the same progress.
bool SnapshotProgress(Options& options) {
  if (options.files.record.empty()) return true;
  const std::filesystem::path snapshot = app::ProgressSnapshot::PathFor(options.files.record);
  std::string error;
  if (!app::ProgressSnapshot::Save(engine::Application::persistentDataPath(), snapshot, error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return false;
  }
  options.files.progress = snapshot.string();
  return true;
}

/// Without --data-dir a replay runs in a scratch folder holding the recording's progress: it
/// starts where the recorded session started and leaves the player's own progress alone.
class ReplayDataDir {
 public:
  ~ReplayDataDir() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  /// Whether a scratch folder was made (and is to be removed at the end).
  bool active() const { return !dir_.empty(); }
  bool Prepare(const Options& options, std::string& error) {
    if (options.files.replay.empty() || !options.dataDir.empty()) return true;
    // A fresh folder of our own (mode 0700), never one someone else may have put there.
    std::string scratch =
        (std::filesystem::temp_directory_path() / "stripeveld-replay-XXXXXX").string();
    if (!mkdtemp(scratch.data())) {
      error = scratch + ": a scratch folder for the replay cannot be made (" +
              std::strerror(errno) + ")";
      return false;
    }
    dir_ = scratch;
    if (!app::ProgressSnapshot::Restore(app::ProgressSnapshot::PathFor(options.files.replay), dir_,
                                        error)) {
      return false;
    }
    engine::Application::SetPersistentDataPath(dir_.string());
    return true;
  }

 private:
  std::filesystem::path dir_;
};

int RunHeadless(Options options) {
  app::SessionFiles files;
  std::string error;
  if (!files.Load(options.files, error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return 1;
  }
  ReplayDataDir replayDir;
  if (!replayDir.Prepare(options, error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return 1;
  }
  if (!SnapshotProgress(options)) return 1;
  // A recording knows how it was made; the command line still has the last word.
  if (const autopilot::InputScript* loaded = files.loaded();
      loaded && !options.files.replay.empty()) {
    if (!options.seedGiven && loaded->seed()) options.headless.seed = *loaded->seed();
    if (!options.fpsGiven && loaded->fps()) options.headless.fps = *loaded->fps();
    if (!options.secondsGiven && loaded->seconds()) {
      options.headless.seconds = *loaded->seconds();
    } else if (!options.secondsGiven && !loaded->steps().empty()) {
      // Cut short (the recorded program crashed): play a second past the last input.
      options.headless.seconds =
          std::max(options.headless.seconds, loaded->steps().back().time + 1.0);
    }
  }
  if (options.headless.seconds * options.headless.fps < 1.0) {
    fmt::print(stderr, "stripeveld: a run of {} s is shorter than one frame at {} fps\n",
               options.headless.seconds, options.headless.fps);
    return 2;
  }
  app::HeadlessSession session(options.headless);
  // The bot plays unless a script or a recording does, or nobody is to.
  if (!options.noAutopilot && !files.loaded())
    session.runner().SetInputSource(MakeAutopilot(options));
  if (!files.Attach(session.runner(), options.headless.seed, error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return 1;
  }
  int code = session.Run();
  if (!files.Finish(session.runner(), error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    code = 1;
  }
  // Everything is written: the process may end without taking the scene apart. An online
  // session is taken apart as usual, so its connections say goodbye to the room, and so is a
  // replay's scratch folder, which goes once the store in it is closed.
  if (!options.online && !replayDir.active()) session.ExitNow(code);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  app::StartTimings::Get().Mark("main");
  // Registered before any static the program makes, so it runs after their destructors.
  std::atexit([] { app::StartTimings::Get().Mark("exit"); });
  // The local room server is this program started again by the game (see LocalRoomServer).
  if (argc == 3 && std::string_view(argv[1]) == app::LocalRoomServer::kOption) {
    const int port = std::atoi(argv[2]);
    if (port < 1 || port > 65535) return 2;
    return app::LocalRoomServer::Serve(static_cast<uint16_t>(port));
  }
  CLI::App cli{"Stripeveld: a big cat's survival in a wild landscape"};
  Options options;
  bool headless = false;
  cli.add_option("--data-dir", options.dataDir, "Folder for progress and settings");
  OptionTexts texts;
  cli.add_option("--seconds", texts.seconds, "Seconds of run time to play headless (default 120)");
  cli.add_option("--seed", texts.seed, "Seed of the world's random source");
  cli.add_option("--fps", texts.fps,
                 "Frames per second of run time in headless, screenshot and recorded runs");
  cli.add_flag("--headless", headless, "Run without a window");
  cli.add_flag("--autopilot", options.autopilot,
               "Let the bot play in the window (headless runs have it by default)");
  cli.add_flag("--no-autopilot", options.noAutopilot,
               "Headless: nobody plays; Play is pressed and the cat stands");
  cli.add_option("--autopilot-seed", texts.autopilotSeed,
                 "Seed of the bot's choices (default: --seed)");
  CLI::Option* script =
      cli.add_option("--script", options.files.script,
                     "Play this input script headless (one step a line); with --screenshot, "
                     "render offscreen and also write the frames its lines "
                     "`T screenshot PNG` ask for");
  cli.add_option("--replay", options.files.replay,
                 "Play back a recording headless, with its seed, fps and length")
      ->excludes(script);
  cli.add_option("--record", options.files.record,
                 "Write every input of the session to this file as a script");
  CLI::Option* dump = cli.add_option("--dump-state", options.files.dumpState,
                                     "Write the session's state as JSON to this file");
  cli.add_option("--dump-every", texts.dumpEvery,
                 "Seconds of run time between dumps: a JSON-lines series (at least a frame)")
      ->needs(dump);
  app::DesktopOptions desktop;
  cli.add_option("--window", texts.window, "Window size in points, WxH (default 1280x720)");
  cli.add_flag("--fullscreen", desktop.window.fullscreen, "Fill the screen");
  cli.add_option("--screenshot", desktop.screenshotPath,
                 "Render offscreen, write this PNG at --at seconds and end (with "
                 "--autopilot, of the bot playing)");
  cli.add_option("--at", texts.at, "Seconds into the session for --screenshot (default 3)");
  cli.add_flag("--stay-in-menu", desktop.stayInMenu,
               "With --screenshot: leave the start menu up instead of pressing Play");
  cli.add_option("--debug-game-over-at", texts.debugGameOverAt,
                 "Debug: empty the cat's health this many seconds in (the game-over screen "
                 "follows 2 s later); for looking at it without playing to it");
  cli.add_option("--debug-hour", texts.debugHour, "Debug: set the sky to this hour (0..24)");
  cli.add_option("--debug-weather", desktop.debugWeather, "Debug: start a rain or a snow")
      ->check(CLI::IsMember({"rain", "snow"}));
  cli.add_option("--debug-menu-page", desktop.debugMenuPage,
                 "Debug: once the cat is in the world, open the menu at this page")
      ->check(CLI::IsMember({"player", "upgrades", "magic", "getPoints", "settings", "map"}));
  cli.add_flag("--debug-chat", desktop.debugChat,
               "Debug: once the cat is in the world, open the chat window with a few sample "
               "lines, for looking at it without a room");
  cli.add_flag("--debug-scores", desktop.debugScores,
               "Debug: put two finished online games and a victory into the online record, for "
               "looking at the score panel");
  cli.add_option("--server", options.server,
                 "Room server for online games, HOST:PORT (default: one this machine runs on "
                 "127.0.0.1:" +
                     std::to_string(net::kDefaultRoomPort) + ", started when first needed)");
  cli.add_flag("--online", options.online,
               "The autopilot plays an online room instead of the single-player world "
               "(headless runs keep pace with the wall clock)");
  cli.add_option("--debug-lineup-at", desktop.debugLineupAt,
                 "Debug: stand one creature of every kind in a row before the camera this many "
                 "seconds in, for a screenshot of them all");
  cli.add_option("--debug-stage", desktop.debugStage,
                 "Debug: stage a view or a moment for a screenshot (cat-side, cat-behind: the "
                 "camera close on the cat; bite: a wolf bitten before the cat; jump: the cat "
                 "jumps; boss: a boss before the cat; family: the whole family befriended; "
                 "family-above: the same seen from straight above the cat; buttons: every HUD "
                 "control that can show, hints left open; bosses: "
                 "one boss of every "
                 "kind in a row)")
      ->check(CLI::IsMember({"cat-side", "cat-behind", "bite", "jump", "boss", "family",
                             "family-above", "bosses", "buttons"}));
  cli.add_option("--debug-stage-at", desktop.debugStageAt,
                 "Debug: seconds into the session for --debug-stage (default 3)");
  cli.add_option("--debug-quest", desktop.debugQuest,
                 "Debug: for a screenshot, stage a quest before the camera: the cat takes a "
                 "book and its collection shot runs (shot), a nymph close up (nymph), or a "
                 "prop stack knocked over (stack), or a rescue area's cage (cage)")
      ->check(CLI::IsMember({"shot", "nymph", "stack", "cage"}));
  cli.add_option("--debug-quest-at", desktop.debugQuestAt,
                 "Debug: seconds into the session for --debug-quest (default 7)");
  bool timings = false;
  cli.add_flag("--timings", timings,
               "Write the wall-clock time of each start-up and exit stage to stderr");
  CLI11_PARSE(cli, argc, argv);
  if (timings) app::StartTimings::Get().PrintTo(stderr);
  app::StartTimings::Get().Mark("options read");
  if (std::string error = CheckNumbers(texts, options, desktop); !error.empty()) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return 2;
  }
  options.autopilotSeedSet = !texts.autopilotSeed.empty();
  options.seedGiven = !texts.seed.empty();
  options.fpsGiven = !texts.fps.empty();
  options.secondsGiven = !texts.seconds.empty();
  // Scripts, replays and dumps are for runs without a window.
  // A script with --screenshot renders offscreen instead.
  if (!options.files.script.empty() && !desktop.screenshotPath.empty()) {
    desktop.scriptPath = options.files.script;
  }
  headless = headless || (!options.files.script.empty() && desktop.scriptPath.empty()) ||
             !options.files.replay.empty() || !options.files.dumpState.empty();
  if (std::string error = CheckCombinations(cli, options, desktop, headless); !error.empty()) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return 2;
  }
  if (options.online &&
      (!options.files.script.empty() || !options.files.replay.empty() || options.noAutopilot)) {
    fmt::print(stderr, "stripeveld: --online is for the autopilot, which {} does not let play\n",
               options.noAutopilot ? "--no-autopilot" : "a script or a replay");
    return 2;
  }
  if (std::string error; !app::ConfigureOnline(options.server, error)) {
    fmt::print(stderr, "stripeveld: {}\n", error);
    return 2;
  }
  if (options.online) {
    options.headless.realTime = true;
    // A room takes a while to fill, and a fight to end.
    if (!options.secondsGiven) options.headless.seconds = 300.0;
  }

  // The options hold: a session follows, and the world it shows starts being made now.
  const app::StartPrewarm prewarm;
  engine::Application::SetCommandLine(argc, argv);
  if (!options.dataDir.empty()) engine::Application::SetPersistentDataPath(options.dataDir);
  if (!headless) {
    desktop.window.offscreen = !desktop.screenshotPath.empty();
    desktop.seed = options.headless.seed;
    desktop.screenshotFps = options.headless.fps;
    desktop.screenshotRealTime = options.online;
    desktop.recordPath = options.files.record;
    if (!SnapshotProgress(options)) return 1;
    desktop.recordProgress = options.files.progress;
    if (options.autopilot) {
      desktop.makeInputSource = [&options] { return MakeAutopilot(options); };
    }
    desktop.loadWorld = [](engine::Runtime& runtime) {
      world::RegisterSplashScene(runtime.scenes());
      world::RegisterCutsceneScene(runtime.scenes());
      world::RegisterGamePlayScene(runtime.scenes());
      world::RegisterMenuScene(runtime.scenes());
      return runtime.scenes().LoadSceneNow(game::scenes::kSplashScene);
    };
    std::string whyNot;
    if (auto window = app::SdlWindow::Open(desktop.window, whyNot)) {
      app::StartTimings::Get().Mark("window open");
      if (std::string error = CheckWindowRun(cli, options, desktop); !error.empty()) {
        fmt::print(stderr, "stripeveld: {}\n", error);
        return 2;
      }
      return app::RunDesktop(desktop, *window);
    }
    if (desktop.window.offscreen) {
      fmt::print(stderr, "stripeveld: cannot render offscreen: {}\n", whyNot);
      return 1;
    }
    fmt::print("stripeveld: no display ({}), so running the headless session instead\n", whyNot);
  }
  const int code = RunHeadless(options);
  app::StartTimings::Get().Mark("session closed");
  return code;
}
