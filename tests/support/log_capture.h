#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine::test {

/// Collects log lines while alive instead of printing them; restores the previous sink after.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
      lines_.push_back({level, std::string(text)});
    });
  }
  ~LogCapture() { Log::SetSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }

  /// Lines at warning level or above, joined for failure messages.
  std::string Problems() const {
    std::string joined;
    for (const Line& line : lines_) {
      if (line.level != LogLevel::kInfo) joined.append(line.text).append("\n");
    }
    return joined;
  }

 private:
  Log::Sink previous_;
  std::vector<Line> lines_;
};

}  // namespace engine::test
