#include "app/views/ListOpWidget.h"

#include <cmath>
#include <complex>
#include <algorithm>
#include <cstdio>
#include <vector>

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
  // Every row spans the list: a window widened for its title leaves no empty
  // strip beside the rows, and the line under the header runs across.
  SetLayoutSize(tb::LAYOUT_SIZE_AVAILABLE);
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
  AlignColumns();
}

void ListOpWidget::SpreadValueColumns() {
  for (tb::TBWidget* child = GetFirstChild(); child; child = child->GetNext()) {
    auto* row = tb::TBSafeCast<tb::TBLayout>(child);
    if (!row) continue;
    row->SetLayoutDistribution(tb::LAYOUT_DISTRIBUTION_GRAVITY);
    row->SetLayoutDistributionPosition(tb::LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
    // The real and imaginary parts, the last two cells, share the room left over.
    tb::TBWidget* imaginary = row->GetLastChild();
    tb::TBWidget* real = imaginary ? imaginary->GetPrev() : nullptr;
    for (tb::TBWidget* cell : {real, imaginary})
      if (cell) cell->SetGravity(tb::WIDGET_GRAVITY_ALL);
  }
}

void ListOpWidget::AlignColumns() {
  std::vector<std::vector<tb::TBWidget*>> rows;
  size_t columns = 0;
  for (tb::TBWidget* child = GetFirstChild(); child; child = child->GetNext()) {
    auto* row = tb::TBSafeCast<tb::TBLayout>(child);
    if (!row || row->GetVisibility() == tb::WIDGET_VISIBILITY_GONE) continue;
    std::vector<tb::TBWidget*> cells;
    for (tb::TBWidget* cell = row->GetFirstChild(); cell; cell = cell->GetNext()) cells.push_back(cell);
    columns = std::max(columns, cells.size());
    rows.push_back(std::move(cells));
  }
  for (size_t column = 0; column < columns; ++column) {
    int width = 0;
    for (const auto& cells : rows) {
      if (column >= cells.size()) continue;
      cells[column]->SetLayoutParams(tb::LayoutParams());  // measured by its own text again
      width = std::max(width, cells[column]->GetPreferredSize().pref_w);
    }
    tb::LayoutParams shared;
    shared.min_w = shared.pref_w = width;
    for (const auto& cells : rows)
      if (column < cells.size()) cells[column]->SetLayoutParams(shared);
  }
}

TB_WIDGET_FACTORY(ListOpWidget, tb::TBValue::TYPE_NULL, tb::WIDGET_Z_TOP) {}
