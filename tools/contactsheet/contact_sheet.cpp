// Stitches screenshots into one contact sheet: each image scaled down to a tile, in rows, with its
// caption (the level's name) under it when captions are given.
//   curb_contact_sheet OUT.png COLUMNS IMAGE...
//   curb_contact_sheet OUT.png COLUMNS --captions IMAGE CAPTION [IMAGE CAPTION]...
// tools/contact_sheet.sh takes a screenshot of every level from its start camera and calls this.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kCaptionH = 26, kCaptionPx = 17;

// Writes text in white onto the sheet from (x, y), its top left, clipped to `right`.
struct Captions {
  std::vector<unsigned char> ttf;
  // Holds pointers into ttf's buffer rather than a copy of the font, so ttf must stay alive and
  // unchanged for as long as font is used.
  stbtt_fontinfo font{};
  bool ok = false;

  explicit Captions(bool load) {
    if (!load) return;
    std::ifstream in(kFont, std::ios::binary);
    ttf.assign(std::istreambuf_iterator<char>(in), {});
    // A font file that cannot be opened leaves ttf empty, and the emptiness test comes first so
    // that stb never parses a buffer without data.
    ok = !ttf.empty() && stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0));
    if (!ok) std::fprintf(stderr, "curb_contact_sheet: cannot read the font %s; the tiles go uncaptioned\n", kFont);
  }

  void Write(std::vector<unsigned char>& sheet, int width, int x, int y, int right, const std::string& text) const {
    if (!ok) return;
    const float scale = stbtt_ScaleForPixelHeight(&font, kCaptionPx);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    // The ascent comes in font units, so it is scaled to pixels; y is the top of the text, and
    // each glyph's y0 is then an offset from this baseline, negative above it.
    const int baseline = y + static_cast<int>(ascent * scale);
    float pen = static_cast<float>(x);
    for (unsigned char ch : text) {  // the names are plain ASCII
      int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetCodepointHMetrics(&font, ch, &advance, &bearing);
      stbtt_GetCodepointBitmapBox(&font, ch, scale, scale, &x0, &y0, &x1, &y1);
      const int gw = x1 - x0, gh = y1 - y0, gx = static_cast<int>(pen) + x0, gy = baseline + y0;
      // Clipping drops whole glyphs and ends the text there. Only the right edge is tested, so the
      // caller must leave room on the other sides.
      if (gx + gw > right) break;
      // A space has an empty box: nothing is drawn, but the pen still moves on.
      if (gw > 0 && gh > 0) {
        std::vector<unsigned char> glyph(static_cast<size_t>(gw) * gh);
        stbtt_MakeCodepointBitmap(&font, glyph.data(), gw, gh, gw, scale, scale, ch);
        for (int j = 0; j < gh; ++j)
          for (int i = 0; i < gw; ++i) {
            unsigned char* px = &sheet[(static_cast<size_t>(gy + j) * width + gx + i) * 3];
            const int a = glyph[static_cast<size_t>(j) * gw + i];
            // Blends towards white by the glyph's coverage: background 20 at coverage 128 gives
            // (20 * 127 + 255 * 128) / 255 = 137.
            for (int c = 0; c < 3; ++c) px[c] = static_cast<unsigned char>((px[c] * (255 - a) + 255 * a) / 255);
          }
      }
      // The pen stays fractional and is cut to a whole pixel only when a glyph is placed, so
      // rounding errors don't add up along the text.
      pen += advance * scale;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: curb_contact_sheet OUT.png COLUMNS [--captions] IMAGE [CAPTION]...\n");
    return 2;
  }
  // atoi gives 0 for text that is no number; at least one column keeps the divisions by columns
  // below valid.
  const int columns = std::max(1, std::atoi(argv[2]));
  const bool captioned = std::strcmp(argv[3], "--captions") == 0;
  std::vector<std::string> images, captions;
  for (int i = captioned ? 4 : 3; i < argc; i += captioned ? 2 : 1) {
    images.push_back(argv[i]);
    captions.push_back(captioned && i + 1 < argc ? argv[i + 1] : "");
  }
  const Captions writer(captioned);
  constexpr int kTileW = 320, kTileH = 180, kGap = 4;
  // The strip depends on the option, not on the font having loaded, so the layout is the same when
  // captions cannot be drawn.
  const int cellH = kTileH + (captioned ? kCaptionH : 0);
  const int count = static_cast<int>(images.size());
  // Rounds up, so a part-filled last row counts: 10 images in 4 columns take 3 rows.
  const int rows = (count + columns - 1) / columns;
  const int width = columns * (kTileW + kGap) + kGap, height = rows * (cellH + kGap) + kGap;
  std::vector<unsigned char> sheet(static_cast<size_t>(width) * height * 3, 20);
  for (int i = 0; i < count; ++i) {
    const int ox = kGap + (i % columns) * (kTileW + kGap), oy = kGap + (i / columns) * (cellH + kGap);
    // Drawn before the image is loaded, so a tile left empty still shows its caption.
    if (captioned) writer.Write(sheet, width, ox + 6, oy + kTileH + 4, ox + kTileW, captions[i]);
    int w = 0, h = 0, n = 0;
    // Asks for 3 channels whatever the file holds, which the * 3 indexing below relies on.
    unsigned char* img = stbi_load(images[i].c_str(), &w, &h, &n, 3);
    if (!img) {
      std::fprintf(stderr, "curb_contact_sheet: cannot read %s; its tile stays empty\n", images[i].c_str());
      continue;
    }
    // Box filter: each tile pixel averages the source pixels it covers.
    for (int y = 0; y < kTileH; ++y) {
      for (int x = 0; x < kTileW; ++x) {
        // A 1920 pixel wide source gives 6 columns per tile pixel. The max keeps at least one when
        // the source is smaller than the tile, so cnt is never 0.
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
