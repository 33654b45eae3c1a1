#pragma once

#include <optional>
#include <string>

namespace engine {

/// The bytes of the file at `path`, exactly as stored. On failure, nullopt and an `error` that
/// names the file and why: missing, a folder, not permitted, or failing part-way.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& error);

}  // namespace engine
