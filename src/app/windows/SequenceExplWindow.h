// The sequence library browser: every owner's sequences with their description
// and source text; choosing one loads it into the main window.
#pragma once
#include <string>
#include <vector>

#include "app/windows/ExplorerWindow.h"

class SequenceExplWindow : public ExplorerWindow {
 public:
  TBOBJECT_SUBCLASS(SequenceExplWindow, ExplorerWindow);

  // Opens on the simulation's sequence when the library lists it.
  explicit SequenceExplWindow(tb::TBWidget* target);

  // A "quit" shortcut closes the explorer unless it holds edits that its
  // close button should ask about first.
  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  // However it closes, the user's library file is written.
  void OnDie() override;

 protected:
  std::vector<std::string> ListOwner(const std::string& owner) const override;
  void ShowDetails(const std::string& fullname) override;
  void Act(const std::string& fullname) override;

 private:
  void OnQuit();
};
