// The name prompt: a modal window with a prompt line, an entry field and the
// buttons Cancel and Ok. Its owner gets the clicks (reference ids
// "GetNameWindow.ok" and "GetNameWindow.cancel"), reads "GetNameWindow.edit"
// and closes it.
#pragma once
#include "app/windows/Window.h"

class GetNameWindow : public Window {
 public:
  TBOBJECT_SUBCLASS(GetNameWindow, Window);

  // A null `prompt` keeps "Save Sequence As:".
  GetNameWindow(tb::TBWidget* target, const char* prompt);

  // Consumes every shortcut, so none reaches the owner while the prompt is
  // open; Enter that the entry field leaves unhandled presses Ok; a click on
  // the prompt's blank area does nothing.
  bool OnEvent(const tb::TBWidgetEvent& ev) override;
};
