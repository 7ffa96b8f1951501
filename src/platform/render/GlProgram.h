#pragma once
// A linked GLSL program (internal to the GL renderer).

#include <filesystem>
#include <string>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace curb {

struct ProgramBinaryKey;

/// Where linked programs are kept between runs (a folder of the data folder) and the game version
/// they must have been made by.
struct ProgramBinaryStore {
  std::filesystem::path folder;
  std::string gameVersion;
};

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  // A copy would delete the same id twice.
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with the driver's message in `error`. With a `store` (and a driver
  /// that hands out binaries) the program is taken from the binary kept there when that was made by
  /// this driver, game version and sources (a refused one costs one log line), and otherwise kept
  /// there once linked. `name` names the file, so each program needs its own.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error,
             const ProgramBinaryStore* store = nullptr);
  /// The last Build took the kept binary instead of compiling.
  bool fromKeptBinary() const { return fromKeptBinary_; }
  void Use() const { glUseProgram(id_); }
  bool linked() const { return id_ != 0; }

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
  bool LoadKept(const std::filesystem::path& file, const ProgramBinaryKey& key, const char* name);
  void Keep(const std::filesystem::path& file, const ProgramBinaryKey& key, const char* name) const;

  GLuint id_ = 0;
  bool fromKeptBinary_ = false;
};

}  // namespace curb
