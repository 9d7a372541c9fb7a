// TBMessageWindow: a small window with a message and answer buttons.
#pragma once
#include "tb_popup_window.h"
#include "tb_window.h"

namespace tb {

class TBEditField;

enum TB_MSG { TB_MSG_OK = 0, TB_MSG_OK_CANCEL = 1, TB_MSG_YES_NO = 2, TB_MSG_YES_NO_CANCEL = 3 };

class TBMessageWindowSettings {
 public:
  TBMessageWindowSettings() = default;
  explicit TBMessageWindowSettings(TB_MSG msg) : msg(msg) {}

  TB_MSG msg = TB_MSG_OK;
  bool dimmer = false;   // shade everything below the window
  bool styling = false;  // colour markup in the message
};

// Buttons "TBMessageWindow.ok", ".cancel", ".yes", ".no" (labels from
// g_tb_lng under those ids); the first has focus. A press invokes CLICK on
// the window with ref_id = the button's id, which travels on to the target;
// then the window closes. With a dimmer the window is modal and keeps every
// key and shortcut from its target. Open pop-ups are hidden while it stands
// (and closed with it), so it is drawn above everything and takes the first click.
class TBMessageWindow : public TBWindow {
 public:
  TBOBJECT_SUBCLASS(TBMessageWindow, TBWindow);

  TBMessageWindow(TBWidget* target, const TBID& id);
  ~TBMessageWindow() override;

  // Adds the window (and its dimmer) to the target's root, centred; false
  // when the target is gone.
  bool Show(const char* title, const char* message, const TBMessageWindowSettings* settings = nullptr);

  TBWidget* GetEventDestination() override { return target_.Get(); }
  // A margin inside the frame around the text and the buttons.
  TBRect GetPaddingRect() override;
  PreferredSize OnCalculatePreferredSize(const SizeConstraints& constraints) override;
  bool OnEvent(const TBWidgetEvent& ev) override;
  void OnDie() override;

 private:
  TBWidget* AddButton(TBWidget* row, const char* id);
  // A message too wide for the window's widest (a readable line, and the screen
  // of `screen_w`) wraps its lines inside that width.
  void WrapToFit(TBEditField* text, int screen_w);
  bool IsAnswerButton(const TBWidget* widget) const;
  bool Answer(const TBID& button_id);

  TBWidgetSafePointer target_;
  TBWidgetSafePointer dimmer_;
  TBHiddenPopups hidden_popups_;
  TB_MSG msg_ = TB_MSG_OK;
};

}  // namespace tb
