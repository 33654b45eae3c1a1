/*
 * Collects time-stamped stage names and writes each as a text line that can be parsed back. Marks
 * are kept whether or not an output is set, so PrintTo can first write out the earlier ones and
 * Mark then prints new ones as they arrive. One mutex covers the list and the output;
 * ReadTimingLine undoes Line but drops the milliseconds.
 */
#include "app/frontend/start_timings.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>

namespace app {

StartTimings::StartTimings() : begun_(std::chrono::steady_clock::now()) {}

StartTimings& StartTimings::Get() {
  static StartTimings timings;
  return timings;
}

void StartTimings::PrintTo(std::FILE* out) {
  const std::lock_guard lock(mutex_);
  out_ = out;
  if (!out_) return;
  for (const Entry& entry : entries_) Print(entry);
}

void StartTimings::Mark(std::string_view stage) {
  const std::lock_guard lock(mutex_);
  entries_.push_back(Entry{std::string(stage), std::chrono::steady_clock::now()});
  if (out_) Print(entries_.back());
}

void StartTimings::MarkOnce(std::string_view stage) {
  {
    // This scope must end before Mark runs: Mark locks the same mutex, and std::mutex is not
    // recursive.
    const std::lock_guard lock(mutex_);
    const bool seen = std::any_of(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.stage == stage; });
    if (seen) return;
  }
  Mark(stage);
}

std::string StartTimings::Line(const Entry& entry) const {
  const double ms = std::chrono::duration<double, std::milli>(entry.at - begun_).count();
  const int64_t ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(entry.at.time_since_epoch()).count();
  return fmt::format("timing: {} {:.1f} ms @{}", entry.stage, ms, ns);
}

void StartTimings::Print(const Entry& entry) const {
  fmt::print(out_, "{}\n", Line(entry));
  std::fflush(out_);
}

bool ReadTimingLine(std::string_view line, std::string& stage, int64_t& steadyNanoseconds) {
  constexpr std::string_view kPrefix = "timing: ";
  if (line.substr(0, kPrefix.size()) != kPrefix) return false;
  line.remove_prefix(kPrefix.size());
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Searching from the right keeps a stage that itself contains " @" whole. "timing: window open
  // 12.3 ms @4500" gives the digits "4500" and, in the end, the stage "window open".
  const size_t at = line.rfind(" @");
  if (at == std::string_view::npos) return false;
  const std::string_view digits = line.substr(at + 2);
  int64_t ns = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), ns);
  if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return false;
  // What is left is "<stage> <ms> ms".
  std::string_view rest = line.substr(0, at);
  constexpr std::string_view kUnit = " ms";
  if (rest.size() < kUnit.size() || rest.substr(rest.size() - kUnit.size()) != kUnit) return false;
  rest.remove_suffix(kUnit.size());
  const size_t space = rest.rfind(' ');
  if (space == std::string_view::npos || space == 0) return false;
  // The outputs are written only after every check has passed, so a false result leaves them
  // untouched.
  stage = std::string(rest.substr(0, space));
  steadyNanoseconds = ns;
  return true;
}

}  // namespace app
