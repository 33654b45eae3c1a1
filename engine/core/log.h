#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { kInfo, kWarning, kError };

/// Diagnostic lines in the form "ClassName > message". Printed to stderr unless a sink is set.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view line)>;

  static void Info(std::string_view className, std::string_view message);
  static void Warning(std::string_view className, std::string_view message);
  static void Error(std::string_view className, std::string_view message);
  static void Write(LogLevel level, std::string_view className, std::string_view message);

  /// Replaces the output; an empty sink restores stderr. Returns the previous sink.
  static Sink SetSink(Sink sink);
  /// Counts of lines written since the process started or the last ResetCounts().
  static int ErrorCount();
  static int WarningCount();
  static void ResetCounts();
};

}  // namespace engine

/// Programmer errors: "assertion failed: cond (file:line)" on stderr and abort in debug builds;
/// in release builds (NDEBUG) the same line is logged as an error of "Assert" and the program
/// goes on.
#ifdef NDEBUG
#define ENGINE_ASSERT(cond)                                                 \
  do {                                                                      \
    if (!(cond)) ::engine::detail::AssertLogged(#cond, __FILE__, __LINE__); \
  } while (false)
#else
#define ENGINE_ASSERT(cond)                                                 \
  do {                                                                      \
    if (!(cond)) ::engine::detail::AssertFailed(#cond, __FILE__, __LINE__); \
  } while (false)
#endif

/// Data or scene mistakes: log "Class > message (file:line)" as an error and return (optionally
/// a value).
#define ENGINE_FAIL_COND_MSG(cond, className, msg, ...)                 \
  do {                                                                  \
    if (cond) {                                                         \
      ::engine::detail::FailLogged(className, msg, __FILE__, __LINE__); \
      return __VA_ARGS__;                                               \
    }                                                                   \
  } while (false)

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* expr, const char* file, int line);
void AssertLogged(const char* expr, const char* file, int line);
void FailLogged(std::string_view className, std::string_view message, const char* file, int line);
}  // namespace engine::detail
