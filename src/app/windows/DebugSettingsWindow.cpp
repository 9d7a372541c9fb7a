#include "app/windows/DebugSettingsWindow.h"

#include "tb/tb_debug.h"
#include "tb/tb_layout.h"
#include "tb/tb_button.h"

DebugSettingsWindow::DebugSettingsWindow() {
  SetID(tb::TBID("DebugSettingsWindow"));
  SetText("Debug settings");
  auto* rows = new tb::TBLayout(tb::AXIS_Y);
  rows->SetLayoutPosition(tb::LAYOUT_POSITION_LEFT_TOP);
  for (int i = 0; i < tb::TBDebugInfo::NUM_SETTINGS; ++i) {
    auto* check = new tb::TBCheckBox;
    check->SetValue(tb::g_tb_debug.settings[i] ? 1 : 0);
    check->data.SetInt(i);
    auto* label = new tb::TBClickLabel;
    label->SetText(tb::TBDebugInfo::SettingName(static_cast<tb::TBDebugInfo::SETTING>(i)));
    label->GetContentRoot()->AddChild(check, tb::WIDGET_Z_BOTTOM);
    rows->AddChild(label);
  }
  AddChild(rows);
}

bool DebugSettingsWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type == tb::EVENT_TYPE_CHANGED && ev.target && ev.target->IsOfType<tb::TBCheckBox>()) {
    const int setting = ev.target->data.GetInt();
    if (setting >= 0 && setting < tb::TBDebugInfo::NUM_SETTINGS)
      tb::g_tb_debug.settings[setting] = ev.target->GetValue();
    if (tb::TBWidget* root = GetParentRoot()) root->Invalidate();
    return true;
  }
  return tb::TBWindow::OnEvent(ev);
}
