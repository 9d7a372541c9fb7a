#include "tb_section.h"

#include "tb_skin.h"
#include "tb_widgets_reader.h"

namespace tb {

TBSectionHeader::TBSectionHeader() {
  SetSkinBg(TBIDC("TBSection.header"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  SetToggleMode(true);
  SetGravity(WIDGET_GRAVITY_LEFT_RIGHT);
  GetTextField()->SetTextAlign(TB_TEXT_ALIGN_LEFT);
  if (auto* row = GetContentRoot()->SafeCastTo<TBLayout>())
    row->SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
}

TBSection::TBSection() {
  layout_.SetAxis(AXIS_Y);
  layout_.SetGravity(WIDGET_GRAVITY_ALL);
  layout_.SetLayoutSize(LAYOUT_SIZE_AVAILABLE);
  layout_.SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
  layout_.SetSpacing(0);
  container_.SetAxis(AXIS_Y);
  container_.SetSkinBg(TBIDC("TBSection.container"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  container_.SetLayoutSize(LAYOUT_SIZE_AVAILABLE);
  container_.SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
  container_.SetVisibility(WIDGET_VISIBILITY_GONE);
  layout_.AddChild(&header_);
  layout_.AddChild(&container_);
  AddChild(&layout_);
}

TBSection::~TBSection() {
  layout_.RemoveChild(&container_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  layout_.RemoveChild(&header_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
  RemoveChild(&layout_, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

void TBSection::SetValue(int value) {
  value = value ? 1 : 0;
  const bool changed = value != GetValue();
  TBWidget::SetValue(value);
  header_.SetValue(value);  // its CHANGED comes back here and is swallowed
  container_.SetVisibility(value ? WIDGET_VISIBILITY_VISIBLE : WIDGET_VISIBILITY_GONE);
  if (!changed) return;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  TBWidgetEvent ev(EVENT_TYPE_CHANGED);
  InvokeEvent(ev);
}

bool TBSection::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_CHANGED && ev.target == &header_) {
    TBWidgetSafePointer self(this);
    SetValue(header_.GetValue());
    return true;
  }
  return TBWidget::OnEvent(ev);
}

void TBSection::OnResized(int, int) { layout_.SetRect(TBRect(0, 0, GetRect().w, GetRect().h)); }

TB_WIDGET_FACTORY(TBSection, TBValue::TYPE_INT, WIDGET_Z_TOP) {}

}  // namespace tb
