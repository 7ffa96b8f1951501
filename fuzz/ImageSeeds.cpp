// Writes JPEG seeds for the picture fuzzer's corpus (the assets hold only PNGs): baseline pictures of
// a few sizes and channel counts, with the system's encoder.
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ImageSeeds FOLDER\n");
    return 2;
  }
  struct Seed {
    int w, h, channels, quality;
  };
  int n = 0;
  for (Seed s : {Seed{16, 16, 3, 90}, Seed{33, 7, 1, 50}, Seed{64, 40, 4, 100}, Seed{9, 65, 3, 10}}) {
    std::vector<unsigned char> px(size_t(s.w) * size_t(s.h) * size_t(s.channels));
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>((i * 37) ^ (i >> 3));
    const std::string file = std::string(argv[1]) + "/seed-" + std::to_string(n++) + ".jpg";
    if (!stbi_write_jpg(file.c_str(), s.w, s.h, s.channels, px.data(), s.quality)) return 1;
  }
  return 0;
}
