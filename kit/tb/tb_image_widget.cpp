#include "tb_image_widget.h"

#include <cmath>

#include "tb_node.h"
#include "tb_skin.h"
#include "tb_widgets_reader.h"

namespace tb {

void TBImageWidget::SetImage(const char* path) {
  const std::string new_path = path ? path : "";
  if (new_path == path_ && !image_.IsEmpty()) return;
  path_ = new_path;
  image_ = TBImage::Load(path_.c_str(), TBGetDimensionConverter().GetDstDPI());
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  Invalidate();
}

void TBImageWidget::SetAdaptTextColor(bool adapt) {
  if (adapt == adapt_text_color_) return;
  adapt_text_color_ = adapt;
  Invalidate();
}

void TBImageWidget::OnInflate(const INFLATE_INFO& info) {
  if (const TBNode* node = info.node) {
    if (const TBNode* n = node->GetNode("filename")) SetImage(n->GetValue().GetString());
    if (const TBNode* n = node->GetNode("adapt-text-color")) SetAdaptTextColor(n->GetValue().GetInt() != 0);
  }
  TBWidget::OnInflate(info);
}

PreferredSize TBImageWidget::OnCalculatePreferredContentSize(const SizeConstraints&) {
  if (image_.IsEmpty()) return PreferredSize();
  // Image pixels are dp at scale 1 ("@2x" files hold two pixels per dp).
  const TBDimensionConverter& dim = TBGetDimensionConverter();
  const int scale = image_.GetScale() > 0 ? image_.GetScale() : 1;
  PreferredSize ps(dim.DpToPx(image_.Width() / scale), dim.DpToPx(image_.Height() / scale));
  ps.min_w = ps.min_h = 0;
  return ps;
}

void TBImageWidget::OnPaint(const PaintProps& paint_props) {
  const TBRect rect = GetPaddingRect();
  if (adapt_text_color_)
    image_.PaintColored(rect, paint_props.text_color);
  else
    image_.Paint(rect);
}

TB_WIDGET_FACTORY(TBImageWidget, TBValue::TYPE_NULL, WIDGET_Z_TOP) {}
TB_WIDGET_FACTORY(TBSkinImage, TBValue::TYPE_NULL, WIDGET_Z_TOP) {}

}  // namespace tb
