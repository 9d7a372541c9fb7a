// TBWindow: a movable, resizable frame with a title bar and a close button;
// one window per root is active. TBDimmer: shades everything below a window.
#pragma once
#include "tb_text_field.h"
#include "tb_widget.h"
#include "tb_widget_listener.h"

namespace tb {

enum WINDOW_SETTINGS {
  WINDOW_SETTINGS_NONE = 0,
  WINDOW_SETTINGS_TITLEBAR = 1,
  WINDOW_SETTINGS_RESIZABLE = 2,
  WINDOW_SETTINGS_CLOSE_BUTTON = 4,
  WINDOW_SETTINGS_CAN_ACTIVATE = 8,
  WINDOW_SETTINGS_DEFAULT = 15
};
inline WINDOW_SETTINGS operator|(WINDOW_SETTINGS a, WINDOW_SETTINGS b) { return WINDOW_SETTINGS(int(a) | int(b)); }

enum RESIZE_FIT {
  RESIZE_FIT_PREFERRED,         // preferred size
  RESIZE_FIT_MINIMAL,           // minimal size
  RESIZE_FIT_CURRENT_OR_NEEDED  // current size, grown where the minimal size needs it
};

class TBWindow;

// The title bar: dragging it moves its window.
class TBWindowTitleBar : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBWindowTitleBar, TBWidget);
  explicit TBWindowTitleBar(TBWindow* window);
  bool OnEvent(const TBWidgetEvent& ev) override;

 private:
  TBWindow* window_;
  TBPoint down_root_;
  TBRect down_rect_;
};

// The close button. Deliberately not a TBButton: windows re-send clicks of
// buttons to their owners, never those of the close button.
class TBWindowCloseButton : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBWindowCloseButton, TBWidget);
  explicit TBWindowCloseButton(TBWindow* window);
  bool OnEvent(const TBWidgetEvent& ev) override;

 private:
  TBWindow* window_;
};

// The grip in the bottom right corner: dragging it resizes its window.
class TBWindowResizer : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBWindowResizer, TBWidget);
  explicit TBWindowResizer(TBWindow* window);
  bool OnEvent(const TBWidgetEvent& ev) override;

 private:
  TBWindow* window_;
  TBPoint down_root_;
  TBRect down_rect_;
};

class TBWindow : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBWindow, TBWidget);

  TBWindow();
  ~TBWindow() override;

  // The nearest window at or above `widget`, or null.
  static TBWindow* GetParentWindow(TBWidget* widget);

  void SetSettings(WINDOW_SETTINGS settings);
  WINDOW_SETTINGS GetSettings() const { return settings_; }

  // Whether Space clicks the focused button or check box inside the window
  // (Enter always does). Off, a window leaves Space to its owners.
  void SetClickBySpace(bool click) { click_by_space_ = click; }
  bool GetClickBySpace() const { return click_by_space_; }

  // Whether the window, given the keyboard with nothing inside to restore or
  // asking for it (autofocus), holds it itself until Tab or a click moves it in,
  // rather than handing it to its first focusable widget; also when nothing
  // inside can take it, so that its keys reach it all the same.
  void SetHoldsKeyboardFirst(bool hold) { holds_keyboard_first_ = hold; }
  bool GetHoldsKeyboardFirst() const { return holds_keyboard_first_; }

  // The title.
  bool SetText(const char* text) override { return title_.SetText(text); }
  TBStr GetText() const override { return title_.GetText(); }
  // 0 without a title bar.
  int GetTitleHeight();
  TBTextField* GetTitleTextField() { return &title_; }
  TBWidget* GetTitleBar() { return &title_bar_; }
  TBWidget* GetCloseButton() { return &close_button_; }
  TBWidget* GetResizer() { return &resizer_; }

  // The current position with the fitted size, each side at most the parent's.
  TBRect GetResizeToFitContentRect(RESIZE_FIT fit = RESIZE_FIT_PREFERRED);
  // Applies GetResizeToFitContentRect through the virtual SetRect.
  void ResizeToFitContent(RESIZE_FIT fit = RESIZE_FIT_PREFERRED);

  // Keeps focus inside; else focuses the last focused widget, the autofocus
  // widget, or the first focusable one (the window itself where it holds the
  // keyboard first). False when the window has nothing that could take it.
  bool EnsureFocus();
  // Makes this the active window of its root and raises it to the top.
  void Activate();
  bool IsActive() const { return GetState(WIDGET_STATE_SELECTED); }
  // Dies, fading out where animations run.
  void Close() { Die(); }

  // Below the title bar, in window coordinates.
  TBRect GetPaddingRect() override;
  PreferredSize OnCalculatePreferredSize(const SizeConstraints& constraints) override;
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;
  bool OnEvent(const TBWidgetEvent& ev) override;
  void OnResized(int old_w, int old_h) override;
  // Decorations follow the title's font and the skin; the content follows
  // its preferred size (rows added after the window was sized).
  void OnLayout() override;
  void OnInflateChild(TBWidget* child) override;
  void OnChildAdded(TBWidget* child) override;
  void OnAdded() override;
  void OnDie() override;
  void OnRemove() override;
  void OnFocusChanged(bool focused) override;
  bool GetFadeOnShowAndDie() const override { return true; }

  // Moves focus to the next (or previous) focusable widget of the window.
  bool MoveFocus(bool forward);

 private:
  // Sees presses anywhere (a child may handle them) and focus moves.
  class ActivationListener : public TBWidgetListener {
   public:
    explicit ActivationListener(TBWindow* window);
    ~ActivationListener() override;
    bool OnWidgetInvokeEvent(TBWidget* widget, const TBWidgetEvent& ev) override;
    void OnWidgetFocusChanged(TBWidget* widget, bool focused) override;

   private:
    TBWindow* window_;
  };
  void OnPressInside();
  bool IsDecoration(const TBWidget* widget) const;
  void PlaceDecorations();
  void PlaceContent(TBWidget* child);
  void PlaceAllContent();
  void SetActiveLook(bool active);
  // Keys reach the window, and none of its widgets acts on them.
  bool HoldKeyboardItself();
  void RaiseToTop();
  // Active, or the focus is inside: closing then activates the topmost other window.
  bool HoldsKeyboard() const;
  void ActivateTopmostOther();

  WINDOW_SETTINGS settings_ = WINDOW_SETTINGS_DEFAULT;
  bool click_by_space_ = true;
  bool holds_keyboard_first_ = false;
  TBWindowTitleBar title_bar_;
  TBTextField title_;
  TBWindowCloseButton close_button_;
  TBWindowResizer resizer_;
  TBWidgetSafePointer last_focus_;
  ActivationListener activation_listener_{this};
};

// Covers its parent (the root) and follows its size; swallows pointer and
// wheel input so nothing below it can be used.
class TBDimmer : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(TBDimmer, TBWidget);
  TBDimmer();
  void OnAdded() override;
  bool OnEvent(const TBWidgetEvent& ev) override;
  bool GetFadeOnShowAndDie() const override { return true; }
};

}  // namespace tb
