// FreeType 2 fonts: faces whose glyphs are grey coverage in a white RGBA
// atlas, drawn tinted through g_renderer. Font files are read through TBFile
// (relative to TBSystem::GetRoot()).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tb_font.h"
#include "tb_glyph_atlas.h"
#include "tb_glyph_rasterizer.h"

namespace tb {

class TBFontFaceFreeType : public TBFontFace {
 public:
  // Null when the data is no font FreeType reads or the size is below 1.
  static std::unique_ptr<TBFontFaceFreeType> Create(std::shared_ptr<TBFreeTypeLibrary> library,
                                                    std::shared_ptr<const std::string> file_data, int size);
  ~TBFontFaceFreeType() override;

  // Renders missing glyphs of the text into the atlas and uploads what changed.
  bool RenderGlyphs(const char* utf8, int len = -1) override;
  int GetHeight() const override { return ascent_ + descent_; }
  int GetAscent() const override { return ascent_; }
  int GetDescent() const override { return descent_; }
  // Sum of the glyphs' whole-pixel advances.
  int GetStringWidth(const char* utf8, int len = -1) override;
  // (x, y) is the top-left of the line; the baseline lies GetAscent() below.
  void DrawString(int x, int y, const TBColor& color, const char* utf8, int len = -1) override;

  // Whole-pixel advance of one code point.
  int GetAdvance(uint32_t code_point);
  const TBGlyphAtlas& GetAtlas() const { return atlas_; }

 private:
  struct Glyph {
    int advance = 0;
    int left = 0, top = 0;  // image offset from the pen on the baseline
    int page = -1;          // -1: nothing to draw (blank or unrenderable)
    TBRect rect;
  };
  explicit TBFontFaceFreeType(std::unique_ptr<TBGlyphRasterizer> rasterizer);
  const Glyph& GetGlyph(uint32_t code_point);
  // Renders the glyphs of the text not rendered yet.
  void RenderAll(std::string_view text);

  std::unique_ptr<TBGlyphRasterizer> rasterizer_;
  int ascent_ = 0, descent_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  TBGlyphAtlas atlas_;
};

// Makes FreeType faces for registered font files; keeps each file's bytes.
class TBFontRendererFreeType : public TBFontRenderer {
 public:
  TBFontRendererFreeType();
  ~TBFontRendererFreeType() override;
  std::unique_ptr<TBFontFace> Create(const char* filename, const TBFontDescription& desc) override;

 private:
  std::shared_ptr<TBFreeTypeLibrary> library_;
  std::map<std::string, std::shared_ptr<const std::string>> files_;
};

// Adds a FreeType font renderer to g_font_manager (nothing before core init).
void register_freetype_font_renderer();

}  // namespace tb

// The program calls it unqualified; one entity, so `using namespace tb` stays unambiguous.
using tb::register_freetype_font_renderer;
