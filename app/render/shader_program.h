#pragma once

#include <string>
#include <string_view>

namespace app {

/// A linked GL program from vertex and fragment source. Needs a current context for its whole
/// life; a failed compile or link logs the driver's message and leaves the program invalid
/// (drawing with it then does nothing).
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(std::string_view name, std::string_view vertexSource,
                std::string_view fragmentSource);
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  bool valid() const { return program_ != 0; }
  unsigned id() const { return program_; }
  /// -1 for a uniform the program does not use.
  int Uniform(const char* name) const;

 private:
  std::string name_;
  unsigned program_ = 0;
};

}  // namespace app
