#include "app/views/OperatorWidget.h"

#include <cmath>
#include <exception>
#include <numbers>
#include <unsupported/Eigen/MatrixFunctions>

#include "app/windows/OperatorWindow.h"
#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "render/DropMapRuRU.h"
#include "sim/Simulation.h"
#include "tb/tb_menu_window.h"
#include "tb/tb_node.h"
#include "tb/tb_popup_window.h"
#include "tb/tb_value_group.h"

#include "app/views/ListOpWidget.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr const char* kModeNames[] = {
    "Colored Matrix Elements", "Color Matrix with Values", "Matrix Monochrome", "Matrix Values Only", "DROPS",
    "List Basis Elements"};
constexpr const char* kOpNames[] = {"Density Operator", "Hamiltonian/2π", "Propagator", "Eff. Hamiltonian/2π"};
constexpr int kNumBases = 8;

glm::vec4 PrefColor(const char* name, const glm::vec4& def) { return g_prefs.GetVec4(name, def, true); }

}  // namespace

OperatorWidget::OperatorWidget() {
  font_ = GetCalculatedFontDescription();
  font_.SetID(tb::TBID("Roboto"));
  SetWantLongClick(true);
  SetIsFocusable(true);
}

OperatorWidget::~OperatorWidget() {
  tb::TBWidgetValue* shared = tb::g_value_group.GetValue(tb::TBID("CView"));
  if (shared && shared->GetValue().GetType() == tb::TBValue::TYPE_OBJECT && shared->GetValue().GetObject() == this) {
    GetTBValue().SetNull();
    shared->SetFromWidget(this);
  }
}

const char* OperatorWidget::getModeName(int mode) { return mode >= 0 && mode < 6 ? kModeNames[mode] : nullptr; }

const char* OperatorWidget::getOpName(int op) { return op >= 0 && op < 4 ? kOpNames[op] : nullptr; }

void OperatorWidget::OnInflate(const tb::INFLATE_INFO& info) {
  tb::TBWidget::OnInflate(info);
  own_skin_ = GetSkinBg();
  field_.set_fg(PrefColor("Foreground", glm::vec4(1, 1, 1, 1)));
  field_.set_bg(PrefColor("Background", glm::vec4(0, 0, 0, 1)));
  if (field_.getModel() == glm::mat4(0.0f)) SetUpCamera();
  BuildMenu(info.node->GetValueInt("enable-mode", 1) != 0, info.node->GetValueInt("enable-list", 0) != 0,
            info.node->GetValueInt("enable-opsel", 1) != 0);
  ResetColorScale();
  SetMenuItemSelected(getModeName(mode_), true);
  SetMenuItemSelected(getOpName(op_choice_), true);
  ChooseSkinForMode();
  update_op();
  RefitToSize();
}

void OperatorWidget::ChooseSkinForMode() {
  const bool covered = mode_ == DROPS && drop_map_ && field_.getTarget() && field_.bg().a >= 1.0f;
  SetSkinBg(covered ? tb::TBID() : own_skin_);
}

void OperatorWidget::BuildMenu(bool modes, bool list, bool opsel) {
  menu_source_.DeleteAllItems();
  if (modes)
    for (int m = COLORED; m <= DROPS; ++m) menu_source_.AddItem(new tb::TBGenericStringItem(getModeName(m)));
  if (list) {
    menu_source_.AddItem(new tb::TBGenericStringItem(getModeName(LIST), ListOpWidget::NewBasisNameSource()));
    menu_source_.AddItem(new tb::TBGenericSeparatorItem);
  }
  if (opsel) {
    menu_source_.AddItem(new tb::TBGenericSeparatorItem);
    for (int op = DENSITY; op <= EFF_HAMILTONIAN; ++op)
      menu_source_.AddItem(new tb::TBGenericStringItem(getOpName(op)));
  }
}

void OperatorWidget::SetMenuItemSelected(const char* name, bool selected) {
  if (!name) return;
  const tb::TBID id(name);
  for (int i = 0; i < menu_source_.GetNumItems(); ++i)
    if (tb::TBGenericStringItem* item = menu_source_.GetItem(i); item && item->id == id)
      item->SetState(selected ? tb::WIDGET_STATE_SELECTED : tb::WIDGET_STATE_NONE);
}

