// A pulse shape drawn as one bar per point: height from the RF amplitude
// relative to the largest, colour from the direction of the applied field on
// the program's phase wheel, as the sequence diagram colours it.
#pragma once
#include <complex>
#include <vector>

#include "tb/tb_widget.h"

class PulseShapeWidget : public tb::TBWidget {
 public:
  TBOBJECT_SUBCLASS(PulseShapeWidget, tb::TBWidget);

  PulseShapeWidget();

  // Points as x + iy, evenly spaced in time; empty shows only the axis.
  void SetPoints(std::vector<std::complex<double>> points);
  const std::vector<std::complex<double>>& GetPoints() const { return points_; }

  tb::PreferredSize OnCalculatePreferredContentSize(const tb::SizeConstraints& constraints) override;
  void OnPaint(const tb::PaintProps& paint_props) override;

 private:
  std::vector<std::complex<double>> points_;
};
