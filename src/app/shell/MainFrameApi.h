// What the application needs of the main window, which is built elsewhere:
// the main window derives from this and carries the id "MainFrame".
#pragma once
#include <functional>
#include <string>

#include "app/shell/UnaskedKeep.h"
#include "tb/tb_widget.h"

class MainFrameApi : public tb::TBWidget {
 public:
  TBOBJECT_SUBCLASS(MainFrameApi, tb::TBWidget);

  // Opens the tool window of that identifier; false when it is unknown or open.
  virtual bool OpenWindow(tb::TBID id, bool force) = 0;
  // Stores the camera and playback rate in the preferences.
  virtual void SaveState() = 0;
  // Imports the file at `path` as File > Import does, then opens it when it is
  // a workspace (files named on the command line).
  virtual void ImportAndOpen(const std::string& path) = 0;
  // What the command "quit" saves before the program ends: true when the program
  // may end (all of it was written, or nothing was to be). Without one, quitting
  // saves nothing here.
  virtual void SetQuitSave(std::function<bool()> save) = 0;
  // True once the user chose to quit without saving: nothing more may be written.
  virtual bool QuitsWithoutSaving() const { return false; }
  // The program ends without having been able to ask: a changed workspace that quitting
  // would have asked about is stored in the user's library in memory, touching no window
  // (the display may be gone), and `keep` says where. False when that could not be done.
  virtual bool KeepUnaskedWorkspace(UnaskedKeep& /*keep*/) { return true; }
  // Takes the keyboard when no widget has it.
  virtual void KeepFocus() {}
};

// The living main window under `root`, or null.
MainFrameApi* FindMainFrame(tb::TBWidget* root);
