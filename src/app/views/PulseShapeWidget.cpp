#include "app/views/PulseShapeWidget.h"

#include <algorithm>
#include <cmath>

#include "render/PhaseColor.h"
#include "tb/tb_renderer.h"
#include "tb/tb_skin.h"

namespace {

constexpr int kMinWidth = 200, kPreferredWidth = 520;
constexpr int kMinHeight = 60, kPreferredHeight = 120;
constexpr int kMargin = 6;
const tb::TBColor kBackground(24, 24, 28);
const tb::TBColor kAxis(150, 150, 150);

}  // namespace

PulseShapeWidget::PulseShapeWidget() { SetIgnoreInput(true); }

void PulseShapeWidget::SetPoints(std::vector<std::complex<double>> points) {
  points_ = std::move(points);
  Invalidate();
}

tb::PreferredSize PulseShapeWidget::OnCalculatePreferredContentSize(const tb::SizeConstraints&) {
  const tb::TBDimensionConverter& dims = tb::TBGetDimensionConverter();
  tb::PreferredSize size;
  size.min_w = dims.DpToPx(kMinWidth);
  size.pref_w = dims.DpToPx(kPreferredWidth);
  size.min_h = dims.DpToPx(kMinHeight);
  size.pref_h = dims.DpToPx(kPreferredHeight);
  return size;
}

void PulseShapeWidget::OnPaint(const tb::PaintProps&) {
  const tb::TBRect area(0, 0, GetRect().w, GetRect().h);
  tb::g_renderer->DrawRectFill(area, kBackground);
  const int margin = tb::TBGetDimensionConverter().DpToPx(kMargin);
  const tb::TBRect plot(margin, margin, area.w - 2 * margin, area.h - 2 * margin);
  if (plot.w <= 0 || plot.h <= 0) return;
  const int baseline = plot.y + plot.h;
  tb::g_renderer->DrawRectFill(tb::TBRect(plot.x, baseline, plot.w, 1), kAxis);
  double largest = 0;
  for (const std::complex<double>& point : points_)
    if (std::isfinite(std::abs(point))) largest = std::max(largest, std::abs(point));
  if (points_.empty() || largest <= 0) return;
  const int count = static_cast<int>(points_.size());
  for (int i = 0; i < count; ++i) {
    const double amplitude = std::abs(points_[i]);
    if (!std::isfinite(amplitude)) continue;
    // Bars meet without gaps however the width divides. The colour is that of
    // x + iy itself: the field the simulation applies for a pulse of phase 0,
    // so the shape looks as it does in the sequence diagram.
    const int left = plot.x + static_cast<int>(static_cast<long long>(i) * plot.w / count);
    const int right = plot.x + static_cast<int>(static_cast<long long>(i + 1) * plot.w / count);
    const int height = static_cast<int>(std::lround(amplitude / largest * plot.h));
    const tb::TBColor colour = getVecColorCodea(points_[i].real() / amplitude, points_[i].imag() / amplitude);
    tb::g_renderer->DrawRectFill(tb::TBRect(left, baseline - height, std::max(right - left - 1, 1), height),
                                 amplitude > 0 ? colour : kAxis);
  }
}
