#include "tb_text_field.h"

#include <cstring>

#include "tb_node.h"
#include "tb_widgets_reader.h"

namespace tb {

TB_TEXT_ALIGN StringToTextAlign(const char* text, TB_TEXT_ALIGN def) {
  if (!text) return def;
  if (std::strcmp(text, "left") == 0) return TB_TEXT_ALIGN_LEFT;
  if (std::strcmp(text, "right") == 0) return TB_TEXT_ALIGN_RIGHT;
  if (std::strcmp(text, "center") == 0) return TB_TEXT_ALIGN_CENTER;
  return def;
}

void PaintAlignedText(TBWidget& widget, const TBRect& rect, const char* text, TB_TEXT_ALIGN align,
                      const TBColor& color) {
  if (!text || !*text) return;
  TBFontFace* font = widget.GetFont();
  if (!font) return;
  const int text_w = font->GetStringWidth(text);
  int x = rect.x;
  if (text_w < rect.w) {
    if (align == TB_TEXT_ALIGN_RIGHT)
      x = rect.x + rect.w - text_w;
    else if (align == TB_TEXT_ALIGN_CENTER)
      x = rect.x + (rect.w - text_w) / 2;
  }
  const int y = rect.y + (rect.h - font->GetHeight()) / 2;
  font->DrawString(x, y, color, text);
}

TBTextField::TBTextField() { SetSkinBg(TBIDC("TBTextField"), WIDGET_INVOKE_INFO_NO_CALLBACKS); }

bool TBTextField::SetText(const char* text) {
  const std::string new_text = text ? text : "";
  if (new_text == text_) return true;
  text_ = new_text;
  Invalidate();
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  return true;
}

void TBTextField::SetTextAlign(TB_TEXT_ALIGN align) {
  if (align == align_) return;
  align_ = align;
  Invalidate();
}

void TBTextField::OnInflate(const INFLATE_INFO& info) {
  if (const TBNode* n = info.node ? info.node->GetNode("text-align") : nullptr)
    SetTextAlign(StringToTextAlign(n->GetValue().GetString(), align_));
  TBWidget::OnInflate(info);
}

PreferredSize TBTextField::OnCalculatePreferredContentSize(const SizeConstraints&) {
  PreferredSize ps;
  if (TBFontFace* font = GetFont()) {
    // Labels are not squeezed: a short layout shrinks its other children.
    ps.pref_w = ps.min_w = font->GetStringWidth(text_.c_str());
    ps.pref_h = ps.min_h = font->GetHeight();
    // One line of text: a layout with room to spare gives it to others.
    ps.max_h = ps.pref_h;
  }
  return ps;
}

void TBTextField::OnPaint(const PaintProps& paint_props) {
  PaintAlignedText(*this, GetPaddingRect(), text_.c_str(), align_, paint_props.text_color);
}

void TBTextField::OnFontChanged() { InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE); }

TB_WIDGET_FACTORY(TBTextField, TBValue::TYPE_STRING, WIDGET_Z_TOP) {}

}  // namespace tb
