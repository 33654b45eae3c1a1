#pragma once

#include <string>
#include <vector>

namespace app {

/// Writes RGBA8 pixels as a PNG. `rows` come bottom row first (as glReadPixels gives them);
/// the file is top row first. False, with a log line, when the file cannot be written.
bool WritePngBottomUp(const std::string& path, int width, int height,
                      const std::vector<unsigned char>& rgba);

}  // namespace app
