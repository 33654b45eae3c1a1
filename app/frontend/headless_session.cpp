/*
 * Plays the game with no window: a fixed-step runner drives the runtime from the splash into the
 * game scene, and a printed summary closes the run. The store is built first, then the runtime
 * that points at it, then the runner that steps the runtime, and teardown goes the other way.
 * After each frame Run() lets Progress compare the session with what it saw last and print the
 * differences. The standing read when the game scene begins is held until the end, where the
 * summary sets it against the final one. The owner then either destroys the object or calls
 * ExitNow, which closes the store and ends the process.
 */
#include "app/frontend/headless_session.h"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/frontend/progress_store.h"
#include "app/frontend/start_timings.h"
#include "autopilot/online_state.h"
#include "autopilot/session_runner.h"
#include "autopilot/session_stats.h"
#include "autopilot/session_summary.h"
#include "autopilot/start_menu_press.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/time/time.h"
#include "game/core/scene_contract.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/cutscene_scene.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/menu_scene.h"
#include "world/scenes/splash_scene.h"

namespace app {

using autopilot::SessionSummary;

/// Watches the session after each frame and prints a line when something a reader cares about
/// changes: the scene, the session's state, the cat's entry, the end of the camera's
/// introduction, a death, the input source running out of things to do.
class HeadlessSession::Progress {
 public:
  explicit Progress(autopilot::SessionRunner& runner) : runner_(runner) {}

  // Works by comparison: each field holds the value last reported, and a line is printed when the
  // current one differs. A change that comes and goes within a single frame is therefore not seen.
  void AfterFrame() {
    engine::Runtime& runtime = runner_.runtime();
    const std::string& scene = runtime.scenes().activeSceneName();
    if (scene != scene_) {
      scene_ = scene;
      Line(fmt::format("scene {}", scene));
    }
    const SessionSummary now = SessionSummary::ReadSession();
    // A different session object means a scene was loaded anew, so the per-session flags start
    // over and the cat's entry is announced again. The start time and the death count are not
    // reset here, because they cover the whole run.
    if (!(session_ == now.session)) {
      session_ = now.session;
      entered_ = false;
      unlocked_ = false;
      framesWithCat_ = 0;
      if (now.session) {
        state_ = now.state;
        Line(fmt::format("session {}, game clock {}", state_,
                         engine::Time::timeScale() == 0.f ? "stopped" : "running"));
      }
    }
    // Without a session there is no cat or state to compare, so the rest waits for a later frame.
    if (!now.session) return;
    if (now.cat) {
      // Set once, on the first frame that has a cat. It is game time, not run time, so that it can
      // be subtracted from the time of death.
      if (startGameTime_ < 0.0) startGameTime_ = runtime.clock().time;
      const engine::Vector3 at = now.cat->position;
      if (!entered_ && ++framesWithCat_ >= 2) {  // the cat takes its place in its first frame
        entered_ = true;
        Line(fmt::format("the big cat enters at ({:.1f}, {:.1f}, {:.1f})", at.x, at.y, at.z));
      }
      if (!unlocked_ && now.cat->cameraIntroductionOver) {
        unlocked_ = true;
        Line("the camera's introduction ends; the cat can move");
      }
    }
    if (now.state != state_) {
      state_ = now.state;
      Line(fmt::format("session {}", state_));
    }
    const autopilot::SessionStats& stats = runner_.stats();
    // Tests for a change in the count, so two deaths within one frame would give one line, with
    // the latest cause.
    if (stats.deaths() != deaths_) {
      deaths_ = stats.deaths();
      Line(fmt::format("the big cat dies ({})", stats.causeOfDeath()));
    }
    const autopilot::InputSource* source = runner_.inputSource();
    if (source && source->finished() && !sourceFinished_) {
      sourceFinished_ = true;
      Line("the input source has nothing more to do");
    }
  }

  /// Game seconds from the cat's entry (Play was pressed) to the cat's death, or to now while it
  /// lives.
  double GameTimeSurvived() const {
    // A negative start means no cat was ever seen. Otherwise, with a cat first seen at 4.0 and a
    // last death at 34.5, the result is 30.5; an end that is not after the start gives 0.
    if (startGameTime_ < 0.0) return 0.0;
    const autopilot::SessionStats& stats = runner_.stats();
    const double end = stats.deaths() > 0 ? stats.lastDeathTime() : runner_.runtime().clock().time;
    return end > startGameTime_ ? end - startGameTime_ : 0.0;
  }

  // Stamps lines with run time, which goes on while the game clock is stopped. The number is
  // padded to eight characters, so 12.5 prints as "   12.50 s".
  void Line(const std::string& text) const {
    fmt::print("{:8.2f} s  {}\n", runner_.runTime(), text);
  }

