// Stitches screenshots into one contact sheet: each image scaled down to a tile, in rows.
//   curb_contact_sheet OUT.png COLUMNS IMAGE...
// tools/contact_sheet.sh takes a screenshot of every level from its start camera and calls this.
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: curb_contact_sheet OUT.png COLUMNS IMAGE...\n");
    return 2;
  }
  const int columns = std::stoi(argv[2]);
  constexpr int kTileW = 320, kTileH = 180, kGap = 4;
  const int count = argc - 3;
  const int rows = (count + columns - 1) / columns;
  const int width = columns * (kTileW + kGap) + kGap, height = rows * (kTileH + kGap) + kGap;
  std::vector<unsigned char> sheet(static_cast<size_t>(width) * height * 3, 20);
  for (int i = 0; i < count; ++i) {
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(argv[3 + i], &w, &h, &n, 3);
    if (!img) {
      std::fprintf(stderr, "curb_contact_sheet: cannot read %s; its tile stays empty\n", argv[3 + i]);
      continue;
    }
    const int ox = kGap + (i % columns) * (kTileW + kGap), oy = kGap + (i / columns) * (kTileH + kGap);
    // Box filter: each tile pixel averages the source pixels it covers.
    for (int y = 0; y < kTileH; ++y) {
      for (int x = 0; x < kTileW; ++x) {
        const int x0 = x * w / kTileW, x1 = std::max(x0 + 1, (x + 1) * w / kTileW);
        const int y0 = y * h / kTileH, y1 = std::max(y0 + 1, (y + 1) * h / kTileH);
        for (int c = 0; c < 3; ++c) {
          long sum = 0, cnt = 0;
          for (int sy = y0; sy < y1; ++sy)
            for (int sx = x0; sx < x1; ++sx, ++cnt) sum += img[(static_cast<size_t>(sy) * w + sx) * 3 + c];
          sheet[(static_cast<size_t>(oy + y) * width + ox + x) * 3 + c] = static_cast<unsigned char>(sum / cnt);
        }
      }
    }
    stbi_image_free(img);
  }
  if (!stbi_write_png(argv[1], width, height, 3, sheet.data(), width * 3)) {
    std::fprintf(stderr, "curb_contact_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
