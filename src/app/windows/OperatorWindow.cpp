#include "app/windows/OperatorWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/views/OperatorWidget.h"

#include "app/views/ListOpWidget.h"

namespace {

constexpr const char* kOperatorLayout =
    "WindowInfo: size: 170 170\n"
    "OperatorWidget: id: opwidget, gravity: all\n"
    "\tconnection: CView\n"
    "\tenable-list: 1\n"
    "\tenable-opsel: 0\n"
    "\tskin: OperatorWidget\n";

constexpr const char* kListWindowId = "List Basis Elems";

constexpr const char* kTitles[] = {"Density Op.", "Hamiltonian/2π", "Propagator", "Eff. Hamiltonian/2π"};

}  // namespace

OperatorWindow::OperatorWindow(tb::TBWidget* parent, tb::TBID id) : Window(parent, kToolWindowSettings) {
  SetID(id);
  tb::TBNode node;
  LoadResourceData(kOperatorLayout, node);
  GetTitleTextField()->SetFontDescription(GetCalculatedFontDescription());
  // The list window takes its shape rule before its remembered rectangle is
  // applied: squared as a matrix first, it would lose its saved height.
  if (OperatorWidget* view = GetOpWidget(); view && id == tb::TBID(kListWindowId))
    view->SetDrawMode(OperatorWidget::LIST);
  FinalizeSetup(node);
  placed_ = true;
  if (OperatorWidget* view = GetOpWidget()) {
    for (int op = 0; op < 4; ++op)
      if (id == tb::TBID(kTitles[op])) view->SetWhichOp(op);
    set_title();
    SetRect(GetRect());  // fitted again to the title it now has
  }
}

OperatorWidget* OperatorWindow::GetOpWidget() { return GetWidgetByIDAndType<OperatorWidget>(tb::TBID("opwidget")); }

void OperatorWindow::set_title() {
  OperatorWidget* view = GetOpWidget();
  if (!view) return;
  const int op = view->GetWhichOp();
  const char* title = op >= 0 && op < 4 ? kTitles[op] : "?";
  SetText(title);
  if (view->GetDrawMode() != OperatorWidget::LIST) return;
  if (auto* list = view->GetWidgetByIDAndType<ListOpWidget>(tb::TBID("list_widget"))) {
    // Joined as plain text: a title is never parsed as layout.
    const std::string joined = std::string(title) + " | " + ListOpWidget::OpBasisName(list->GetBasisType());
    SetText(joined.c_str());
  }
}

void OperatorWindow::SetRect(const tb::TBRect& rect) {
  tb::TBRect fitted = rect;
  if (OperatorWidget* view = GetOpWidget()) {
    const int mode = view->GetDrawMode();
    if (mode == OperatorWidget::LIST) {
      // Only the width follows the list; a list taller than the window scrolls.
      fitted.w = std::max(GetResizeToFitContentRect(tb::RESIZE_FIT_PREFERRED).w, TitleFitWidth());
      if (tb::TBWidget* parent = GetParent())
        fitted = fitted.MoveIn(tb::TBRect(0, 0, parent->GetRect().w, parent->GetRect().h));
    } else if (mode != OperatorWidget::DROPS) {
      // Never so small that the close button covers the end of the title.
      const int side = std::max(std::abs(std::min(rect.w, rect.h)), TitleFitWidth());
      fitted.w = side;
      fitted.h = side + GetTitleHeight();
      // Widened for the title: kept on screen as the list window is.
      if (side > rect.w)
        if (tb::TBWidget* parent = GetParent())
          fitted = fitted.MoveIn(tb::TBRect(0, 0, parent->GetRect().w, parent->GetRect().h));
    }
  }
  Window::SetRect(fitted);
}

// The title bar keeps room for the close button at both ends, so the content's
// width alone would let it cover the end of a long title.
int OperatorWindow::TitleFitWidth() {
  tb::TBTextField* title = GetTitleTextField();
  const int decoration = GetRect().w - title->GetRect().w;
  return decoration + title->GetPreferredSize().pref_w;
}

bool OperatorWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  // Not refitted before placing: the fit would be remembered over the saved rectangle.
  if (placed_ && ev.target && ev.target->GetID() == tb::TBID("mode_menu")) {
    // Titled first: the width of the list window fits the new title too.
    set_title();
    SetRect(GetRect());
  }
  return Window::OnEvent(ev);
}
