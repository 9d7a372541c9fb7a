// Pop-up windows (menus, dropdown lists): placed next to a target widget or a
// point, kept inside the root, closed by ESC or by a press or context menu
// anywhere outside them. Events they leave unhandled go to their target.
#pragma once
#include <vector>

#include "tb_widget.h"
#include "tb_window.h"

namespace tb {

enum TB_ALIGN {
  TB_ALIGN_LEFT,   // left of the target (or point)
  TB_ALIGN_TOP,    // above
  TB_ALIGN_RIGHT,  // right of it, top edges level
  TB_ALIGN_BOTTOM  // below, left edges level
};

// Where a pop-up goes. Without a point it is placed against the target
// widget; with a point (root coordinates) against that point. When there is
// no room on the asked side it goes to the opposite one; it is always moved
// inside the root.
class TBPopupAlignment {
 public:
  static constexpr int UNSPECIFIED = -32768;

  explicit TBPopupAlignment(TB_ALIGN align = TB_ALIGN_BOTTOM) : align(align) {}
  TBPopupAlignment(const TBPoint& pos_in_root, TB_ALIGN align = TB_ALIGN_BOTTOM)
      : pos_in_root(pos_in_root), align(align) {}

  bool HasPoint() const { return pos_in_root.x != UNSPECIFIED; }
  // The pop-up's rectangle in the coordinates of `target`'s root, for a
  // pop-up of `size` (preferred size when laid out on its own).
  TBRect GetAlignedRect(const TBWidget* target, const TBRect& root_rect, int w, int h) const;

  TBPoint pos_in_root{UNSPECIFIED, UNSPECIFIED};
  TB_ALIGN align;
  // Below or above a target: at least as wide as the target (dropdowns).
  bool expand_to_target_width = true;
};

class TBPopupWindow : public TBWindow {
 public:
  TBOBJECT_SUBCLASS(TBPopupWindow, TBWindow);

  explicit TBPopupWindow(TBWidget* target);
  ~TBPopupWindow() override;

  // Adds the pop-up to the target's root at its preferred size (at most the
  // root's size), placed by `alignment`. False without a target.
  bool Show(const TBPopupAlignment& alignment);

  TBWidget* GetTarget() const { return target_.Get(); }
  // A press on the target itself does not close the pop-up (the target
  // toggles it itself, as a dropdown does).
  void SetKeepOpenOnTargetPress(bool keep) { keep_open_on_target_press_ = keep; }

  // Inside this pop-up, or inside a pop-up opened from it (at any depth).
  bool ContainsIncludingChildPopups(const TBWidget* widget) const;

  TBWidget* GetEventDestination() override { return target_.Get(); }
  bool OnEvent(const TBWidgetEvent& ev) override;
  // Hands the keyboard focus back to the target's side when it was inside.
  void OnDie() override;
  // A pop-up whose target was deleted closes at the next process pass.
  void OnProcess() override;

 private:
  // Watches every event of every tree for presses outside the pop-up.
  class OutsidePressListener : public ::tb::TBWidgetListener {
   public:
    explicit OutsidePressListener(TBPopupWindow* popup);
    ~OutsidePressListener() override;
    bool OnWidgetInvokeEvent(TBWidget* widget, const TBWidgetEvent& ev) override;

   private:
    TBPopupWindow* popup_;
  };
  void OnPressSomewhere(const TBWidget* widget);

  TBWidgetSafePointer target_;
  OutsidePressListener outside_listener_{this};
  bool keep_open_on_target_press_ = false;
};

// The pop-ups a modal window hides while it stands. A modal window is often
// shown from a menu's choice, which is still running below it (and closes its
// menu when it returns) with the choosing press still holding the pointer:
// left alone, the menu stays drawn with the window and the held pointer takes
// the window's first click. The pop-ups are hidden at once, not closed, and the
// pointer is let go; those still open when the modal window goes are closed then.
class TBHiddenPopups {
 public:
  // Hides every pop-up open in `root` and releases the pointer capture.
  void HideAllIn(TBWidget* root);
  // Closes the hidden pop-ups that are still open.
  void CloseAll();

 private:
  std::vector<TBWidgetSafePointer> hidden_;
};

}  // namespace tb
