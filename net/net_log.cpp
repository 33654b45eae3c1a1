/*
 * Joins class name and message into one line and passes it to the shared sink, or to stderr when
 * none is set.
 */
#include "net/net_log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace net {

namespace {
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
NetLog::Sink& CurrentSink() {
  static NetLog::Sink sink;
  return sink;
}
}  // namespace

void NetLog::Info(std::string_view className, std::string_view message) {
  Write(NetLogLevel::kInfo, className, message);
}

void NetLog::Warning(std::string_view className, std::string_view message) {
  Write(NetLogLevel::kWarning, className, message);
}

void NetLog::Write(NetLogLevel level, std::string_view className, std::string_view message) {
  std::string line;
  line.reserve(className.size() + message.size() + 3);
  line.append(className).append(" > ").append(message);
  // Held while the sink runs, so lines come out one at a time and SetSink waits for a running
  // call. A sink must not call NetLog itself: std::mutex cannot be locked twice by one thread.
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (CurrentSink()) {
    CurrentSink()(level, line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

NetLog::Sink NetLog::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

}  // namespace net
