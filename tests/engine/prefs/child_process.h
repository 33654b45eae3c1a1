#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

namespace engine::test {

/// Runs `body` in a forked child that may only do plain work, write to `fd` and _exit.
inline pid_t Fork(const std::function<void(int fd)>& body, int& readEnd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  readEnd = fds[0];
  return pid;
}

/// Reads one 4-byte acknowledgement; false at end of stream or after a minute of silence (a
/// watchdog for a hung child, not a timing assertion).
inline bool ReadAck(int fd, std::int32_t& value) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 60000) <= 0) return false;
  std::size_t got = 0;
  auto* out = reinterpret_cast<char*>(&value);
  while (got < sizeof value) {
    const ssize_t n = read(fd, out + got, sizeof value - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

/// Everything the child writes until it closes its end.
inline std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

}  // namespace engine::test
