#include "app/views/ColorWidget.h"

#include "app/windows/PhaseColorWindow.h"
#include "tb/tb_skin.h"

namespace {

constexpr int kMinSwatchSize = 5;

tb::TBColor Opaque(const tb::TBColor& color) { return tb::TBColor(color.r, color.g, color.b, 255); }

}  // namespace

ColorWidget::ColorWidget(const tb::TBColor& color) : color_(color), shown_color_(Opaque(color)) {
  tb::LayoutParams lp;
  lp.min_w = kMinSwatchSize;
  lp.min_h = kMinSwatchSize;
  SetLayoutParams(lp);
  SetSkinBg(tb::TBIDC("TBCheckBox"), tb::WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

void ColorWidget::SetColor(const tb::TBColor& color) {
  color_ = color;
  shown_color_ = Opaque(color);
  Invalidate();
}

bool ColorWidget::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type == tb::EVENT_TYPE_CLICK && ev.target == this) {
    auto* picker = new PhaseColorWindow(this, true, PhaseColorWindow::HUE_LIGHTNESS);
    picker->SetColor(color_);
    return true;
  }
  if (ev.type == tb::EVENT_TYPE_CHANGED && ev.target && ev.target->IsOfType<PhaseColorWindow>()) {
    auto* picker = static_cast<PhaseColorWindow*>(ev.target);
    SetColor(picker->GetColor());
    if (ev.ref_id == tb::TBIDC("color-changed-final")) picker->Die();
    tb::TBWidgetEvent changed(tb::EVENT_TYPE_CHANGED);
    changed.ref_id = tb::TBIDC("color-changed");
    InvokeEvent(changed);
    return true;
  }
  return tb::TBWidget::OnEvent(ev);
}

void ColorWidget::OnPaint(const tb::PaintProps& paint_props) {
  tb::g_tb_skin->PaintRectFill(GetPaddingRect(), shown_color_);
  tb::TBWidget::OnPaint(paint_props);
}
