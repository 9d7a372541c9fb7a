#include "app/views/VectorWidget.h"

#include <cmath>

#include "app/views/VectorWidgetColumns.h"
#include "render/PhaseColor.h"
#include "tb/tb_renderer.h"
#include "tb/tb_skin.h"

void VectorWidget::SetVector(const Eigen::VectorXcd& vector) {
  vector_ = vector;
  Invalidate();
}

tb::TBRect VectorWidget::TBRectBottom(int x, int y, int w, int h) const {
  return tb::TBRect(x, GetRect().h - h - y, w, h);
}

void VectorWidget::OnPaint(const tb::PaintProps& paint_props) {
  if (!tb::g_renderer) return;
  const int width = GetRect().w;
  const int height = GetRect().h;
  const int base = tb::TBGetDimensionConverter().DpToPx(2);
  tb::g_renderer->DrawRectFill(TBRectBottom(0, 0, width, base), paint_props.text_color);
  if (vector_.size() == 0) return;

  const Eigen::Index samples = vector_.size();
  int left = 0;
  VectorWidgetColumns pending;
  for (Eigen::Index i = 0; i < vector_.size(); ++i) {
    const std::complex<double> sample = vector_(i);
    // The right edge of sample i, i.e. (i + 1) * W / N truncated, in integers so
    // that rounding never drops the last column.
    const int right = static_cast<int>((i + 1) * width / samples);
    pending.add(std::abs(sample),
                tb::TBColor::FromPacked(getPhaseColor(std::atan2(sample.imag(), sample.real()), 1.0)));
    if (right > left) {
      const VectorWidgetColumns::Mean mean = pending.take();
      const tb::TBRect rect = TBRectBottom(left, base, right - left, static_cast<int>(std::ceil(mean.height * height)));
      if (rect.w > 0 && rect.h > 0) tb::g_renderer->DrawRectFill(rect, mean.color);
      left = right;
    }
  }
}

TB_WIDGET_FACTORY(VectorWidget, tb::TBValue::TYPE_NULL, tb::WIDGET_Z_TOP) {}
