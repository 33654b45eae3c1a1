// A cold start of the program: `stripeveld --headless` from process start until it has played
// its first frame and quit, timed from outside as a person waits for it. Each iteration is a
// new process with a new data folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path Program() {
  // The benchmarks are built beside the program: build/<preset>/bench and build/<preset>/app.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" /
         "stripeveld";
}

void BM_ColdStart(benchmark::State& state) {
  const std::string program = Program().string();
  if (!std::filesystem::exists(program)) {
    state.SkipWithError(("no program at " + program).c_str());
    return;
  }
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("stripeveld-cold-" + std::to_string(getpid()));
  double total = 0.0;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    // The splash and the story's first card take a few frames of run time before the game
    // scene plays; a shorter run ends before it and fails.
    std::vector<std::string> args = {program, "--headless", "--seconds",
                                     "0.1",   "--data-dir", data.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    total +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not start and quit cleanly");
      break;
    }
  }
  std::filesystem::remove_all(data);
  state.counters["start_ms"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ColdStart)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
