#pragma once
// One font file at one size, rasterised with FreeType on demand into a glyph atlas
// that every label of the font samples: glyphs are packed on shelves, bottom row
// first, the first time a label asks for them, and never move. Fonts are cached by
// path and size for the whole run.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

class ABitmap;
struct FT_LibraryRec_;
struct FT_FaceRec_;

template <class T>
struct rect_base {
  T x{}, y{}, w{}, h{};
};

class AFont {
 public:
  // The atlas's width and height in texels when a font is made.
  static constexpr float WID = 256.0f;
  // A full atlas doubles up to this width; beyond it new characters are refused.
  static constexpr unsigned kLargestAtlas = 4096;

  struct CharInfo {
    glm::vec2 size{0.0f};     // glyph width and height in atlas pixels (four per point)
    glm::vec2 bearing{0.0f};  // x bearing; height of the glyph's bottom above the baseline
    float advance = 0.0f;     // pen advance in atlas pixels
    rect_base<float> rect;    // atlas rectangle in texture units of the atlas as it is now
  };

  // The cached font for path at size (created on first request); the cache owns it.
  static AFont* getFont(std::string const& path, unsigned size);
  // Forgets every cached font, so that the next requests start afresh; needs the
  // GL context current when any was made.
  static void clearCache();

  // Needs the GL context current (the atlas texture is created here).
  AFont(std::string const& path, int size);
  AFont(const AFont&) = delete;
  AFont& operator=(const AFont&) = delete;
  ~AFont();

  // Metrics and atlas place of a code point, rasterised and packed on first request.
  // A character the font cannot give has a zero advance.
  CharInfo getCharInfo(unsigned code);
  // Uploads the whole atlas when glyphs were added since the last upload.
  void refresh();
  std::shared_ptr<ABitmap> getBitmap() const { return _texture; }

  bool hasFace() const { return _face != nullptr; }
  bool dirty() const { return _dirty; }
  size_t glyphCount() const { return _glyphs.size(); }
  // Atlas width and height in texels: grows when the atlas is full.
  unsigned atlasSize() const { return _atlasSize; }
  // RGBA texel (column x, atlas row y); for inspection.
  const uint8_t* texel(unsigned x, unsigned y) const { return &_texels[(size_t(y) * _atlasSize + x) * 4]; }

 private:
  struct LibraryDeleter {
    void operator()(FT_LibraryRec_* library) const;
  };
  struct FaceDeleter {
    void operator()(FT_FaceRec_* face) const;
  };

  // Finds room for a bitmap on the shelves, growing the atlas when it is full.
  bool makeRoom(unsigned width, unsigned rows);
  bool grow();

  std::shared_ptr<ABitmap> _texture;
  std::vector<uint8_t> _texels;
  unsigned _atlasSize = static_cast<unsigned>(WID);
  bool _dirty = false;
  uint32_t _shelfRow = 0;
  uint32_t _usedRows = 0;
  uint32_t _cursorX = 0;
  std::map<uint32_t, CharInfo> _glyphs;
  // The library outlives the face: members go in reverse order.
  std::unique_ptr<FT_LibraryRec_, LibraryDeleter> _library;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> _face;
};
