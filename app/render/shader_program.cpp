/*
 * Compiles two shader stages, links them and owns the resulting GL program. The program id is
 * stored only after a successful link, so 0 stands for every failure and for an object that was
 * moved from, and the destructor and uniform lookup both test for it.
 */
#include "app/render/shader_program.h"

#include <string>
#include <utility>

#include "app/render/gl.h"
#include "engine/core/log.h"

namespace app {
namespace {

GLuint Compile(std::string_view name, GLenum kind, std::string_view source) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.data();
  // The length is passed explicitly because a string view need not end in a null character.
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  engine::Log::Error("ShaderProgram", std::string(name) +
                                          (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                          " shader does not compile: " + log);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource)
    : name_(name) {
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  // Both stages are compiled before this test, so one attempt logs the errors of both. A stage
  // that did compile is released here.
  if (vs == 0 || fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    if (fs != 0) glDeleteShader(fs);
    return;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL only marks an attached shader for deletion and frees it along with the program, so this is
  // right whether or not the link succeeded.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    engine::Log::Error("ShaderProgram", name_ + " does not link: " + log);
    glDeleteProgram(program);
    return;
  }
  program_ = program;
}

ShaderProgram::~ShaderProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

// Leaving 0 behind keeps the other object's destructor from deleting the program now owned here.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : name_(std::move(other.name_)), program_(std::exchange(other.program_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this != &other) {
    // The program held so far must go before its id is overwritten; the self-assignment test above
    // keeps it from deleting the one being moved.
    if (program_ != 0) glDeleteProgram(program_);
    name_ = std::move(other.name_);
    program_ = std::exchange(other.program_, 0);
  }
  return *this;
}

int ShaderProgram::Uniform(const char* name) const {
  // GL ignores uniform writes to location -1, so callers can set uniforms without testing for it.
  return program_ == 0 ? -1 : glGetUniformLocation(program_, name);
}

}  // namespace app