 private:
  // Held by reference: the runner must outlive this object, which Run() ensures by keeping it as a
  // local.
  autopilot::SessionRunner& runner_;
  std::string scene_;
  engine::Ref<const engine::Object> session_;
  std::string_view state_ = "not started";
  bool entered_ = false;
  bool unlocked_ = false;
  int framesWithCat_ = 0;
  int deaths_ = 0;
  bool sourceFinished_ = false;
  // Negative until a cat has been seen, since 0 is a valid game time.
  double startGameTime_ = -1.0;
};

// The runtime gets a bare pointer to the store and the runner a reference to the runtime, so
// neither may be replaced while its user lives.
HeadlessSession::HeadlessSession(const HeadlessOptions& options) : options_(options) {
  StartTimings& timings = StartTimings::Get();
  store_ = OpenProgressStore();
  timings.Mark("store opened");
  engine::Runtime::Options runtimeOptions;
  runtimeOptions.seed = options_.seed;
  runtimeOptions.prefs = store_.get();
  runtime_ = std::make_unique<engine::Runtime>(runtimeOptions);
  // The models' boxes, as a window has them: culling wakes creatures as they come into view,
  // so a headless run and a window run see the same session.
  world::ProceduralMeshes::RegisterBounds();
  runner_ = std::make_unique<autopilot::SessionRunner>(
      *runtime_, autopilot::SessionRunner::Options{options_.fps});
  timings.Mark("runtime made");
}

HeadlessSession::~HeadlessSession() {
  // The runner's statistics and source watch the runtime's objects: they go first.
  runner_.reset();
  // The runtime still points at the store while it is taken apart, so the store closes after it.
  // The explicit resets also let a timing mark fall between the steps.
  runtime_.reset();
  StartTimings::Get().Mark("runtime torn down");
  store_.reset();
  StartTimings::Get().Mark("store closed");
}

void HeadlessSession::ExitNow(int code) {
#if defined(__SANITIZE_ADDRESS__)
  // GCC announces the sanitizer with this macro and Clang through __has_feature. The Clang test is
  // nested because a preprocessor without __has_feature could not parse the call.
  return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return;
#endif
#endif
  // The runtime is still alive and now points at a closed store, so no frame may run after this.
  // That holds because the process ends below without running destructors.
  store_.reset();
  StartTimings& timings = StartTimings::Get();
  timings.Mark("store closed");
  timings.Mark("exit");
  // _Exit does not promise to flush C streams, so text still buffered could be lost without this
  // call.
  std::fflush(nullptr);  // every C stream: fmt prints to stdout
  std::_Exit(code);
}

int HeadlessSession::Run() {
  fmt::print(
      "Stripeveld (headless): {:.0f} s of run time at {} frames a second. The splash hands over\n"
      "to the game scene, {}; then this reports what the session did.\n",
      options_.seconds, runner_->fps(),
      runner_->inputSource() ? fmt::format("where {} plays", runner_->inputSource()->description())
                             : std::string("where Play is pressed and nobody steers the cat"));
  fmt::print("progress store: {}{}\n", ProgressStorePath().string(),
             store_->IsPersistent() ? "" : " (not saved this run)");

  world::RegisterSplashScene(runtime_->scenes());
  world::RegisterCutsceneScene(runtime_->scenes());
  world::RegisterGamePlayScene(runtime_->scenes());
  world::RegisterMenuScene(runtime_->scenes());
  // All four scenes are registered before the first load, so a later hand-over finds its target by
  // name. If the splash fails to load, the run ends with code 1 before any frame.
  if (!runtime_->scenes().LoadSceneNow(game::scenes::kSplashScene)) return 1;
  StartTimings& timings = StartTimings::Get();
  timings.Mark("splash loaded");

  Progress progress(*runner_);
  // Called once before any frame, so the starting scene is reported at 0.00 s.
  progress.AfterFrame();
  autopilot::StartMenuPress startMenuPress;  // only when nothing else plays
  const auto wallStart = std::chrono::steady_clock::now();
  // The standing as the game scene starts: the splash imports older progress first and the
  // game scene writes a new store's first values, so it is read once that scene has begun.
  std::optional<SessionSummary::Standing> before;
  std::vector<std::string> itemsBefore;
  // Does its work once: it returns early until the game scene is active, and again once `before`
  // is filled. Calling it every frame is therefore cheap.
  const auto noteStanding = [&] {
    if (before || runtime_->scenes().activeSceneName() != game::scenes::kGamePlayScene) return;
    const SessionSummary atStart = SessionSummary::Read();
    before = atStart.standing;
    itemsBefore = atStart.questItems;
    fmt::print("  level {}, adventure points {} (total {}), strength {}, stamina {}, attack {}\n",
               before->level, before->points, before->totalPoints, before->strength,
               before->stamina, before->attack);
  };
  // The small tolerance absorbs rounding in the run time. At 60 frames a second, 120 s is 7200
  // frames; a sum that came out a hair under 120 would otherwise add one more.
  while (runner_->runTime() + 1e-9 < options_.seconds && !engine::Application::quitRequested()) {
    runner_->Frame();
    timings.MarkOnce("first frame");
    timings.MarkOnce("scene " + runtime_->scenes().activeSceneName());
    if (runtime_->scenes().activeSceneName() == game::scenes::kGamePlayScene) {
      timings.MarkOnce("first game frame");
    }
    if (options_.realTime) {
      // Other programs share the room: the session's seconds are the wall clock's.
      std::this_thread::sleep_until(wallStart +
                                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(runner_->runTime())));
    }
    // Headless runs, scripted or not, begin with the game as they always have: the story goes.
    autopilot::StartMenuPress::SkipStory();
    progress.AfterFrame();
    noteStanding();
    if (!runner_->inputSource() && startMenuPress.AfterFrame()) {
      progress.Line("pressed Play on the start menu");
    }
    const autopilot::InputSource* source = runner_->inputSource();
    // Checked last, so the final frame's changes, including the source's own end, are printed
    // before the loop stops.
    if (source && source->finished()) break;
  }
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  timings.Mark("last frame");

