#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// Wall-clock marks of the program's start-up and exit stages. With --timings each mark is
/// written to stderr as it is taken:
///
///   timing: <stage> <milliseconds since main began> ms @<steady clock, ns>
///
/// The steady clock is the system's monotonic clock, so a program that started this one can
/// subtract its own reading from the launch and get the time from process start to the mark.
/// Any thread may take a mark; entries() is for the main thread once the others are done.
class StartTimings {
 public:
  /// The program's one record, begun when main() first asks for it.
  static StartTimings& Get();

  /// Prints every mark from now on to `out` (and the marks taken so far).
  void PrintTo(std::FILE* out);

  /// Notes that `stage` was reached now.
  void Mark(std::string_view stage);

  /// Notes `stage` the first time only; later calls do nothing.
  void MarkOnce(std::string_view stage);

  struct Entry {
    std::string stage;
    std::chrono::steady_clock::time_point at;
  };
  const std::vector<Entry>& entries() const { return entries_; }
  std::chrono::steady_clock::time_point begun() const { return begun_; }

  /// The line written for `entry`.
  std::string Line(const Entry& entry) const;

 private:
  StartTimings();
  void Print(const Entry& entry) const;

  std::chrono::steady_clock::time_point begun_;
  mutable std::mutex mutex_;  // guards entries_ and the printing
  std::vector<Entry> entries_;
  std::FILE* out_ = nullptr;
};

/// Reads a `timing:` line back: the stage and the steady clock's nanoseconds. False for any
/// other line.
bool ReadTimingLine(std::string_view line, std::string& stage, int64_t& steadyNanoseconds);

}  // namespace app
