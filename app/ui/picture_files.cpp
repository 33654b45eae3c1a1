/*
 * Loads image files into GL textures on first request and keeps the handles in one map keyed by
 * path. Texture looks a path up and calls Load on a miss; Clear deletes the handles and empties
 * the map. GL calls run on both paths, so each needs the context current.
 */
#include "app/ui/picture_files.h"

#include <stb_image.h>

#include <map>

#include "app/render/gl.h"
#include "engine/core/log.h"

namespace app {
namespace {

std::map<std::string, GLuint, std::less<>>& Cache() {
  static std::map<std::string, GLuint, std::less<>> cache;
  return cache;
}

GLuint Load(const std::string& path) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The header is read first, so an oversized picture is refused before its pixels are decoded.
  if (!stbi_info(path.c_str(), &width, &height, &channels) || width <= 0 || height <= 0 ||
      width > PictureFiles::kMaxSide || height > PictureFiles::kMaxSide) {
    engine::Log::Warning("PictureFiles", "no picture to show in " + path);
    return 0;
  }
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    engine::Log::Warning("PictureFiles", "cannot decode " + path);
    return 0;
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The default minifying filter expects mipmaps, and this texture has none.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  stbi_image_free(pixels);
  return texture;
}

}  // namespace

uint32_t PictureFiles::Texture(const std::string& path) {
  auto& cache = Cache();
  auto it = cache.find(path);
  // A failed load is stored as 0 too, so it isn't retried until Clear.
  if (it == cache.end()) it = cache.emplace(path, Load(path)).first;
  return it->second;
}

void PictureFiles::Clear() {
  for (auto& [path, texture] : Cache()) {
    if (texture != 0) glDeleteTextures(1, &texture);
  }
  Cache().clear();
}

}  // namespace app
