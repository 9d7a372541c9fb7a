// TBEditField: text area geometry, scrolling, caret blink and painting.
#include <algorithm>

#include "tb_dimension.h"
#include "tb_editfield.h"
#include "tb_renderer.h"
#include "tb_skin.h"
#include "tb_widget_tuning.h"

namespace tb {

namespace {

constexpr uint32_t kCaretBlinkMS = 500;
// Used when the skin has no "TBEditField.selection" colour.
const TBColor kFallbackSelection(80, 130, 220, 140);

// Paints `rect` with the element's look for `state`; a look with neither
// background nor image fills with its text colour, else with `fallback`.
void PaintElementOr(const TBRect& rect, const char* element_name, uint32_t state, const TBColor& fallback) {
  TBSkinElement* element = g_tb_skin ? g_tb_skin->GetSkinElement(TBID(element_name)) : nullptr;
  if (!element) {
    g_renderer->DrawRectFill(rect, fallback);
    return;
  }
  const TBSkinLook& look = element->GetLook(state);
  if (look.has_background_color || !look.bitmap.empty())
    g_tb_skin->PaintSkin(rect, element, state);
  else
    g_renderer->DrawRectFill(rect, look.has_text_color ? look.text_color : fallback);
}

}  // namespace

// ---- Geometry -----------------------------------------------------------------

TBRect TBEditField::TextArea() {
  TBRect area = GetPaddingRect();
  if (scrollbar_.GetVisibility() == WIDGET_VISIBILITY_VISIBLE) area.w = std::max(0, area.w - scrollbar_.GetRect().w);
  return area;
}

int TBEditField::CaretWidth() const { return std::max(1, TBGetDimensionConverter().DpToPx(1)); }

int TBEditField::TextAreaWidth() {
  if (virtual_width_ > 0) return virtual_width_;
  // Room for the caret after the last character of a full line.
  return std::max(0, TextArea().w - CaretWidth());
}

int TBEditField::AlignOffset(int line) {
  const auto& lines = GetTextLayout().Lines();
  if (text_align_ == TB_TEXT_ALIGN_LEFT || line < 0 || line >= int(lines.size())) return 0;
  const int free_space = TextAreaWidth() - lines[size_t(line)].width;
  if (free_space <= 0) return 0;
  return text_align_ == TB_TEXT_ALIGN_RIGHT ? free_space : free_space / 2;
}

TBPoint TBEditField::TextOrigin() {
  const TBRect area = TextArea();
  TBPoint origin(area.x - scroll_x_, area.y - scroll_y_);
  if (!multiline_) origin.y += std::max(0, (area.h - GetTextLayout().LineHeight()) / 2);
  return origin;
}

size_t TBEditField::PositionAtPoint(int x, int y, bool glyph_under_point) {
  const TBTextLayout& layout = GetTextLayout();
  const TBPoint origin = TextOrigin();
  const int line = layout.LineAtY(y - origin.y);
  const int line_x = x - origin.x - AlignOffset(line);
  return glyph_under_point ? layout.GlyphPositionAt(line, line_x) : layout.PositionAt(line, line_x);
}

void TBEditField::ClampScroll() {
  const TBTextLayout& layout = GetTextLayout();
  const TBRect area = TextArea();
  const int content_w = std::max(layout.ContentWidth() + CaretWidth(), TextAreaWidth());
  const int max_x = std::max(0, content_w - area.w);
  const int max_y = multiline_ ? std::max(0, layout.ContentHeight() - area.h) : 0;
  scroll_x_ = std::clamp(scroll_x_, 0, max_x);
  scroll_y_ = std::clamp(scroll_y_, 0, max_y);
  scrollbar_.SetLimits(0, max_y, area.h);
  scrollbar_.SetValueDouble(scroll_y_);
}

void TBEditField::UpdateScrollBar() {
  const TBRect pad = GetPaddingRect();
  const bool shown = scrollbar_.GetVisibility() == WIDGET_VISIBILITY_VISIBLE;
  bool show = false;
  if (multiline_ && !pad.IsEmpty()) {
    // Shown, the bar narrows the text, which only gets taller: it stays
    // until the narrower text fits, so it never flickers on and off.
    show = GetTextLayout().ContentHeight() > pad.h;
  }
  if (show != shown) scrollbar_.SetVisibility(show ? WIDGET_VISIBILITY_VISIBLE : WIDGET_VISIBILITY_GONE);
  if (show) {
    const int thickness = std::min(pad.w, TBGetDimensionConverter().DpToPx(tuning::kScrollBarThicknessDp));
    scrollbar_.SetRect(TBRect(pad.x + pad.w - thickness, pad.y, thickness, pad.h));
  }
  ClampScroll();
}

void TBEditField::ScrollToCaret() {
  const TBRect area = TextArea();
  if (area.IsEmpty()) return;
  const TBTextLayout& layout = GetTextLayout();
  if (layout.Lines().empty()) return;
  const int line = layout.LineOf(caret_);
  const int x = AlignOffset(line) + layout.CaretX(caret_);
  const int caret_w = CaretWidth();
  if (x < scroll_x_)
    scroll_x_ = x;
  else if (x + caret_w > scroll_x_ + area.w)
    scroll_x_ = x + caret_w - area.w;
  if (multiline_) {
    const int y = layout.Lines()[size_t(line)].y;
    if (y < scroll_y_)
      scroll_y_ = y;
    else if (y + layout.LineHeight() > scroll_y_ + area.h)
      scroll_y_ = y + layout.LineHeight() - area.h;
  }
  ClampScroll();
  Invalidate();
}

void TBEditField::ScrollContainersToCaret() {
  const TBTextLayout& layout = GetTextLayout();
  if (layout.Lines().empty()) return;
  const TBPoint origin = TextOrigin();
  const int line = layout.LineOf(caret_);
  ScrollIntoViewRecursive(
      this, TBRect(origin.x + AlignOffset(line) + layout.CaretX(caret_), origin.y + layout.Lines()[size_t(line)].y,
                   CaretWidth(), std::max(1, layout.LineHeight())));
}

// ---- Caret blink ------------------------------------------------------------------

void TBEditField::RestartBlink() {
  DeleteAllMessages();
  caret_on_ = GetIsFocused() && !read_only_;
  if (caret_on_) PostMessageDelayed(TBIDC("blink"), nullptr, kCaretBlinkMS);
}

void TBEditField::OnMessageReceived(TBMessage* msg) {
  if (msg->message != TBIDC("blink") || !GetIsFocused() || read_only_) return;
  caret_on_ = !caret_on_;
  PostMessageDelayed(TBIDC("blink"), nullptr, kCaretBlinkMS);
  Invalidate();
}

void TBEditField::OnFocusChanged(bool) {
  dragging_ = false;
  RestartBlink();
  Invalidate();
}

void TBEditField::OnFocusedByNavigation() {
  if (!multiline_) SelectAll();
}

// ---- Painting -------------------------------------------------------------------------

void TBEditField::OnPaint(const PaintProps& paint_props) {
  const TBRect area = TextArea();
  if (area.IsEmpty() || !g_renderer) return;
  UpdateScrollBar();  // the font or skin may have changed the text's height
  const uint32_t state = GetAutoState();
  const TBPoint origin = TextOrigin();
  const TBRect old_clip = g_renderer->SetClipRect(area, true);
  if (HasSelection()) PaintSelection(origin, state);
  if (!text_.empty())
    PaintText(origin, paint_props.text_color);
  else if (!GetIsFocused())
    PaintPlaceholder(origin, paint_props.text_color, state);
  if (GetIsFocused() && caret_on_ && !read_only_) PaintCaret(origin, paint_props.text_color, state);
  g_renderer->SetClipRect(old_clip, false);
}

void TBEditField::PaintSelection(const TBPoint& origin, uint32_t state) {
  const TBTextLayout& layout = GetTextLayout();
  const auto& lines = layout.Lines();
  const size_t begin = std::min(caret_, anchor_);
  const size_t end = std::max(caret_, anchor_);
  const int first_line = layout.LineOf(begin);
  const int last_line = layout.LineOf(end);
  // A selected line break shows as a little box after its line.
  const int newline_w = std::max(CaretWidth(), layout.LineHeight() / 3);
  for (int line = first_line; line <= last_line; ++line) {
    const TBTextLine& l = lines[size_t(line)];
    const int x1 = line == first_line ? layout.CaretX(begin) : 0;
    const int x2 = line == last_line ? layout.CaretX(end) : l.width + (l.ends_with_newline ? newline_w : 0);
    if (x2 <= x1) continue;
    const TBRect rect(origin.x + AlignOffset(line) + x1, origin.y + l.y, x2 - x1, layout.LineHeight());
    PaintElementOr(rect, "TBEditField.selection", state, kFallbackSelection);
  }
}

void TBEditField::PaintText(const TBPoint& origin, const TBColor& text_color) {
  TBFontFace* font = GetFont();
  if (!font) return;
  const TBTextLayout& layout = GetTextLayout();
  const auto& glyphs = layout.Glyphs();
  const auto& spans = layout.Spans();
  const TBRect area = TextArea();
  const int top = area.y - origin.y;
  const int bottom = top + area.h;
  const auto& lines = layout.Lines();
  for (size_t line = size_t(layout.LineAtY(top)); line < lines.size() && lines[line].y < bottom; ++line) {
    const TBTextLine& l = lines[line];
    const int x0 = origin.x + AlignOffset(int(line));
    const int y = origin.y + l.y;
    // One draw per run of drawn glyphs in one span (one colour, contiguous bytes).
    for (size_t g = l.first_glyph; g < l.end_glyph;) {
      if (!glyphs[g].drawn) {
        ++g;
        continue;
      }
      size_t run_end = g + 1;
      while (run_end < l.end_glyph && glyphs[run_end].drawn && glyphs[run_end].span == glyphs[g].span) ++run_end;
      const TBTextSpan& span = spans[size_t(glyphs[g].span)];
      const size_t byte_begin = glyphs[g].begin;
      const size_t byte_end = glyphs[run_end - 1].begin + glyphs[run_end - 1].length;
      font->DrawString(x0 + glyphs[g].x, y, span.has_color ? span.color : text_color, text_.data() + byte_begin,
                       int(byte_end - byte_begin));
      g = run_end;
    }
  }
}

void TBEditField::PaintPlaceholder(const TBPoint& origin, const TBColor& text_color, uint32_t state) {
  TBFontFace* font = GetFont();
  if (!font || placeholder_.empty()) return;
  TBColor color = text_color;
  color.a = uint8_t(color.a / 2);
  TBSkinElement* element = g_tb_skin ? g_tb_skin->GetSkinElement(TBIDC("TBEditField.placeholder")) : nullptr;
  if (element) {
    const TBSkinLook& look = element->GetLook(state);
    if (look.has_text_color)
      color = look.text_color;
    else if (look.has_background_color)
      color = look.background_color;
  }
  const int free_space = TextAreaWidth() - font->GetStringWidth(placeholder_.c_str());
  int x = origin.x;
  if (free_space > 0 && text_align_ != TB_TEXT_ALIGN_LEFT)
    x += text_align_ == TB_TEXT_ALIGN_RIGHT ? free_space : free_space / 2;
  font->DrawString(x, origin.y, color, placeholder_.c_str());
}

void TBEditField::PaintCaret(const TBPoint& origin, const TBColor& text_color, uint32_t state) {
  const TBTextLayout& layout = GetTextLayout();
  if (layout.Lines().empty()) return;
  const int line = layout.LineOf(caret_);
  const int height = layout.LineHeight() > 0 ? layout.LineHeight() : TextArea().h;
  const TBRect rect(origin.x + AlignOffset(line) + layout.CaretX(caret_), origin.y + layout.Lines()[size_t(line)].y,
                    CaretWidth(), height);
  PaintElementOr(rect, "TBEditField.caret", state, text_color);
}

}  // namespace tb
