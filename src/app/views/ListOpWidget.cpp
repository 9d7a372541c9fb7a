#include "app/views/ListOpWidget.h"

#include <cmath>
#include <complex>
#include <cstdio>

#include "foundation/debugx.h"
#include "math/Expectation.h"
#include "sim/Simulation.h"
#include "tb/tb_text_field.h"

namespace {

// Half a unit of the last printed decimal.
constexpr double kThreshold = 0.5e-3;

void showPart(tb::TBWidget& row, const std::string& id, double part) {
  auto* cell = row.GetWidgetByIDAndType<tb::TBTextField>(tb::TBID(id.c_str()));
  if (!cell) return;
  float value = static_cast<float>(part);
  if (std::fabs(value) < kThreshold) value = 0.0f;  // also keeps "-0.000" off the screen
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  cell->SetText(text);
  cell->SetSkinBg(tb::TBIDC(value != 0.0f ? "Rect3x255" : "Rect3x200W"));
}

}  // namespace

ListOpWidget::ListOpWidget() {
  SetAxis(tb::AXIS_Y);
  SetLayoutSize(tb::LAYOUT_SIZE_PREFERRED);
  SetLayoutDistribution(tb::LAYOUT_DISTRIBUTION_PREFERRED);
  SetLayoutDistributionPosition(tb::LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
  SetSpacing(1);
  SetLayoutOverflow(tb::LAYOUT_OVERFLOW_SCROLL);
  SetGravity(tb::WIDGET_GRAVITY_ALL);
  SetIsFocusable(true);
  SetWantLongClick(true);
}

const char* ListOpWidget::OpBasisName(basis_type type) {
  switch (type) {
    case CARTESIAN:
      return "Cartesian {x,y,z,e}";
    case SEMI_CART_A:
      return "Semi-Cart. A {+,-,z,e}";
    case SEMI_CART_A_HOMOG:
      return "Semi-Cart. A, Homog. {+,-,z,e}";
    case SEMI_CART_B:
      return "Semi-Cart. B {x,y,α,β}";
    case SEMI_CART_B_HOMOG:
      return "Semi-Cart. B, Homog. {x,y,α,β}";
    case SINGLE_ELEM:
      return "Single Elem. {+,-,α,β}";
    case RURU:
      return "RURU Basis";
    case QBIT:
      return "Qbit Basis |..><..|";
  }
  return "?";
}

tb::TBID ListOpWidget::OpBasisID(basis_type type) {
  return tb::TBID(static_cast<uint32_t>(tb::TBGetHash("ListBasisID") + static_cast<uint32_t>(type)));
}

tb::TBGenericStringItemSource* ListOpWidget::NewBasisNameSource() {
  auto* source = new tb::TBGenericStringItemSource;
  for (int i = 0; i < kNumBases; ++i) {
    const auto type = static_cast<basis_type>(i);
    source->AddItem(new tb::TBGenericStringItem(OpBasisName(type), OpBasisID(type), tb::TBValue()));
  }
  return source;
}

void ListOpWidget::SetBasisType(basis_type type) {
  if (type == basis_) return;
  basis_ = type;
  built_spins_ = 0;
  Invalidate();
}

void ListOpWidget::OpChanged(const Eigen::MatrixXcd& op) {
  const int spins = static_cast<int>(g_sim.getNumSpins());
  if (built_spins_ != spins) init(spins);
  if (built_spins_ == 0 || !names_) return;
  const Eigen::Index dimension = Eigen::Index(1) << built_spins_;
  if (op.rows() != dimension || op.cols() != dimension) {
    QVLOG(ERROR, "ListOpWidget: operator of size ", op.rows(), "x", op.cols(), " for ", built_spins_, " spins\n");
    return;
  }
  for (size_t i = 0; i < basis_ops_.size() && names_[i]; ++i) {
    const std::string name = names_[i];
    const std::complex<double> c = expectation(op, basis_ops_[i]);
    QVLOG(INFO2, "ex(", name, ",op) = ", c, "\n");
    tb::TBWidget* row = GetWidgetByID(tb::TBID(("Layout" + name).c_str()));
    if (!row) continue;
    if (std::abs(c) >= kThreshold) {
      row->SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
      showPart(*row, "real" + name, c.real());
      showPart(*row, "imag" + name, c.imag());
    } else {
      row->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
    }
  }
}

TB_WIDGET_FACTORY(ListOpWidget, tb::TBValue::TYPE_NULL, tb::WIDGET_Z_TOP) {}