  if (runtime_->scenes().activeSceneName() != game::scenes::kGamePlayScene) {
    fmt::print(stderr, "stripeveld: the splash did not hand over to the game scene\n");
    return 1;
  }
  // The game scene is known to be active here, so `before` surely has a value after this call. The
  // summary below dereferences it without a test.
  noteStanding();
  const SessionSummary summary = SessionSummary::Read();
  if (!summary.session || !summary.hasHud) {
    fmt::print(stderr, "stripeveld: the game scene has no session controller or HUD\n");
    return 1;
  }
  const autopilot::SessionStats& stats = runner_->stats();
  const SessionSummary::Standing& after = summary.standing;

  fmt::print("after {:.2f} s of run time ({} frames, {:.2f} s of game time): session {}\n",
             runner_->runTime(), runner_->frames(), runtime_->clock().time, summary.state);
  fmt::print("  survived {:.1f} s of game time{}\n", progress.GameTimeSurvived(),
             stats.deaths() > 0 ? "; died of " + stats.causeOfDeath() : ", still alive");
  std::string kinds;
  for (const auto& [kind, count] : stats.killsByKind()) {
    kinds += fmt::format("{}{} {}", kinds.empty() ? "" : ", ",
                         autopilot::SessionStats::KindName(kind), count);
  }
  if (const std::string online = autopilot::OnlineSummaryLine(); !online.empty()) {
    fmt::print("  {}\n", online);
  }
  fmt::print("  kills {}{}; meals {}; drinks {}; ambushes {}\n", stats.kills(),
             kinds.empty() ? "" : " (" + kinds + ")", stats.meals(), stats.drinks(),
             summary.ambushes);
  fmt::print("  level {} -> {}, adventure points {} -> {} (total {} -> {})\n", before->level,
             after.level, before->points, after.points, before->totalPoints, after.totalPoints);
  fmt::print("  water {:.1f} %, hunger {:.1f} %", summary.waterPercent, summary.hungerPercent);
  if (summary.cat) {
    const engine::Vector3 at = summary.cat->position;
    fmt::print(", health {:.0f} of {}; the cat at ({:.1f}, {:.1f}, {:.1f})", summary.cat->health,
               after.strength, at.x, at.y, at.z);
  }
  fmt::print("\n");
  std::string collected;
  for (const std::string& item : summary.questItems) {
    // Items already owned when the game scene began are skipped, leaving those gained during the
    // run.
    if (std::find(itemsBefore.begin(), itemsBefore.end(), item) != itemsBefore.end()) continue;
    collected += (collected.empty() ? "" : ", ") + item;
  }
  fmt::print("  quest items collected: {}\n", collected.empty() ? "none" : collected);
  // Guards the divisions. As an example, 7200 frames in 12 wall seconds print as 600 frames per
  // wall second.
  if (wallSeconds > 0.0) {
    fmt::print("  ran at {:.0f} frames and {:.1f} game seconds per wall second ({:.2f} s wall)\n",
               static_cast<double>(runner_->frames()) / wallSeconds,
               runtime_->clock().time / wallSeconds, wallSeconds);
  }
  return 0;
}

}  // namespace app
