// A complex vector (such as the points of a shaped pulse) as a row of bars
// across the widget: height = magnitude (1 fills the height), colour = phase.
#pragma once
#include <Eigen/Dense>

#include "tb/tb_widget.h"
#include "tb/tb_widgets_reader.h"

class VectorWidget : public tb::TBWidget {
 public:
  TBOBJECT_SUBCLASS(VectorWidget, tb::TBWidget);

  VectorWidget() = default;

  virtual void SetVector(const Eigen::VectorXcd& vector);
  const Eigen::VectorXcd& GetVector() const { return vector_; }

  // The rectangle whose lower edge lies y pixels above this widget's lower edge.
  tb::TBRect TBRectBottom(int x, int y, int w, int h) const;

  void OnPaint(const tb::PaintProps& paint_props) override;

 private:
  Eigen::VectorXcd vector_;
};

TB_DECLARE_WIDGET_FACTORY(VectorWidget);
