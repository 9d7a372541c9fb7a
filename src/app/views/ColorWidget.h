// The colour swatch: a small patch of its colour. A click opens the modal
// colour picker; every pick is copied into the swatch and reported to the
// swatch's parents as CHANGED "color-changed".
#pragma once
#include "tb/tb_widget.h"

class ColorWidget : public tb::TBWidget {
 public:
  TBOBJECT_SUBCLASS(ColorWidget, tb::TBWidget);

  explicit ColorWidget(const tb::TBColor& color);

  void SetColor(const tb::TBColor& color);
  // With the alpha last given, although the swatch paints opaque.
  const tb::TBColor& GetColor() const { return color_; }

  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  void OnPaint(const tb::PaintProps& paint_props) override;

 private:
  tb::TBColor color_;
  tb::TBColor shown_color_;
};
