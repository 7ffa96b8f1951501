/*
 * Owns one GL program id from a successful Build until destruction, so a context must be current
 * at both ends. The Set overloads write to whichever program is in use, so Use comes first.
 */
#pragma once
// A linked GLSL program (internal to the GL renderer).

#include <string>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace curb {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  // A copy would delete the same id twice.
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with the driver's message in `error`.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error);
  void Use() const { glUseProgram(id_); }

  // An unknown or optimised-out name gives location -1, which GL silently ignores.
  void Set(const char* name, int v) const { glUniform1i(glGetUniformLocation(id_, name), v); }
  void Set(const char* name, float v) const { glUniform1f(glGetUniformLocation(id_, name), v); }
  void Set(const char* name, const glm::vec2& v) const { glUniform2f(glGetUniformLocation(id_, name), v.x, v.y); }
  void Set(const char* name, const glm::vec3& v) const { glUniform3f(glGetUniformLocation(id_, name), v.x, v.y, v.z); }
  void Set(const char* name, const glm::mat4& m) const {
    // glm is column-major like GL, so no transpose.
    glUniformMatrix4fv(glGetUniformLocation(id_, name), 1, GL_FALSE, &m[0][0]);
  }

 private:
  GLuint id_ = 0;
};

}  // namespace curb
