#include "app/views/ColorSkinImage.h"

void ColorSkinImage::OnPaint(const tb::PaintProps& paint_props) {
  tb::PaintProps colored = paint_props;
  colored.text_color = color_;
  tb::TBSkinImage::OnPaint(colored);
}

TB_WIDGET_FACTORY(ColorSkinImage, tb::TBValue::TYPE_NULL, tb::WIDGET_Z_TOP) {}
