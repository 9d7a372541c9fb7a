#include "app/windows/WidgetAnimationGeneric.h"

WidgetAnimationGeneric::WidgetAnimationGeneric(tb::TBWidget* widget, tb::EVENT_TYPE type, tb::TBID ref_id,
                                               bool die_at_end)
    : tb::TBWidgetAnimationObject(widget), event_(type), die_at_end_(die_at_end) {
  event_.target = widget;
  event_.ref_id = ref_id;
}

void WidgetAnimationGeneric::OnAnimationStart() {
  if (m_widget) m_widget->Invalidate();
  event_.count = 0;
}

void WidgetAnimationGeneric::OnAnimationUpdate(float /*progress*/) {
  if (!m_widget) return;
  m_widget->OnEvent(event_);
  ++event_.count;
}

void WidgetAnimationGeneric::OnAnimationStop(bool aborted) {
  if (!die_at_end_ || aborted || !m_widget) return;
  const tb::TBWidgetSafePointer widget(m_widget);
  m_widget->RemoveFromParent();
  delete widget.Get();
}
