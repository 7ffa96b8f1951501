/*
 * Turns a program binary into a file image and back, refusing one that does not match the wanted
 * key. The encoder writes a magic line, five text lines (game, driver, source, format, size) and
 * then the raw bytes; the decoder reads them in that same order. ProgramSourceHash condenses a
 * program's name and shader texts into a number that can serve as the key's source hash.
 */
#include "platform/render/ProgramBinaryFile.h"

#include <charconv>
#include <cstdio>

namespace curb {
namespace {

constexpr std::string_view kMagic = "curbline program binary 1\n";

// Header values are single lines: a newline in a driver string would end its line early.
std::string OneLine(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

// The value of the line "<field> <value>\n" at `at`, which moves past it.
std::optional<std::string_view> Field(std::string_view file, size_t& at, std::string_view field) {
  // A mismatch leaves `at` where it was. After a match it is at most file.size(), so this substr
  // cannot throw.
  if (file.substr(at, field.size() + 1) != std::string(field) + " ") return std::nullopt;
  const size_t start = at + field.size() + 1;
  const size_t end = file.find('\n', start);
  if (end == std::string_view::npos) return std::nullopt;
  at = end + 1;
  return file.substr(start, end - start);
}

template <typename T>
bool Number(std::string_view text, T& value, int base = 10) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be digits of the base: "12x" parses as 12 but stops early and is refused.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

uint64_t ProgramSourceHash(std::string_view name, std::string_view vertex, std::string_view fragment) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](std::string_view s) {
    for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
    h = (h ^ 0xff) * 0x100000001b3ull;  // a separator, so moving text between stages changes the hash
  };
  mix(name);
  mix(vertex);
  mix(fragment);
  return h;
}

std::string EncodeProgramBinary(const ProgramBinaryKey& key, const ProgramBinary& binary) {
  std::string out(kMagic);
  out += "game " + OneLine(key.gameVersion) + "\n";
  out += "driver " + OneLine(key.driver) + "\n";
  out += "source " + Hex(key.sourceHash) + "\n";
  out += "format " + std::to_string(binary.format) + "\n";
  out += "size " + std::to_string(binary.bytes.size()) + "\n";
  // The bytes go last and unescaped, since they may contain newlines; the size line tells where
  // they should end.
  out += binary.bytes;
  return out;
}

std::optional<ProgramBinary> DecodeProgramBinary(std::string_view file, const ProgramBinaryKey& want, std::string* why) {
  auto refuse = [&](std::string reason) -> std::optional<ProgramBinary> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (file.substr(0, kMagic.size()) != kMagic) return refuse("not a program binary");
  size_t at = kMagic.size();
  const auto game = Field(file, at, "game");
  const auto driver = Field(file, at, "driver");
  const auto source = Field(file, at, "source");
  const auto format = Field(file, at, "format");
  const auto size = Field(file, at, "size");
  if (!game || !driver || !source || !format || !size) return refuse("not a program binary");
  if (*game != OneLine(want.gameVersion)) return refuse("made by game version " + std::string(*game));
  // Compared in OneLine form because that is what was written: a driver "A\nB" is stored as "A B"
  // and still matches.
  if (*driver != OneLine(want.driver)) return refuse("made for another driver (" + std::string(*driver) + ")");
  uint64_t hash = 0;
  if (!Number(*source, hash, 16) || hash != want.sourceHash) return refuse("its shaders have changed");
  ProgramBinary b;
  size_t bytes = 0;
  if (!Number(*format, b.format) || !Number(*size, bytes)) return refuse("not a program binary");
  // The size must fit exactly: with 100 declared, 60 bytes left is "cut short", while 120 is "not
  // a program binary".
  if (file.size() - at != bytes) return refuse(file.size() - at < bytes ? "cut short" : "not a program binary");
  if (bytes == 0) return refuse("cut short");
  b.bytes.assign(file.substr(at));
  return b;
}

}  // namespace curb
