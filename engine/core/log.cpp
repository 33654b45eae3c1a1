#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
int errorCount = 0;
int warningCount = 0;

}  // namespace

void Log::Info(std::string_view className, std::string_view message) {
  Write(LogLevel::kInfo, className, message);
}
void Log::Warning(std::string_view className, std::string_view message) {
  Write(LogLevel::kWarning, className, message);
}
void Log::Error(std::string_view className, std::string_view message) {
  Write(LogLevel::kError, className, message);
}

void Log::Write(LogLevel level, std::string_view className, std::string_view message) {
  if (level == LogLevel::kError) ++errorCount;
  if (level == LogLevel::kWarning) ++warningCount;
  std::string line;
  line.reserve(className.size() + message.size() + 3);
  line.append(className).append(" > ").append(message);
  if (auto& sink = CurrentSink()) {
    sink(level, line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

int Log::ErrorCount() { return errorCount; }
int Log::WarningCount() { return warningCount; }
void Log::ResetCounts() { errorCount = warningCount = 0; }

namespace detail {
void AssertFailed(const char* expr, const char* file, int line) {
  std::fprintf(stderr, "assertion failed: %s (%s:%d)\n", expr, file, line);
  std::abort();
}
}  // namespace detail

}  // namespace engine
