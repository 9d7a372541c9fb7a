// Lays text out in lines for an edit field and maps between caret positions
// and points. Caret positions are byte offsets into the text; the valid ones
// are the starts of visible code points and the end of the text (styling tags
// are never visible, so the caret steps over them).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tb_text_style.h"

namespace tb {

class TBFontFace;

struct TBTextLayoutSettings {
  bool styling = false;
  bool multiline = false;  // line breaks start new lines; else they are invisible
  bool wrap = false;       // multi-line only: break lines longer than wrap_width
  int wrap_width = 0;      // pixels; 0 or less: no wrapping
  bool operator==(const TBTextLayoutSettings&) const = default;
};

// One visible code point.
struct TBTextGlyph {
  size_t begin = 0;     // byte offset in the text
  uint32_t length = 0;  // bytes
  uint32_t code_point = 0;
  int x = 0;  // from the start of its line
  int width = 0;
  int span = 0;       // index into the spans (its colour)
  bool drawn = true;  // false for line breaks, tabs and other control characters
};

struct TBTextLine {
  size_t first_glyph = 0;
  size_t end_glyph = 0;  // one past the last glyph
  int y = 0;
  int width = 0;
  bool ends_with_newline = false;
};

class TBTextLayout {
 public:
  // A null font measures everything 0 wide and 0 high.
  void Build(std::string_view text, const TBTextLayoutSettings& settings, TBFontFace* font);

  const std::vector<TBTextLine>& Lines() const { return lines_; }
  const std::vector<TBTextGlyph>& Glyphs() const { return glyphs_; }
  const std::vector<TBTextSpan>& Spans() const { return spans_; }
  int LineHeight() const { return line_height_; }
  int ContentWidth() const { return content_width_; }
  int ContentHeight() const { return int(lines_.size()) * line_height_; }

  // The nearest valid caret position at or after `pos`.
  size_t Normalize(size_t pos) const { return PositionOfGlyph(GlyphIndexAt(pos)); }
  size_t NextPosition(size_t pos) const;
  size_t PrevPosition(size_t pos) const;
  // Ctrl+arrows: to the start of the next word / of this or the previous word.
  size_t NextWordPosition(size_t pos) const;
  size_t PrevWordPosition(size_t pos) const;
  // The run of word characters (or blanks, or punctuation) holding the glyph at `pos`.
  void WordAround(size_t pos, size_t& begin, size_t& end) const;

  // Line holding the caret at `pos`, and the caret's x in that line.
  int LineOf(size_t pos) const;
  int CaretX(size_t pos) const;
  size_t LineStart(int line) const;
  // Last caret position on the line (before its line break, if any).
  size_t LineEnd(int line) const;
  // The caret position on `line` nearest to x (line coordinates).
  size_t PositionAt(int line, int x) const;
  // The line at y (content coordinates), clamped to the existing lines.
  int LineAtY(int y) const;
  // The glyph under x on `line` (the last one past the end); as a position.
  size_t GlyphPositionAt(int line, int x) const;

 private:
  size_t GlyphIndexAt(size_t pos) const;
  size_t PositionOfGlyph(size_t glyph) const;
  int CharClass(size_t glyph) const;
  void BreakLines(const TBTextLayoutSettings& settings);

  std::vector<TBTextSpan> spans_;
  std::vector<TBTextGlyph> glyphs_;
  std::vector<TBTextLine> lines_;
  size_t text_length_ = 0;
  int line_height_ = 0;
  int content_width_ = 0;
};

}  // namespace tb
