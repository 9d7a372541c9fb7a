// A skin image that carries a colour. The skin paints itself in its own
// colours; the colour is only kept for whoever reads it. Layout text names it
// "ColorSkinImage".
#pragma once
#include "tb/tb_image_widget.h"
#include "tb/tb_widgets_reader.h"

class ColorSkinImage : public tb::TBSkinImage {
 public:
  TBOBJECT_SUBCLASS(ColorSkinImage, tb::TBSkinImage);

  ColorSkinImage() = default;

  void SetColor(const tb::TBColor& color) { color_ = color; }
  const tb::TBColor& GetColor() const { return color_; }

  void OnPaint(const tb::PaintProps& paint_props) override;

 private:
  tb::TBColor color_{0, 0, 0, 255};
};

TB_DECLARE_WIDGET_FACTORY(ColorSkinImage);
