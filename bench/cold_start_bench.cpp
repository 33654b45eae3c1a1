// A cold start of the program: `stripeveld --headless` from process start until it has played
// its first frame of the game scene (start_ms), and until the process has quit (process_ms),
// timed from outside as a person waits for it. Each iteration is a new process: BM_ColdStart on
// a new data folder (the first start, which makes the progress store), BM_ColdStartKeptFolder
// on one an earlier run left behind (every later start). The program's --timings lines carry
// the monotonic clock, so the launch's own reading of that clock gives the time from process
// start to each stage; the stages' medians are reported too, to show where the time goes, and
// the CPU time of the whole process (all its threads), which a busy machine disturbs less.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/frontend/start_timings.h"

extern char** environ;

namespace {

std::filesystem::path Program() {
  // The benchmarks are built beside the program: build/<preset>/bench and build/<preset>/app.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" /
         "stripeveld";
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int64_t SteadyNanoseconds(std::chrono::steady_clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

struct Run {
  bool ok = false;
  double processMs = 0.0;
  double cpuMs = 0.0;                     // user and system time of all the process's threads
  std::map<std::string, double> stageMs;  // from process start
};

/// One start of the program on `data`, its --timings written to `timingsFile`.
Run StartOnce(const std::string& program, const std::filesystem::path& data,
              const std::string& timingsFile) {
  // The splash and the story's first card take a few frames of run time before the game
  // scene plays; a shorter run ends before it and fails.
  std::vector<std::string> args = {program,      "--headless",  "--seconds", "0.1",
                                   "--data-dir", data.string(), "--timings"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, timingsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
  int status = 0;
  rusage usage{};
  if (spawned == 0) wait4(pid, &status, 0, &usage);
  Run run;
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
  run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  run.processMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&quiet);
  run.ok = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::ifstream lines(timingsFile);
  std::string line;
  std::string stage;
  int64_t ns = 0;
  while (std::getline(lines, line)) {
    if (!app::ReadTimingLine(line, stage, ns)) continue;
    run.stageMs[stage] = static_cast<double>(ns - SteadyNanoseconds(start)) / 1e6;
  }
  return run;
}

void ColdStarts(benchmark::State& state, bool keepFolder) {
  const std::string program = Program().string();
  if (!std::filesystem::exists(program)) {
    state.SkipWithError(("no program at " + program).c_str());
    return;
  }
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("stripeveld-cold-" + std::to_string(getpid()));
  const std::filesystem::path data = scratch / "data";
  const std::string timingsFile = (scratch / "timings.txt").string();
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(data);
  if (keepFolder && !StartOnce(program, data, timingsFile).ok) {
    state.SkipWithError("the program did not start and quit cleanly");
    return;
  }
  std::vector<double> processMs;
  std::vector<double> cpuMs;
  std::map<std::string, std::vector<double>> stageMs;
  for (auto _ : state) {
    if (!keepFolder) {
      state.PauseTiming();
      std::filesystem::remove_all(data);
      std::filesystem::create_directories(data);
      state.ResumeTiming();
    }
    const Run run = StartOnce(program, data, timingsFile);
    if (!run.ok) {
      state.SkipWithError("the program did not start and quit cleanly");
      break;
    }
    if (!run.stageMs.contains("first game frame")) {
      state.SkipWithError("the program played no frame of the game scene");
      break;
    }
    processMs.push_back(run.processMs);
    cpuMs.push_back(run.cpuMs);
    for (const auto& [stage, ms] : run.stageMs) stageMs[stage].push_back(ms);
  }
  std::filesystem::remove_all(scratch);
  if (processMs.empty()) return;
  state.counters["start_ms"] = Median(stageMs["first game frame"]);
  state.counters["process_ms"] = Median(processMs);
  state.counters["process_cpu_ms"] = Median(cpuMs);
  // Where the time goes: each stage's median time from process start.
  for (const char* name : {"main", "store opened", "runtime made", "first frame", "last frame",
                           "store closed", "exit"}) {
    std::string key = name;
    std::replace(key.begin(), key.end(), ' ', '_');
    if (!stageMs[name].empty()) state.counters["at_" + key] = Median(stageMs[name]);
  }
}

void BM_ColdStart(benchmark::State& state) { ColdStarts(state, false); }
void BM_ColdStartKeptFolder(benchmark::State& state) { ColdStarts(state, true); }
BENCHMARK(BM_ColdStart)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColdStartKeptFolder)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
