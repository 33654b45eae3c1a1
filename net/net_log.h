#pragma once

#include <functional>
#include <string_view>

namespace net {

enum class NetLogLevel { kInfo, kWarning, kError };

/// Diagnostic lines of the network layer in the form "ClassName > message"; stderr unless a sink
/// is set (the game routes them into its own log). The sink may be called from the server's
/// thread, so it must be thread-safe.
class NetLog {
 public:
  using Sink = std::function<void(NetLogLevel, std::string_view line)>;

  static void Info(std::string_view className, std::string_view message);
  static void Warning(std::string_view className, std::string_view message);
  static void Write(NetLogLevel level, std::string_view className, std::string_view message);
  /// Replaces the output; an empty sink restores stderr. Returns the previous sink.
  static Sink SetSink(Sink sink);
};

}  // namespace net
