/*
 * Reads a file's bytes into a string, checking first for a missing path or a folder so that each
 * gets its own message; `error` is written only on failure.
 */
#include "engine/platform/whole_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace engine {

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    error = path + ": cannot be read: " + why;
    return std::nullopt;
  };
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return fail("no such file");
  // A folder opens as a stream on some systems and then reads as nothing.
  if (status.type() == std::filesystem::file_type::directory) return fail("it is a folder");
  // Cleared so that a nonzero value after the open is not left over from an earlier call.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(errno != 0 ? std::strerror(errno) : "it cannot be opened");
  std::ostringstream text;
  // An empty file inserts nothing and sets failbit on `text` alone, so it yields an empty string,
  // not an error.
  text << in.rdbuf();
  if (in.bad()) return fail("reading stopped part-way");
  return std::move(text).str();
}

}  // namespace engine
