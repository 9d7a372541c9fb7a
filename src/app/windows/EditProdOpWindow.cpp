#include "app/windows/EditProdOpWindow.h"

#include <cmath>
#include <exception>

#include "app/windows/ToolWindows.h"
#include "app/windows/WidgetAnimationGeneric.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"
#include "tb/tb_animation.h"
#include "tb/tb_editfield.h"

namespace {

constexpr const char* kEditProdOpLayout =
    "TBLayout: axis:y, size:available, position:center, distribution-position:center, id:layout, "
    "distribution:available\n"
    "\tTBWidget: id:dropfield, gravity:all, skin:PrOpWindow, visibility:visible\n"
    "\t\tlp: min-width:200, min-height:180, pref-width:280, pref-height:240\n"
    "\tTBTextField: text:\"Product Op. Expression:\"\n"
    "\tTBEditField: multiline:0, gravity:all, id:editfield, autofocus:1\n"
    "\tTBLayout: axis:x, spacing:0, size:preferred\n"
    "\t\tTBButton: text:\"Cancel\", id:EditProdOpWindow.cancel, skin:TBButton.flat\n"
    "\t\tTBButton: text:\"Apply\", id:EditProdOpWindow.apply, skin:TBButton.flat\n"
    "\t\tTBButton: text:\"OK\", id:EditProdOpWindow.ok, skin:TBButton.flat\n";

const SimulationEntities::ent_set kSpinSystem{Simulation::SYSPARAM, Simulation::NSPIN};

// The state a simulation falls back to when its own does not fit the spin system.
constexpr const char* kFallbackState = "I1z";

// Evaluated on the constants' private copy: an assignment in the text changes nothing else.
bool IsStateOfSpins(const std::string& text, int spins) {
  try {
    const Eigen::MatrixXcd value = Ieval(text, spins, false, op_globals());
    return value.rows() == value.cols() && double(value.rows()) == std::pow(2.0, spins) && value.allFinite();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

EditProdOpWindow::EditProdOpWindow(tb::TBWidget* target, Simulation& sim, const PreviewFactory& make_preview)
    : Window(target, kToolWindowSettings), preview_sim_(sim) {
  SetID(tb::TBIDC("EditProdOpWindow"));
  SetText(ToolWindowTitle(GetID()));
  preview_sim_.setSequence(std::shared_ptr<Sequence>(), false);
  preview_ = make_preview ? make_preview(preview_sim_) : makeDropletPreview(preview_sim_);
  preview_->setColors(kForeground, kValidBackground);
  preview_->setCamera(previewCamera());
  tb::TBNode node;
  LoadResourceData(kEditProdOpLayout, node);
  SetValid(false);
  auto* field = GetWidgetByIDAndType<tb::TBEditField>(tb::TBIDC("editfield"));
  if (field) field->SetText(preview_sim_.getRhoInitialExpr().c_str());
  FinalizeSetup(node);
  // The field takes the focus on opening: typing goes on after the expression,
  // not before it. Placed once the field has its size, so the end is in view.
  if (field) field->SetCaretPosition(field->GetText().Std().size());
  tb::TBAnimationManager::StartAnimation(new WidgetAnimationGeneric(this, tb::EVENT_TYPE_CUSTOM, tb::TBID(0u), false),
                                         tb::ANIMATION_CURVE_LINEAR, kTurnDurationMs, tb::ANIMATION_TIME_FIRST_FRAME);
}

EditProdOpWindow::~EditProdOpWindow() { preview_.reset(); }

std::string EditProdOpWindow::getOpString() {
  const tb::TBWidget* field = GetWidgetByID(tb::TBIDC("editfield"));
  return field ? std::string(field->GetText().CStr()) : std::string();
}

bool EditProdOpWindow::validateOp() {
  const std::string text = getOpString();
  const bool valid = IsStateOfSpins(text, int(preview_sim_.getNumSpins()));
  if (valid) preview_sim_.setRhoInitialExpr(text);
  SetValid(valid);
  return valid;
}

void EditProdOpWindow::FollowSpinSystem() {
  preview_sim_.setNumSpins(g_sim.getNumSpins());
  if (validateOp()) return;
  // A state that needs a spin now gone is reported once, by the main simulation;
  // the preview falls back as that one does, without a message box of its own.
  const std::string shown = preview_sim_.getRhoInitialExpr();
  if (shown != "random" && !IsStateOfSpins(shown, int(preview_sim_.getNumSpins())))
    preview_sim_.setRhoInitialExpr(kFallbackState);
}

void EditProdOpWindow::SetValid(bool valid) {
  for (const char* id : {"EditProdOpWindow.ok", "EditProdOpWindow.apply"})
    if (tb::TBWidget* button = GetWidgetByID(tb::TBID(id))) button->SetState(tb::WIDGET_STATE_DISABLED, !valid);
  preview_->setColors(kForeground, valid ? kValidBackground : kInvalidBackground);
  Invalidate();
}

void EditProdOpWindow::ApplyToGlobalSimulation() { g_sim.setRhoInitialExpr(getOpString()); }

bool EditProdOpWindow::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type == tb::EVENT_TYPE_CLICK && ev.target) {
    const tb::TBID id = ev.target->GetID();
    const bool ok = id == tb::TBIDC("EditProdOpWindow.ok");
    if (!ev.target->GetDisabled() && (ok || id == tb::TBIDC("EditProdOpWindow.apply"))) {
      ApplyToGlobalSimulation();
      if (ok) {
        Close();
      } else if (tb::TBWidget* field = GetWidgetByID(tb::TBIDC("editfield"))) {
        field->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);  // typing goes on in the expression
      }
      return true;
    }
    if (id == tb::TBIDC("EditProdOpWindow.cancel")) {
      Close();
      return true;
    }
  }
  if (ev.type == tb::EVENT_TYPE_KEY_DOWN && ev.special_key == tb::TB_KEY_ENTER) {
    const tb::TBWidget* ok = GetWidgetByID(tb::TBIDC("EditProdOpWindow.ok"));
    if (ok && !ok->GetDisabled()) {
      ApplyToGlobalSimulation();
      if (!(ev.modifierkeys & tb::TB_SHIFT)) Close();
    }
    return true;
  }
  if (ev.type == tb::EVENT_TYPE_CHANGED && ev.target && ev.target->GetID() == tb::TBIDC("editfield")) {
    validateOp();
    return true;
  }
  if (ev.type == tb::EVENT_TYPE_CUSTOM) {
    preview_->turn(0.01f);
    return true;
  }
  return Window::OnEvent(ev);
}

