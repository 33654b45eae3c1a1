/*
 * Gives tests a folder of their own on disk, and helpers that build sibling file names and read or
 * write whole files as raw bytes.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace engine::test {

/// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string. If it fails, path_
    // stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// `path` with `suffix` added to its file name ("prefs.db" + "-wal").
inline std::filesystem::path WithSuffix(const std::filesystem::path& path,
                                        std::string_view suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
  // A file that can't be opened gives an empty string, just as an empty file does.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace engine::test
