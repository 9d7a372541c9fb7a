// The base of every tool window: bound to a target widget that receives what
// the window does not handle except what is typed into its text fields (Space
// on its buttons included), optionally modal over a dimmer (then no key or
// shortcut reaches the target, and open menus are hidden while it stands),
// filled from layout text, placed within its parent and remembered in "w%u.size".
#pragma once
#include <string>

#include "tb/tb_node.h"
#include "tb/tb_popup_window.h"
#include "tb/tb_window.h"

class Window : public tb::TBWindow {
 public:
  TBOBJECT_SUBCLASS(Window, tb::TBWindow);

  // Not a toolkit setting: the window sits on the target's root over a dimmer.
  static constexpr int kModalFlag = 0x10;
  static constexpr int kToolWindowSettings = tb::WINDOW_SETTINGS_DEFAULT;
  static constexpr int kMinVisible = 50;

  // Adds the window to the tree at once: to `target`, or to its root when modal.
  Window(tb::TBWidget* target, int settings);
  ~Window() override;

  // Paths are relative to the toolkit's resource root; false when unreadable.
  bool LoadResourceFile(const char* filename, tb::TBNode& node);
  void LoadResourceData(const char* data, tb::TBNode& node);
  // Places, sizes and focuses the window once its content exists.
  void FinalizeSetup(tb::TBNode& node);
  // Enlarges the window to fit its content inside its parent, moving it as it must; never shrinks it.
  void GrowToFitContent();

  // Keeps the window reachable inside its parent and remembers its geometry.
  void SetRect(const tb::TBRect& rect) override;
  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  void OnDie() override;
  tb::TBWidget* GetEventDestination() override { return target_.Get(); }

  tb::TBWidget* GetTarget() const { return target_.Get(); }
  bool IsModal() const { return GetParent() != target_.Get(); }
  // The preference key of the window's geometry, "w<id>.size".
  std::string GeometryKey() const;
  // Brings every stored window geometry, the main window's size included, from
  // the density it was stored at to `dpi` (a window keeps its size on the
  // screen), then records `dpi` as that density. Geometry of unknown density is
  // kept as it is.
  static void RescaleStoredGeometry(int dpi);
  static constexpr const char* kMainWindowKey = "MainWindow";
  // The preference that records the density of the stored window geometry.
  static constexpr const char* kGeometryDpiKey = "Window DPI";

 private:
  tb::TBRect InitialRect(tb::TBNode& node);

  tb::TBWidgetSafePointer target_;
  bool height_clamped_ = false;
  tb::TBWidgetSafePointer dimmer_;
  tb::TBHiddenPopups hidden_popups_;
};
