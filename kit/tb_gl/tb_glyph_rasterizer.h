// FreeType 2 glyph rasterising, shared by the toolkit fonts and any other text
// drawn from font files: one face at one pixel size renders a code point into
// an 8-bit coverage image with its metrics. What is done with the image (which
// atlas, which texture) is the caller's.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tb {

// One FreeType library; faces keep it alive as long as they live.
class TBFreeTypeLibrary;
std::shared_ptr<TBFreeTypeLibrary> MakeFreeTypeLibrary();

enum class TBGlyphHinting {
  Normal,  // FreeType's default hinting, snapped on both axes
  Light,   // vertical hinting only: shapes stay closer to the design
};

struct TBGlyphImage {
  // False when the face has no glyph for the code point: the image and
  // metrics are those of the face's stand-in glyph.
  bool in_font = false;
  // An 8-bit grey image (FreeType may give others, such as a bitmap font's
  // one-bit images, which are left out).
  bool grey = false;
  // With `grey`, rows of coverage `pitch` bytes apart; null for an empty image
  // (a space). Valid until the next Render.
  const uint8_t* coverage = nullptr;
  int width = 0, rows = 0, pitch = 0;
  int left = 0, top = 0;  // image offset from the pen on the baseline, y up
  long advance = 0;       // hinted pen advance, 1/64 pixel
  // The outline's metrics, 1/64 pixel.
  long metrics_width = 0, metrics_height = 0;
  long bearing_x = 0, bearing_y = 0;  // left edge and top above the pen on the baseline
  long metrics_advance = 0;
};

class TBGlyphRasterizer {
 public:
  // A face from the font file's bytes, which it keeps; null when FreeType
  // cannot read them or cannot set the size. `error` receives FreeType's code.
  static std::unique_ptr<TBGlyphRasterizer> FromMemory(std::shared_ptr<TBFreeTypeLibrary> library,
                                                       std::shared_ptr<const std::string> file_data, int pixel_size,
                                                       TBGlyphHinting hinting, int* error = nullptr);
  // The same for the bytes of the file at `path`.
  static std::unique_ptr<TBGlyphRasterizer> FromFile(std::shared_ptr<TBFreeTypeLibrary> library,
                                                     const std::string& path, int pixel_size, TBGlyphHinting hinting,
                                                     int* error = nullptr);
  ~TBGlyphRasterizer();
  TBGlyphRasterizer(const TBGlyphRasterizer&) = delete;
  TBGlyphRasterizer& operator=(const TBGlyphRasterizer&) = delete;

  // Nullopt when FreeType cannot load or render the glyph.
  std::optional<TBGlyphImage> Render(uint32_t code_point);

  // Whole pixels above and below the baseline, rounded up.
  int GetAscent() const;
  int GetDescent() const;
  int GetPixelsPerEm() const;
  // The face's glyph count, design units per em and count of fixed bitmap sizes.
  long GetGlyphCount() const;
  int GetUnitsPerEm() const;
  int GetFixedSizeCount() const;

 private:
  struct Face;
  explicit TBGlyphRasterizer(std::unique_ptr<Face> face);
  std::unique_ptr<Face> face_;
};

}  // namespace tb
