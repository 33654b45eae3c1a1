#include "app/platform/png_file.h"

#include <stb_image_write.h>

#include "engine/core/log.h"

namespace app {

bool WritePngBottomUp(const std::string& path, int width, int height,
                      const std::vector<unsigned char>& rgba) {
  const size_t stride = static_cast<size_t>(width) * 4;
  if (width <= 0 || height <= 0 || rgba.size() != stride * static_cast<size_t>(height)) {
    engine::Log::Error("PngFile", "pixel data does not match the image size");
    return false;
  }
  // A negative stride from the last row hands the writer the rows top first.
  const unsigned char* last = rgba.data() + stride * static_cast<size_t>(height - 1);
  if (stbi_write_png(path.c_str(), width, height, 4, last, -static_cast<int>(stride)) == 0) {
    engine::Log::Error("PngFile", "cannot write \"" + path + "\"");
    return false;
  }
  return true;
}

}  // namespace app
