// TBSeparator: a thin line between groups in a layout.
#pragma once
#include "tb_widget.h"

namespace tb {

class TBSeparator : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBSeparator, TBWidget);
  TBSeparator();
  // One dp each way; the layout stretches it across.
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;
};

}  // namespace tb
