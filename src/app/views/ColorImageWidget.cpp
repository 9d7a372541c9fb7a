#include "app/views/ColorImageWidget.h"

void ColorImageWidget::OnPaint(const tb::PaintProps& paint_props) {
  tb::PaintProps tinted = paint_props;
  tinted.text_color = color_;
  tb::TBImageWidget::OnPaint(tinted);
}

void ColorImageWidget::OnInflate(const tb::INFLATE_INFO& info) {
  tb::TBImageWidget::OnInflate(info);
  SetAdaptTextColor(true);
}

TB_WIDGET_FACTORY(ColorImageWidget, tb::TBValue::TYPE_NULL, tb::WIDGET_Z_TOP) {}
