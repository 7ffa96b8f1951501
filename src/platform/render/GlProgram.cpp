/*
 * Builds a linked GL program from a vertex and a fragment source, reusing a driver binary from
 * disk when one is accepted. Build makes the key and file path that LoadKept and Keep share, tries
 * LoadKept first, and otherwise compiles, links and hands the result to Keep. Trouble with the
 * kept file is only logged; it never makes Build fail. The GL calls need a current context on the
 * calling thread.
 */
#include "platform/render/GlProgram.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/core/FileRead.h"
#include "platform/core/FileWrite.h"
#include "platform/core/Log.h"
#include "platform/render/ProgramBinaryFile.h"

namespace curb {
namespace {

// Returns a shader the caller must delete, or 0 with the driver's log in `error`, which must not
// be null.
GLuint Compile(GLenum type, const char* source, std::string* error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so a driver that reports no log still yields a terminated, empty
    // string.
    std::vector<char> log(size_t(std::max(length, 1)));
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// A kept program is a few hundred kilobytes; anything far larger is not one of ours.
constexpr size_t kMaxKeptBytes = 32u << 20;

std::string GlString(GLenum what) {
  const GLubyte* s = glGetString(what);
  return s ? reinterpret_cast<const char*>(s) : "?";
}

// The driver that made a binary: the only one that can take it back.
std::string DriverName() { return GlString(GL_VENDOR) + " / " + GlString(GL_RENDERER) + " / " + GlString(GL_VERSION); }

bool DriverHandsOutBinaries() {
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

}  // namespace

bool GlProgram::LoadKept(const std::filesystem::path& file, const ProgramBinaryKey& key, const char* name) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as present and its failed
  // read is logged, while a missing file returns quietly.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return false;  // the first run
  std::string why;
  const auto bytes = ReadFileBounded(file, kMaxKeptBytes, why, false);
  std::optional<ProgramBinary> binary;
  if (bytes) binary = DecodeProgramBinary(*bytes, key, &why);
  if (binary) {
    id_ = glCreateProgram();
    glProgramBinary(id_, GLenum(binary->format), binary->bytes.data(), GLsizei(binary->bytes.size()));
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    // A driver may refuse a binary that matches the key; glProgramBinary reports that through the
    // link status, just as a failed link does.
    if (ok) return true;
    glDeleteProgram(id_);
    id_ = 0;
    why = "the driver does not take it";
  }
  Log::Info("Render: the kept program " + file.string() + " is not used (" + why + "); compiling " + name);
  return false;
}

void GlProgram::Keep(const std::filesystem::path& file, const ProgramBinaryKey& key, const char* name) const {
  GLint length = 0;
  glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &length);
  ProgramBinary binary;
  binary.bytes.resize(size_t(std::max(length, 0)));
  GLsizei written = 0;
  GLenum format = 0;
  if (length > 0) glGetProgramBinary(id_, length, &written, &format, binary.bytes.data());
  // `written` also stays 0 when the reported length was 0 and the fetch was skipped, so this one
  // test covers both cases.
  if (written <= 0) return;  // this driver keeps none for this program
  binary.bytes.resize(size_t(written));
  binary.format = uint32_t(format);
  // Written aside and renamed into place: a later start never reads half a file, and a link planted
  // in the file's place is replaced, never written through.
  std::error_code ec;
  const std::filesystem::path folder = file.parent_path();
  std::string why;
  if (std::filesystem::is_symlink(folder, ec)) {
    why = "its folder is a link";
  } else if (std::filesystem::create_directories(folder, ec); ec) {
    // create_directories returns false for a folder that already exists too, so `ec` decides, not
    // the result.
    why = ec.message();
  } else {
    const std::filesystem::path part = file.string() + ".part";
    // Clears a leftover from an interrupted run. Its error is ignored, since rename sets `ec`
    // afresh.
    std::filesystem::remove(part, ec);
    if (WriteWholeFile(part, EncodeProgramBinary(key, binary), &why)) {
      std::filesystem::rename(part, file, ec);
      if (!ec) return;
      // Taken before the cleanup below, which overwrites `ec`.
      why = ec.message();
      std::filesystem::remove(part, ec);
    }
  }
  Log::Warning("Render: the linked program " + std::string(name) + " is not kept in " + folder.string() + " (" + why + ")");
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error,
                      const ProgramBinaryStore* store) {
  // Build may be called again: the old program goes first, so a failed rebuild leaves none linked.
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  fromKeptBinary_ = false;
  const bool keep = store && !store->folder.empty() && DriverHandsOutBinaries();
  ProgramBinaryKey key;
  std::filesystem::path file;
  if (keep) {
    key = {store->gameVersion, DriverName(), ProgramSourceHash(name, vertexSource, fragmentSource)};
    // The name "sky" gives sky.bin, which Keep first writes as sky.bin.part.
    file = store->folder / (std::string(name) + ".bin");
    if (LoadKept(file, key, name)) {
      fromKeptBinary_ = true;
      return true;
    }
  }
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) {
    *error = std::string(name) + " " + *error;
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    *error = std::string(name) + " " + *error;
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  // Must precede glLinkProgram, as the hint takes effect at the next link.
  if (keep) glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(id_);
  // Still attached, so GL only marks the shaders here and frees them with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    *error = std::string(name) + " program: " + log;
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  if (keep) Keep(file, key, name);
  return true;
}

}  // namespace curb