// An all-zero or non-finite initial state would give an infinite scale and NaN colours.
void OperatorWidget::ResetColorScale() {
  color_scale_ = 1.0;
  if (op_choice_ != DENSITY) return;
  const Eigen::MatrixXcd& rho0 = g_sim.getRhoInitial();
  const double largest = rho0.size() ? rho0.cwiseAbs().maxCoeff() : 0.0;
  if (std::isfinite(largest) && largest > 0.0) color_scale_ = 1.0 / largest;
}

void OperatorWidget::SetDrawMode(int mode) {
  if (mode == mode_) return;
  if (mode_ == DROPS) drop_map_.reset();
  if (mode_ == LIST)
    if (tb::TBWidget* list = FindList()) list->Die();
  SetMenuItemSelected(getModeName(mode_), false);
  mode_ = ((mode % 6) + 6) % 6;
  SetMenuItemSelected(getModeName(mode_), true);
  if (mode_ == DROPS) {
    try {
      drop_map_ = std::make_shared<DropMapRuRU>(field_, g_sim);
    } catch (const std::exception& error) {
      QVLOG(ERROR, "Unable to show droplets: ", bounded_text::Capped(error.what()), "\n");
    }
  }
  ChooseSkinForMode();
  if (mode_ == LIST) {
    // Inflated by class name: the list view is an independent widget class.
    tb::TBNode node;
    if (node.ReadData("ListOpWidget: id: list_widget\n") && tb::g_widgets_reader)
      tb::g_widgets_reader->LoadNodeTree(this, &node);
    if (tb::TBWidget* list = FindList()) {
      list->SetRect(GetPaddingRect());
      list->SetGravity(tb::WIDGET_GRAVITY_ALL);
    }
  }
  update_op();
  RefitToSize();
}

void OperatorWidget::SetWhichOp(int op) {
  SetMenuItemSelected(getOpName(op_choice_), false);
  op_choice_ = ((op % 4) + 4) % 4;
  SetMenuItemSelected(getOpName(op_choice_), true);
  update_op();
  RefitToSize();
}

void OperatorWidget::SetFrame(int frame) {
  frame_ = frame;
  update_op();
}

tb::TBWidget* OperatorWidget::FindList() {
  for (tb::TBWidget* child = GetFirstChild(); child; child = child->GetNext())
    if (child->GetID() == tb::TBID("list_widget")) return child;
  return nullptr;
}

void OperatorWidget::update_op() {
  switch (op_choice_) {
    case HAMILTONIAN:
      op_ = g_sim.getCurHam(frame_) / kTwoPi;
      break;
    case PROPAGATOR:
      op_ = g_sim.getCurU(frame_);
      break;
    case EFF_HAMILTONIAN: {
      const double t = double(g_sim.getEvoTicks(g_sim.getTick())) * 1e-9;
      if (t != 0.0)
        op_ = g_sim.getCurU(frame_).log() / std::complex<double>(0.0, -kTwoPi * t);
      else
        op_ = g_sim.getHamAt(0) / kTwoPi;
      break;
    }
    default:
      op_ = frame_ >= 0 ? g_sim.rho_cached(unsigned(frame_)) : g_sim.acq_cached(unsigned(~frame_));
  }
  if (mode_ == LIST) NotifyWindowOfList();
  ShowOnDroplets();
  Invalidate();
}

// Without droplets (no usable GL) the view stays empty rather than ending the program.
void OperatorWidget::ShowOnDroplets() {
  if (!drop_map_) return;
  try {
    drop_map_->updateDisplay(g_sim, &op_, NormalizeForDroplets());
  } catch (const std::exception& error) {
    QVLOG(ERROR, "Unable to show droplets: ", bounded_text::Capped(error.what()), "\n");
    drop_map_.reset();
    ChooseSkinForMode();
  }
}

