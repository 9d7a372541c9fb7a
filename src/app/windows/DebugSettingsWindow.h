// The toolkit's run-time debug settings, one check box each; a change applies at
// once and redraws the whole tree.
#pragma once
#include "tb/tb_window.h"

class DebugSettingsWindow : public tb::TBWindow {
 public:
  TBOBJECT_SUBCLASS(DebugSettingsWindow, tb::TBWindow);

  DebugSettingsWindow();

  bool OnEvent(const tb::TBWidgetEvent& ev) override;
};
