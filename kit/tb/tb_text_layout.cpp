#include "tb_text_layout.h"

#include <algorithm>

#include "tb_font.h"
#include "tb_utf8.h"

namespace tb {

namespace {

constexpr int kTabWidthInBlanks = 4;

bool IsBlank(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r'; }

}  // namespace

void TBTextLayout::Build(std::string_view text, const TBTextLayoutSettings& settings, TBFontFace* font) {
  spans_ = ParseStyledText(text, settings.styling);
  glyphs_.clear();
  lines_.clear();
  text_length_ = text.size();
  line_height_ = font ? font->GetHeight() : 0;
  const int blank_width = font ? font->GetStringWidth(" ", 1) : 0;

  for (size_t s = 0; s < spans_.size(); ++s) {
    for (size_t pos = spans_[s].begin; pos < spans_[s].end; pos = utf8::Next(text, pos)) {
      TBTextGlyph glyph;
      glyph.begin = pos;
      glyph.length = uint32_t(std::min(utf8::SequenceLength(text, pos), spans_[s].end - pos));
      glyph.code_point = utf8::Decode(text, pos);
      glyph.span = int(s);
      if (glyph.code_point == '\t') {
        glyph.width = blank_width * kTabWidthInBlanks;
        glyph.drawn = false;
      } else if (glyph.code_point < 0x20 || glyph.code_point == 0x7F) {
        glyph.drawn = false;
      } else if (font) {
        glyph.width = font->GetStringWidth(text.data() + pos, int(glyph.length));
      }
      glyphs_.push_back(glyph);
    }
  }
  BreakLines(settings);
  content_width_ = 0;
  for (const TBTextLine& line : lines_) content_width_ = std::max(content_width_, line.width);
}

void TBTextLayout::BreakLines(const TBTextLayoutSettings& settings) {
  const bool wrap = settings.multiline && settings.wrap && settings.wrap_width > 0;
  TBTextLine line;
  int x = 0;
  size_t break_after = SIZE_MAX;  // last blank of the current line
  auto finish_line = [&](size_t end_glyph, bool newline) {
    line.end_glyph = end_glyph;
    line.ends_with_newline = newline;
    line.y = int(lines_.size()) * line_height_;
    line.width = end_glyph > line.first_glyph ? glyphs_[end_glyph - 1].x + glyphs_[end_glyph - 1].width : 0;
    lines_.push_back(line);
    line = TBTextLine();
    line.first_glyph = end_glyph;
    break_after = SIZE_MAX;
  };
  for (size_t i = 0; i < glyphs_.size(); ++i) {
    TBTextGlyph& glyph = glyphs_[i];
    if (settings.multiline && glyph.code_point == '\n') {
      glyph.x = x;
      finish_line(i + 1, true);
      x = 0;
      continue;
    }
    // Blanks may hang past the edge; anything else moves to a new line.
    while (wrap && !IsBlank(glyph.code_point) && i > line.first_glyph && x + glyph.width > settings.wrap_width) {
      const size_t new_first = break_after != SIZE_MAX ? break_after + 1 : i;
      finish_line(new_first, false);
      const int shift = new_first < i ? glyphs_[new_first].x : x;
      for (size_t j = new_first; j < i; ++j) glyphs_[j].x -= shift;
      x -= shift;
    }
    glyph.x = x;
    x += glyph.width;
    if (IsBlank(glyph.code_point)) break_after = i;
  }
  finish_line(glyphs_.size(), false);
}

size_t TBTextLayout::GlyphIndexAt(size_t pos) const {
  const auto it =
      std::lower_bound(glyphs_.begin(), glyphs_.end(), pos, [](const TBTextGlyph& g, size_t p) { return g.begin < p; });
  return size_t(it - glyphs_.begin());
}

size_t TBTextLayout::PositionOfGlyph(size_t glyph) const {
  return glyph < glyphs_.size() ? glyphs_[glyph].begin : text_length_;
}

size_t TBTextLayout::NextPosition(size_t pos) const {
  const size_t glyph = GlyphIndexAt(pos);
  if (glyph < glyphs_.size() && glyphs_[glyph].begin == pos) return PositionOfGlyph(glyph + 1);
  return PositionOfGlyph(glyph);
}

size_t TBTextLayout::PrevPosition(size_t pos) const {
  const size_t glyph = GlyphIndexAt(pos);
  return glyph > 0 ? glyphs_[glyph - 1].begin : PositionOfGlyph(0);
}

int TBTextLayout::CharClass(size_t glyph) const {
  const uint32_t cp = glyphs_[glyph].code_point;
  if (IsBlank(cp)) return 0;
  const bool word =
      (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_' || cp >= 0x80;
  return word ? 1 : 2;
}

size_t TBTextLayout::NextWordPosition(size_t pos) const {
  size_t glyph = GlyphIndexAt(pos);
  if (glyph < glyphs_.size()) {
    const int cls = CharClass(glyph);
    if (cls != 0)
      while (glyph < glyphs_.size() && CharClass(glyph) == cls) ++glyph;
    while (glyph < glyphs_.size() && CharClass(glyph) == 0) ++glyph;
  }
  return PositionOfGlyph(glyph);
}

size_t TBTextLayout::PrevWordPosition(size_t pos) const {
  size_t glyph = GlyphIndexAt(pos);
  while (glyph > 0 && CharClass(glyph - 1) == 0) --glyph;
  if (glyph > 0) {
    const int cls = CharClass(glyph - 1);
    while (glyph > 0 && CharClass(glyph - 1) == cls) --glyph;
  }
  return PositionOfGlyph(glyph);
}

void TBTextLayout::WordAround(size_t pos, size_t& begin, size_t& end) const {
  size_t glyph = GlyphIndexAt(pos);
  if (glyphs_.empty()) {
    begin = end = PositionOfGlyph(0);
    return;
  }
  if (glyph >= glyphs_.size()) glyph = glyphs_.size() - 1;
  const int cls = CharClass(glyph);
  size_t first = glyph, last = glyph + 1;
  while (first > 0 && CharClass(first - 1) == cls) --first;
  while (last < glyphs_.size() && CharClass(last) == cls) ++last;
  begin = PositionOfGlyph(first);
  end = PositionOfGlyph(last);
}

int TBTextLayout::LineOf(size_t pos) const {
  const size_t glyph = GlyphIndexAt(pos);
  const auto it = std::upper_bound(lines_.begin(), lines_.end(), glyph,
                                   [](size_t g, const TBTextLine& line) { return g < line.first_glyph; });
  return std::max(0, int(it - lines_.begin()) - 1);
}

int TBTextLayout::CaretX(size_t pos) const {
  if (lines_.empty()) return 0;
  const size_t glyph = GlyphIndexAt(pos);
  const TBTextLine& line = lines_[size_t(LineOf(pos))];
  return glyph < line.end_glyph ? glyphs_[glyph].x : line.width;
}

size_t TBTextLayout::LineStart(int line) const {
  if (lines_.empty()) return PositionOfGlyph(0);
  return PositionOfGlyph(lines_[size_t(std::clamp(line, 0, int(lines_.size()) - 1))].first_glyph);
}

size_t TBTextLayout::LineEnd(int line) const {
  if (lines_.empty()) return text_length_;
  const size_t index = size_t(std::clamp(line, 0, int(lines_.size()) - 1));
  const TBTextLine& l = lines_[index];
  if (index + 1 == lines_.size() && !l.ends_with_newline) return text_length_;
  // Before the line break, or before the last glyph of a wrapped line.
  return l.end_glyph > l.first_glyph ? glyphs_[l.end_glyph - 1].begin : PositionOfGlyph(l.first_glyph);
}

size_t TBTextLayout::PositionAt(int line, int x) const {
  if (lines_.empty()) return text_length_;
  const TBTextLine& l = lines_[size_t(std::clamp(line, 0, int(lines_.size()) - 1))];
  for (size_t g = l.first_glyph; g < l.end_glyph; ++g) {
    if (l.ends_with_newline && g + 1 == l.end_glyph) break;
    if (x < glyphs_[g].x + glyphs_[g].width / 2) return glyphs_[g].begin;
  }
  return LineEnd(line);
}

int TBTextLayout::LineAtY(int y) const {
  if (lines_.empty() || line_height_ <= 0 || y < 0) return 0;
  return std::min(y / line_height_, int(lines_.size()) - 1);
}

size_t TBTextLayout::GlyphPositionAt(int line, int x) const {
  if (lines_.empty()) return text_length_;
  const TBTextLine& l = lines_[size_t(std::clamp(line, 0, int(lines_.size()) - 1))];
  if (l.end_glyph == l.first_glyph) return PositionOfGlyph(l.first_glyph);
  for (size_t g = l.first_glyph; g < l.end_glyph; ++g)
    if (x < glyphs_[g].x + glyphs_[g].width) return glyphs_[g].begin;
  return glyphs_[l.end_glyph - 1].begin;
}

}  // namespace tb
