// Event injection: one toolkit event built from an event string.
#include "app/shell/QuorvaneApp.h"
#include "app/windows/EventString.h"
#include "foundation/BoundedText.h"
#include "tb/tb_widget.h"

void QuorvaneApp::InjectEvent(std::string text) {
  QVLOG(INFO, "InjectEvent ", bounded_text::QuotedName(text), "\n");
  tb::TBWidgetEvent ev(tb::EVENT_TYPE_CONTEXT_MENU);
  if (text.empty() || text[0] != ',') text.insert(0, ",");
  for (const EventField& field : SplitEventFields(text)) {
    const tb::TBID widget_id = WidgetIdOfField(field);
    if (uint32_t(widget_id) != 0) {
      ev.target = GetRoot()->GetWidgetByID(widget_id);
      if (!ev.target)
        QVLOG(ERROR, "InjectEvent unable to find widget id: ", bounded_text::ShownName(field.value), ":",
              uint32_t(widget_id), "\n");
    } else if (!ApplyEventField(ev, field)) {
      QVLOG(ERROR, "Unknown field: ", bounded_text::ShownName(field.key), "\n");
    }
  }
  if (!ev.target) return;
  const tb::TBWidgetSafePointer target(ev.target);
  const bool handled = ev.target->InvokeEvent(ev);
  ev.target = target.Get();  // the handler may have deleted the widget
  if (!handled)
    QVLOG(WARN, "Event unhandled: ", bounded_text::ShownName(text), " -> ", bounded_text::QuotedName(PrintEvent(ev)),
          "\n");
}
