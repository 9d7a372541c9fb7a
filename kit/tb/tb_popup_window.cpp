#include "tb_popup_window.h"

#include <algorithm>

namespace tb {

namespace {

// The pop-up window a widget belongs to, or null.
const TBPopupWindow* EnclosingPopup(const TBWidget* widget) {
  for (const TBWidget* w = widget; w; w = w->GetParent())
    if (const auto* popup = TBSafeCast<TBPopupWindow>(w)) return popup;
  return nullptr;
}

TBRect TargetRectInRoot(const TBWidget* target) {
  int x = 0, y = 0;
  target->ConvertToRoot(x, y);
  return TBRect(x, y, target->GetRect().w, target->GetRect().h);
}

}  // namespace

// ---- TBPopupAlignment ---------------------------------------------------------

TBRect TBPopupAlignment::GetAlignedRect(const TBWidget* target, const TBRect& root_rect, int w, int h) const {
  // The anchor: a point is a zero-sized target.
  const TBRect anchor = HasPoint() || !target ? TBRect(pos_in_root.x, pos_in_root.y, 0, 0) : TargetRectInRoot(target);
  if (!HasPoint() && expand_to_target_width && (align == TB_ALIGN_BOTTOM || align == TB_ALIGN_TOP))
    w = std::max(w, anchor.w);
  w = std::min(w, root_rect.w);
  h = std::min(h, root_rect.h);

  int x = anchor.x, y = anchor.y;
  switch (align) {
    case TB_ALIGN_BOTTOM:
    case TB_ALIGN_TOP: {
      const int below = anchor.y + anchor.h;
      const int above = anchor.y - h;
      const bool fits_below = below + h <= root_rect.y + root_rect.h;
      const bool fits_above = above >= root_rect.y;
      y = align == TB_ALIGN_BOTTOM ? (fits_below || !fits_above ? below : above)
                                   : (fits_above || !fits_below ? above : below);
      break;
    }
    case TB_ALIGN_RIGHT:
    case TB_ALIGN_LEFT: {
      const int right = anchor.x + anchor.w;
      const int left = anchor.x - w;
      const bool fits_right = right + w <= root_rect.x + root_rect.w;
      const bool fits_left = left >= root_rect.x;
      x = align == TB_ALIGN_RIGHT ? (fits_right || !fits_left ? right : left)
                                  : (fits_left || !fits_right ? left : right);
      break;
    }
  }
  return TBRect(x, y, w, h).MoveIn(root_rect);
}

// ---- TBPopupWindow ---------------------------------------------------------------

TBPopupWindow::OutsidePressListener::OutsidePressListener(TBPopupWindow* popup) : popup_(popup) {
  AddGlobalListener(this);
}

TBPopupWindow::OutsidePressListener::~OutsidePressListener() { RemoveGlobalListener(this); }

bool TBPopupWindow::OutsidePressListener::OnWidgetInvokeEvent(TBWidget* widget, const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_POINTER_DOWN || ev.type == EVENT_TYPE_CONTEXT_MENU) popup_->OnPressSomewhere(widget);
  return false;  // the press still reaches what it was aimed at
}

TBPopupWindow::TBPopupWindow(TBWidget* target) : target_(target) {
  SetSkinBg(TBID("TBPopupWindow"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  SetSettings(WINDOW_SETTINGS_NONE);
}

TBPopupWindow::~TBPopupWindow() = default;

bool TBPopupWindow::Show(const TBPopupAlignment& alignment) {
  TBWidget* target = target_.Get();
  if (!target) return false;
  TBWidget* root = target->GetParentRoot();
  root->AddChild(this);
  const PreferredSize ps = GetPreferredSize();
  const TBRect root_rect(0, 0, root->GetRect().w, root->GetRect().h);
  SetRect(alignment.GetAlignedRect(target, root_rect, ps.pref_w, ps.pref_h));
  return true;
}

bool TBPopupWindow::ContainsIncludingChildPopups(const TBWidget* widget) const {
  // Follow pop-up -> target links upwards until this pop-up is reached.
  for (int guard = 0; widget && guard < 64; ++guard) {
    if (widget == this || IsAncestorOf(widget)) return true;
    const TBPopupWindow* popup = EnclosingPopup(widget);
    if (!popup) return false;
    widget = popup->GetTarget();
  }
  return false;
}

void TBPopupWindow::OnPressSomewhere(const TBWidget* widget) {
  if (GetIsDying() || ContainsIncludingChildPopups(widget)) return;
  const TBWidget* target = target_.Get();
  if (keep_open_on_target_press_ && target && target->IsAncestorOf(widget)) return;
  Close();
}

void TBPopupWindow::OnDie() {
  TBWindow::OnDie();
  if (!focused_widget || !IsAncestorOf(focused_widget)) return;
  TBWidget* target = target_.Get();
  if (!target || target->GetIsDying() || target->SetFocus(WIDGET_FOCUS_REASON_UNKNOWN)) return;
  if (TBWindow* window = TBWindow::GetParentWindow(target); window && !window->GetIsDying()) window->EnsureFocus();
}

void TBPopupWindow::OnProcess() {
  TBWindow::OnProcess();
  if (!target_.Get() && !GetIsDying()) Close();
}

bool TBPopupWindow::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_KEY_DOWN && ev.special_key == TB_KEY_ESC) {
    Close();
    return true;
  }
  if (TBWindow::OnEvent(ev)) return true;
  // Pointer input inside the pop-up is not the target's: a wheel over a
  // menu must not zoom the view below it. Clicks go on (choices).
  switch (ev.type) {
    case EVENT_TYPE_LONG_CLICK:
    case EVENT_TYPE_POINTER_DOWN:
    case EVENT_TYPE_POINTER_UP:
    case EVENT_TYPE_POINTER_MOVE:
    case EVENT_TYPE_WHEEL:
    case EVENT_TYPE_CONTEXT_MENU:
      return ev.target && IsAncestorOf(ev.target);
    default:
      return false;
  }
}

// ---- TBHiddenPopups -------------------------------------------------------------

void TBHiddenPopups::HideAllIn(TBWidget* root) {
  TBWidget::ReleaseCapture();
  if (!root) return;
  for (TBWidget* w = root->GetFirstChild(); w; w = w->GetNext()) {
    if (!w->IsOfType<TBPopupWindow>()) continue;
    // One already closing may still be fading out.
    w->SetVisibility(WIDGET_VISIBILITY_INVISIBLE);
    if (!w->GetIsDying()) hidden_.emplace_back(w);
  }
}

void TBHiddenPopups::CloseAll() {
  const std::vector<TBWidgetSafePointer> hidden = std::move(hidden_);
  hidden_.clear();
  for (const TBWidgetSafePointer& popup : hidden)
    if (auto* window = static_cast<TBPopupWindow*>(popup.Get()); window && !window->GetIsDying()) window->Close();
}

}  // namespace tb
