// Room for the row labels of the sequence strips, which sit in the side
// padding of the skin element "SequenceBox" that all frame panels share.
#include <algorithm>

#include "app/views/SeqWidget.h"
#include "app/views/SingleFrame.h"
#include "tb/tb_skin.h"

namespace {

int LabelDpToPx(int dp) { return tb::g_tb_skin ? tb::g_tb_skin->GetDimensionConverter()->DpToPx(dp) : dp; }

}  // namespace

// 8 % of the width, or what the widest row label of any panel needs when that
// is more, so that narrow panels never clip their labels; at most a third of the width.
int SingleFrame::LabelPadding() {
  const int width = GetRect().w;
  int widest = 0;
  tb::TBWidget* root = GetParentRoot();
  for (tb::TBWidget* w = root; w; w = w->GetNextDeep(root)) {
    if (!w->IsOfType<SingleFrame>()) continue;
    for (tb::TBWidget* v = w->GetFirstChild(); v; v = v->GetNextDeep(w))
      if (auto* row = v->SafeCastTo<SeqWidget>()) widest = std::max(widest, row->labelWidth());
  }
  const int needed = widest > 0 ? widest + SeqWidget::kLabelGap + LabelDpToPx(4) : 0;
  return std::max(int(width * 0.08), std::min(needed, width / 3));
}

// A new padding moves the labels of every panel: their strips lay out again.
void SingleFrame::ApplyLabelPadding() {
  if (!tb::g_tb_skin) return;
  tb::TBSkinElement* box = tb::g_tb_skin->GetSkinElement(tb::TBID("SequenceBox"));
  const int padding = LabelPadding();
  if (!box || (box->padding_left == padding && box->padding_right == padding)) return;
  box->padding_left = padding;
  box->padding_right = padding;
  tb::TBWidget* root = GetParentRoot();
  for (tb::TBWidget* w = root; w; w = w->GetNextDeep(root))
    if (w->GetID() == tb::TBID("SequenceBox")) w->InvalidateLayout(tb::INVALIDATE_LAYOUT_RECURSIVE);
}