void EditProdOpWindow::OnProcess() {
  Window::OnProcess();
  if (g_sim.has_changed(kSpinSystem)) FollowSpinSystem();
  preview_->show(preview_sim_, preview_sim_.rho_cached(0));
  if (preview_->needsPaint()) {
    preview_->paint();
    preview_sim_.reset_changed();
  }
}

void EditProdOpWindow::OnPaint(const tb::PaintProps& paint_props) {
  if (tb::TBWidget* field = GetWidgetByID(tb::TBIDC("dropfield"))) {
    tb::TBRect dst = field->GetRect();
    const tb::TBRect content = GetPaddingRect();
    dst.x += content.x;
    dst.y += content.y;
    preview_->draw(dst);
  }
  Window::OnPaint(paint_props);
}

void EditProdOpWindow::OnResized(int old_w, int old_h) {
  tb::TBWindow::OnResized(old_w, old_h);
  FillContent();
}

void EditProdOpWindow::OnLayout() {
  tb::TBWindow::OnLayout();
  FillContent();
}

void EditProdOpWindow::FillContent() {
  if (tb::TBWidget* layout = GetWidgetByID(tb::TBIDC("layout"))) layout->SetRect(GetPaddingRect());
  if (tb::TBWidget* field = GetWidgetByID(tb::TBIDC("dropfield")))
    preview_->resize(field->GetRect().w, field->GetRect().h);
}
