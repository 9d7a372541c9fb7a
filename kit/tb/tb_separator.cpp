#include "tb_separator.h"

#include "tb_skin.h"
#include "tb_widgets_reader.h"

namespace tb {

TBSeparator::TBSeparator() {
  SetSkinBg(TBIDC("TBSeparator"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  SetIgnoreInput(true);
}

PreferredSize TBSeparator::OnCalculatePreferredContentSize(const SizeConstraints&) {
  const int px = TBGetDimensionConverter().DpToPx(1);
  return PreferredSize(px, px);
}

TB_WIDGET_FACTORY(TBSeparator, TBValue::TYPE_NULL, WIDGET_Z_TOP) {}

}  // namespace tb