void OperatorWidget::NotifyWindowOfList() {
  tb::TBWidget* list = FindList();
  if (!list) return;
  if (auto* typed = tb::TBSafeCast<ListOpWidget>(list)) typed->OpChanged(op_);
  if (auto* window = tb::TBSafeCast<OperatorWindow>(GetParent())) {
    tb::TBWidget marker;
    marker.SetID(tb::TBID("mode_menu"));
    tb::TBWidgetEvent ev(tb::EVENT_TYPE_CUSTOM);
    ev.target = &marker;
    window->OnEvent(ev);
  }
}

void OperatorWidget::OnProcess() {
  bool changed = false;
  if (g_sim.has_changed({Simulation::RHO0})) {
    ResetColorScale();
    changed = true;
  }
  if (g_sim.has_changed({Simulation::RHOCACHE, Simulation::NSPIN, Simulation::SYSPARAM})) {
    update_op();
    changed = true;
  }
  if (g_sim.has_changed({Simulation::NSPIN})) RefitToSize();
  if (mode_ != DROPS) return;
  // update_op has handed the droplets their values; otherwise a rebuilt layout needs them again.
  if (!changed && field_.needs_paint()) ShowOnDroplets();
  // Droplets showing the same values as before (a Hamiltonian within a period) are not drawn again.
  if (field_.needs_paint()) {
    if (field_.getTarget()) field_.paintGL();
    Invalidate();
  }
}

void OperatorWidget::prefChanged(const std::string& name) {
  if (name == "Foreground")
    field_.set_fg(PrefColor("Foreground", glm::vec4(1, 1, 1, 1)));
  else if (name == "Background") {
    field_.set_bg(PrefColor("Background", glm::vec4(0, 0, 0, 1)));
    ChooseSkinForMode();
  }
  const std::string group = g_prefs.GetGroup(name.c_str());
  if (name == "Show Axes" || group == "DROPS" || group == "Colors") {
    field_.zoom(0);
    Invalidate();
  }
}

bool OperatorWidget::OpenMenu(const tb::TBWidgetEvent& ev) {
  if (menu_.Get() || menu_source_.GetNumItems() == 0) return true;
  auto* menu = new tb::TBMenuWindow(this, tb::TBID("mode_menu"));
  menu_.Set(menu);
  int x = ev.target_x, y = ev.target_y;
  ConvertToRoot(x, y);
  menu->Show(&menu_source_, tb::TBPopupAlignment(tb::TBPoint(x, y), tb::TB_ALIGN_BOTTOM), -1);
  return true;
}

bool OperatorWidget::OnEvent(const tb::TBWidgetEvent& ev) {
  if (mode_ == DROPS && OnGLFieldEvent(ev)) return true;
  switch (ev.type) {
    case tb::EVENT_TYPE_CLICK:
      if (ev.target && ev.target->GetID() == tb::TBID("mode_menu")) {
        for (int m = 0; m < 6; ++m)
          if (ev.ref_id == tb::TBID(getModeName(m))) SetDrawMode(m);
        for (int op = 0; op < 4; ++op)
          if (ev.ref_id == tb::TBID(getOpName(op))) SetWhichOp(op);
        for (int k = 0; k < kNumBases; ++k)
          if (ev.ref_id == ListOpWidget::OpBasisID(ListOpWidget::basis_type(k))) {
            SetDrawMode(LIST);
            if (auto* list = tb::TBSafeCast<ListOpWidget>(FindList())) {
              list->SetBasisType(ListOpWidget::basis_type(k));
              update_op();
            }
          }
        return false;
      }
      return ev.count == 2;
    case tb::EVENT_TYPE_LONG_CLICK:
    case tb::EVENT_TYPE_CONTEXT_MENU:
      return OpenMenu(ev);
    case tb::EVENT_TYPE_WHEEL:
      if (mode_ == DROPS) return false;
      color_scale_ = std::abs(color_scale_ - 0.1 * ev.delta_y);
      Invalidate();
      return true;
    default:
      return false;
  }
}

TB_WIDGET_FACTORY(OperatorWidget, tb::TBValue::TYPE_OBJECT, tb::WIDGET_Z_TOP) {}
