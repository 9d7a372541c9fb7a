#include "tb_message_window.h"

#include <algorithm>

#include "tb_button.h"
#include "tb_editfield.h"
#include "tb_language.h"
#include "tb_layout.h"
#include "tb_skin.h"
#include "tb_widget_tuning.h"

namespace tb {

namespace {

constexpr const char* kOk = "TBMessageWindow.ok";
constexpr const char* kCancel = "TBMessageWindow.cancel";
constexpr const char* kYes = "TBMessageWindow.yes";
constexpr const char* kNo = "TBMessageWindow.no";

const char* FallbackLabel(const char* id) {
  if (id == kOk) return "OK";
  if (id == kCancel) return "Cancel";
  if (id == kYes) return "Yes";
  return "No";
}

bool HasCancel(TB_MSG msg) { return msg == TB_MSG_OK_CANCEL || msg == TB_MSG_YES_NO_CANCEL; }

bool IsKeyboardEvent(EVENT_TYPE type) {
  return type == EVENT_TYPE_KEY_DOWN || type == EVENT_TYPE_KEY_UP || type == EVENT_TYPE_SHORTCUT;
}

}  // namespace

TBMessageWindow::TBMessageWindow(TBWidget* target, const TBID& id) : target_(target) {
  SetID(id);
  SetSettings(WINDOW_SETTINGS_TITLEBAR | WINDOW_SETTINGS_CAN_ACTIVATE);
}

TBMessageWindow::~TBMessageWindow() {
  // Deleted without dying: the dimmer must not stay and block the program.
  if (TBWidget* dimmer = dimmer_.Get(); dimmer && !dimmer->GetIsDying()) dimmer->Die();
  hidden_popups_.CloseAll();
}

TBWidget* TBMessageWindow::AddButton(TBWidget* row, const char* id) {
  auto* button = new TBButton();
  button->SetID(TBID(id));
  button->SetText(g_tb_lng ? g_tb_lng->GetString(TBID(id), FallbackLabel(id)) : FallbackLabel(id));
  row->AddChild(button);
  return button;
}

bool TBMessageWindow::Show(const char* title, const char* message, const TBMessageWindowSettings* settings) {
  TBWidget* target = target_.Get();
  if (!target) return false;
  const TBMessageWindowSettings chosen = settings ? *settings : TBMessageWindowSettings();
  msg_ = chosen.msg;
  TBWidget* root = target->GetParentRoot();

  if (g_tb_skin && g_tb_skin->GetSkinElement(TBIDC("TBMessageWindow"))) SetSkinBg(TBIDC("TBMessageWindow"));
  SetText(title);

  auto* content = new TBLayout(AXIS_Y);
  content->SetGravity(WIDGET_GRAVITY_ALL);
  content->SetLayoutSize(LAYOUT_SIZE_AVAILABLE);
  content->SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);

  auto* text = new TBEditField();
  text->SetSkinBg(TBID());
  text->SetMultiline(true);
  text->SetWrapping(false);
  text->SetReadOnly(true);
  text->SetStyling(chosen.styling);
  text->SetAdaptToContentSize(true);
  text->SetTextAlign(TB_TEXT_ALIGN_CENTER);
  text->SetIsFocusable(false);
  text->SetText(message);
  content->AddChild(text);

  auto* row = new TBLayout(AXIS_X);
  row->SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_CENTER);
  TBWidget* first = nullptr;
  if (msg_ == TB_MSG_OK || msg_ == TB_MSG_OK_CANCEL)
    first = AddButton(row, kOk);
  else
    first = AddButton(row, kYes);
  if (msg_ == TB_MSG_YES_NO || msg_ == TB_MSG_YES_NO_CANCEL) AddButton(row, kNo);
  if (HasCancel(msg_)) AddButton(row, kCancel);
  content->AddChild(row);
  AddChild(content);

  hidden_popups_.HideAllIn(root);
  if (chosen.dimmer) {
    auto* dimmer = new TBDimmer();
    root->AddChild(dimmer);
    dimmer_.Set(dimmer);
  }
  root->AddChild(this);

  const TBRect bounds = root->GetRect();
  WrapToFit(text, bounds.w);
  const TBRect fit = GetResizeToFitContentRect(RESIZE_FIT_PREFERRED);
  SetRect(TBRect((bounds.w - fit.w) / 2, (bounds.h - fit.h) / 2, fit.w, fit.h));
  first->SetFocus(WIDGET_FOCUS_REASON_UNKNOWN);
  return true;
}

void TBMessageWindow::WrapToFit(TBEditField* text, int screen_w) {
  const TBDimensionConverter& dp = TBGetDimensionConverter();
  const int widest =
      std::min(dp.DpToPx(tuning::kMessageMaxWidthDp), screen_w - 2 * dp.DpToPx(tuning::kMessageScreenSpaceDp));
  const int window_w = GetPreferredSize().pref_w;
  if (window_w <= widest) return;
  // The room the frame, the margins and the caret leave for the lines.
  const int room = widest - (window_w - text->GetTextLayout().ContentWidth());
  text->SetWrapping(true);
  text->SetVirtualWidth(std::max(room, 1));
  // As wide as the longest wrapped line, so that centring keeps every line inside the field.
  text->SetVirtualWidth(std::max(text->GetTextLayout().ContentWidth(), 1));
}

TBRect TBMessageWindow::GetPaddingRect() {
  return TBWindow::GetPaddingRect().Shrink(TBGetDimensionConverter().DpToPx(tuning::kMessageMarginDp));
}

PreferredSize TBMessageWindow::OnCalculatePreferredSize(const SizeConstraints& constraints) {
  const int margin = TBGetDimensionConverter().DpToPx(tuning::kMessageMarginDp);
  PreferredSize ps = TBWindow::OnCalculatePreferredSize(constraints);
  ps.min_w += 2 * margin;
  ps.pref_w += 2 * margin;
  ps.min_h += 2 * margin;
  ps.pref_h += 2 * margin;
  return ps;
}

bool TBMessageWindow::IsAnswerButton(const TBWidget* widget) const {
  if (!widget || !widget->IsOfType<TBButton>() || !IsAncestorOf(widget)) return false;
  const uint32_t id = uint32_t(widget->GetID());
  return id == uint32_t(TBID(kOk)) || id == uint32_t(TBID(kCancel)) || id == uint32_t(TBID(kYes)) ||
         id == uint32_t(TBID(kNo));
}

bool TBMessageWindow::Answer(const TBID& button_id) {
  TBWidgetSafePointer self(this);
  TBWidgetEvent click(EVENT_TYPE_CLICK);
  click.ref_id = button_id;
  InvokeEvent(click);
  if (self.Get()) Close();
  return true;
}

bool TBMessageWindow::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_CLICK && ev.target != this && IsAnswerButton(ev.target)) return Answer(ev.target->GetID());
  if (ev.type == EVENT_TYPE_KEY_DOWN && ev.special_key == TB_KEY_ESC) {
    if (HasCancel(msg_)) return Answer(TBID(kCancel));
    if (msg_ == TB_MSG_OK) return Answer(TBID(kOk));
  }
  if (TBWindow::OnEvent(ev)) return true;
  // A dimmed window is modal: keys it does not answer stop here instead of
  // travelling on to the target behind the dimmer.
  return dimmer_.Get() && IsKeyboardEvent(ev.type);
}

void TBMessageWindow::OnDie() {
  hidden_popups_.CloseAll();
  if (TBWidget* dimmer = dimmer_.Get()) dimmer->Die();
  TBWindow::OnDie();
}

}  // namespace tb
