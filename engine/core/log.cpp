/*
 * Joins class name and message into one line, counts errors and warnings, and hands the line to
 * the sink or, without one, to stderr. The helpers behind the assertion macros add the source
 * position: two of them log through the same path, while AssertFailed prints straight to stderr
 * and aborts, reaching neither sink nor counters.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

Log::Sink& CurrentSink() {
  // Built on first use, so a line logged from another file's static initializer already finds it.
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
  // Counted before delivery, so a line the sink drops still counts.
  if (level == LogLevel::kError) ++errorCount;
  if (level == LogLevel::kWarning) ++warningCount;
  std::string line;
  line.reserve(className.size() + message.size() + 3);
  line.append(className).append(" > ").append(message);
  if (auto& sink = CurrentSink()) {
    // The sink gets a view of a local string and must copy the text to keep it.
    sink(level, line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

Log::Sink Log::SetSink(Sink sink) {
  // The move leaves the old sink unspecified, so the next line must assign even when the new one
  // is empty.
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

int Log::ErrorCount() { return errorCount; }
int Log::WarningCount() { return warningCount; }
void Log::ResetCounts() { errorCount = warningCount = 0; }

namespace detail {
namespace {

// "engine/ui/slider.cpp:40": the file from the source root, however the compiler was given it
// (by its absolute path or relative to the build tree).
std::string Where(std::string_view file, int line) {
  constexpr std::string_view kRoot = STRIPEVELD_SOURCE_DIR "/";
  if (file.starts_with(kRoot)) file.remove_prefix(kRoot.size());
  // Strips one step per pass: "../../engine/a.cpp" becomes "../engine/a.cpp", then "engine/a.cpp".
  while (file.starts_with("../") || file.starts_with("./")) {
    file.remove_prefix(file.find('/') + 1);
  }
  return std::string(file) + ":" + std::to_string(line);
}

}  // namespace

void AssertFailed(const char* expr, const char* file, int line) {
  std::fprintf(stderr, "assertion failed: %s (%s)\n", expr, Where(file, line).c_str());
  std::abort();
}

void AssertLogged(const char* expr, const char* file, int line) {
  Log::Error("Assert", std::string("assertion failed: ") + expr + " (" + Where(file, line) + ")");
}

void FailLogged(std::string_view className, std::string_view message, const char* file, int line) {
  std::string text(message);
  text.append(" (").append(Where(file, line)).append(")");
  Log::Error(className, text);
}

}  // namespace detail

}  // namespace engine
