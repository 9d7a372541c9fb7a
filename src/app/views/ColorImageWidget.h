// An image drawn tinted with the widget's own colour (the receiver-phase
// indicator of the frame panels). Layout text names it "ColorImageWidget".
#pragma once
#include "tb/tb_image_widget.h"
#include "tb/tb_widgets_reader.h"

class ColorImageWidget : public tb::TBImageWidget {
 public:
  TBOBJECT_SUBCLASS(ColorImageWidget, tb::TBImageWidget);

  ColorImageWidget() = default;
  explicit ColorImageWidget(const tb::TBColor& color) : color_(color) {}

  // No repaint: the colour shows at the next paint something else causes.
  void SetColor(const tb::TBColor& color) { color_ = color; }
  const tb::TBColor& GetColor() const { return color_; }

  void OnPaint(const tb::PaintProps& paint_props) override;
  // Always tinted, whatever the layout says about "adapt-text-color".
  void OnInflate(const tb::INFLATE_INFO& info) override;

 private:
  tb::TBColor color_{0, 0, 0, 255};
};

TB_DECLARE_WIDGET_FACTORY(ColorImageWidget);
