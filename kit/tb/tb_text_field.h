// TBTextField: one line of text that is not editable.
#pragma once
#include <string>

#include "tb_widget.h"

namespace tb {

enum TB_TEXT_ALIGN { TB_TEXT_ALIGN_LEFT, TB_TEXT_ALIGN_RIGHT, TB_TEXT_ALIGN_CENTER };
// "left", "right" or "center".
TB_TEXT_ALIGN StringToTextAlign(const char* text, TB_TEXT_ALIGN def = TB_TEXT_ALIGN_CENTER);

// Paints `text` inside `rect`, vertically centred and aligned horizontally;
// text wider than the rectangle starts at its left edge. No font: nothing.
void PaintAlignedText(TBWidget& widget, const TBRect& rect, const char* text, TB_TEXT_ALIGN align,
                      const TBColor& color);

class TBTextField : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBTextField, TBWidget);

  TBTextField();

  bool SetText(const char* text) override;
  TBStr GetText() const override { return TBStr(text_.c_str()); }
  void SetTextAlign(TB_TEXT_ALIGN align);
  TB_TEXT_ALIGN GetTextAlign() const { return align_; }

  void OnInflate(const INFLATE_INFO& info) override;
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;
  void OnPaint(const PaintProps& paint_props) override;
  void OnFontChanged() override;

 private:
  std::string text_;
  TB_TEXT_ALIGN align_ = TB_TEXT_ALIGN_CENTER;
};

}  // namespace tb
