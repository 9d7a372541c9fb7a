// TBImageWidget shows a picture; TBSkinImage shows its skin only.
#pragma once
#include <string>

#include "tb_image.h"
#include "tb_widget.h"

namespace tb {

// The image fills the padding rect. With adapt-text-color it is drawn tinted
// by the paint text colour (white images take that colour). Takes clicks.
class TBImageWidget : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBImageWidget, TBWidget);

  TBImageWidget() = default;

  // Root-relative path of a PNG; a missing file shows nothing.
  void SetImage(const char* path);
  const std::string& GetImagePath() const { return path_; }
  const TBImage& GetImage() const { return image_; }
  void SetAdaptTextColor(bool adapt);
  bool GetAdaptTextColor() const { return adapt_text_color_; }

  void OnInflate(const INFLATE_INFO& info) override;
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;
  void OnPaint(const PaintProps& paint_props) override;

 private:
  std::string path_;
  TBImage image_;
  bool adapt_text_color_ = false;
};

class TBSkinImage : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBSkinImage, TBWidget);
  TBSkinImage() = default;
  explicit TBSkinImage(const TBID& skin_bg) { SetSkinBg(skin_bg, WIDGET_INVOKE_INFO_NO_CALLBACKS); }
};

}  // namespace tb
