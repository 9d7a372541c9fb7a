#include "app/windows/OperatorEditWindow.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

#include "app/windows/ToolWindows.h"
#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"
#include "sim/Simulation.h"
#include "tb/tb_skin.h"
#include "tb/tb_widgets_reader.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
const SimulationEntities::ent_set kWatched{Simulation::NSPIN, Simulation::RHO0};

std::string streamed(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

bool isFinite(std::complex<double> value) { return std::isfinite(value.real()) && std::isfinite(value.imag()); }

}  // namespace

OperatorEditWindow::OperatorEditWindow(tb::TBWidget* target) : Window(target, kToolWindowSettings) {
  SetID(tb::TBIDC("OperatorEditWindow"));
  SetText(ToolWindowTitle(GetID()));
  // Its buttons take no keyboard focus: the window takes the keys itself, so
  // Enter and Esc close it whatever was clicked.
  SetHoldsKeyboardFirst(true);
  tb::TBNode node;
  LoadResourceFile(kLayoutFile, node);
  FinalizeSetup(node);
  paramsChanged(g_sim);
}

OperatorEditWindow::~OperatorEditWindow() = default;

void OperatorEditWindow::paramsChanged(const Simulation& sim) {
  const Eigen::MatrixXcd rho = sim.getRhoInitial();
  if (rho.rows() != rho.cols()) return;
  if (last_operator_.rows() == rho.rows() && last_operator_.isApprox(rho)) return;
  const unsigned spins = opedit::spinCountForRows(rho.rows());
  if (spins == 0) {
    QVLOG(WARN, "invalid rho0\n");
    return;
  }
  spin_count_ = spins;
  terms_ = opedit::decomposeOperator(rho, spins);
  last_operator_ = rho;
  ShowSpinWidgets();
  SelectRow(0);
  ResizeToPreferred();
}

void OperatorEditWindow::ShowSpinWidgets() {
  const tb::TBID group2("OEWGroupI2"), group3("OEWGroupI3");
  for (tb::TBWidget* widget = this; widget; widget = widget->GetNextDeep(this)) {
    if (widget->GetGroupID() == group2)
      widget->SetVisibility(spin_count_ > 1 ? tb::WIDGET_VISIBILITY_VISIBLE : tb::WIDGET_VISIBILITY_GONE);
    else if (widget->GetGroupID() == group3)
      widget->SetVisibility(spin_count_ == 3 ? tb::WIDGET_VISIBILITY_VISIBLE : tb::WIDGET_VISIBILITY_GONE);
  }
  const int width = tb::g_tb_skin ? tb::g_tb_skin->GetDimensionConverter()->DpToPx(28 * int(spin_count_) - 1)
                                  : 28 * int(spin_count_) - 1;
  const char* terms_heading = spin_count_ >= 2 ? "Terms" : "";
  const char* add_caption = spin_count_ == 3 ? "Add Term" : spin_count_ == 2 ? "Add" : "+";
  for (auto [id, caption] : {std::pair{"OEWTextTerms", terms_heading}, std::pair{"OEWButtonAdd", add_caption}}) {
    tb::TBWidget* widget = GetWidgetByID(tb::TBID(id));
    if (!widget) continue;
    tb::LayoutParams lp = widget->GetLayoutParams() ? *widget->GetLayoutParams() : tb::LayoutParams();
    lp.SetWidth(width);
    widget->SetLayoutParams(lp);
    widget->SetText(caption);
  }
}

void OperatorEditWindow::SelectRow(unsigned row) {
  selected_row_ = row < terms_.size() ? int(row) : int(terms_.size()) - 1;
  UpdateTable();
  const std::string& name = terms_[size_t(selected_row_)].name;
  for (unsigned spin = 1; spin <= spin_count_ && spin <= name.size(); ++spin) {
    char id[32];
    std::snprintf(id, sizeof id, "OEWButtonI%c%u", name[spin - 1], spin);
    if (tb::TBWidget* button = GetWidgetByID(tb::TBID(id))) button->SetValue(1);
  }
  edit_buffer_.clear();
  UpdateText();
}

void OperatorEditWindow::UpdateTable() {
  tb::TBWidget* table = GetWidgetByID(tb::TBIDC("OEWElemTab"));
  table->DeleteAllChildren();
  std::string rows;
  for (size_t k = 0; k < terms_.size(); ++k) rows += opedit::termRowLayout(terms_[k], int(k), int(k) == selected_row_);
  tb::g_widgets_reader->LoadData(table, rows.c_str());
  Invalidate();

  for (const OperatorElement& term : terms_)
    if (!isFinite(opedit::expressionCoefficient(term))) {
      QVLOG(ERROR, "coefficient of ", bounded_text::ShownName(term.name), " out of range: initial state kept\n");
      return;
    }
  const std::string expression = opedit::termsExpression(terms_);
  try {
    Eigen::MatrixXcd value = Ieval(expression, int(spin_count_), false, op_globals());
    if (!value.allFinite()) {
      QVLOG(ERROR, "initial state ", bounded_text::QuotedName(expression), " is not finite: kept the previous one\n");
      return;
    }
    last_operator_ = std::move(value);
    if (expression != g_sim.getRhoInitialExpr()) g_sim.setRhoInitialExpr(expression);
  } catch (const std::exception& e) {
    QVLOG(ERROR, "initial state ", bounded_text::QuotedName(expression), " not set: ", bounded_text::Capped(e.what()),
          "\n");
  }
}

OperatorEditWindow::Component OperatorEditWindow::EditedComponent() {
  if (IsOn("OEWButtonCart")) return IsOn("OEWButtona") ? Component::Real : Component::Imaginary;
  return IsOn("OEWButtonr") ? Component::Magnitude : Component::Phase;
}

bool OperatorEditWindow::IsOn(const char* id) {
  const tb::TBWidget* widget = GetWidgetByID(tb::TBID(id));
  return widget && widget->GetValue() != 0;
}

double OperatorEditWindow::GetEditValue() {
  if (!edit_buffer_.empty()) {
    try {
      return std::stod(edit_buffer_) * (negative_ ? -1.0 : 1.0);
    } catch (const std::exception&) {
      QVLOG(ERROR, "unable to stod(", bounded_text::ShownName(edit_buffer_), ")\n");
      return 0;
    }
  }
  const std::complex<double> c = terms_[size_t(selected_row_)].value;
  switch (EditedComponent()) {
    case Component::Real:
      return c.real();
    case Component::Imaginary:
      return c.imag();
    case Component::Magnitude:
      return std::hypot(c.real(), c.imag());
    case Component::Phase:
      return std::atan2(c.imag(), c.real()) / kHalfPi;
  }
  return 0;
}

void OperatorEditWindow::SetEditValue(double value) {
  std::complex<double> c = terms_[size_t(selected_row_)].value;
  switch (EditedComponent()) {
    case Component::Real:
      c.real(value);
      break;
    case Component::Imaginary:
      c.imag(value);
      break;
    case Component::Magnitude:
      c = std::polar(value, std::atan2(c.imag(), c.real()));
      break;
    case Component::Phase:
      c = std::polar(std::hypot(c.real(), c.imag()), value * kHalfPi);
      break;
  }
  SetSelectedValue(c);
}

void OperatorEditWindow::SetSelectedValue(std::complex<double> value) {
  OperatorElement& term = terms_[size_t(selected_row_)];
  if (!isFinite(opedit::expressionCoefficient(OperatorElement(term.name, value)))) {
    QVLOG(ERROR, "value out of range: coefficient of ", bounded_text::ShownName(term.name), " kept\n");
    return;
  }
  term.value = value;
}

std::string OperatorEditWindow::GetEditString() {
  if (!edit_buffer_.empty()) return edit_buffer_ + "<color #f22>_</color>";
  char text[64];
  std::snprintf(text, sizeof text, "<color #f22>%.4g</color>", std::abs(opedit::roundTo4Places(GetEditValue())));
  return text;
}

void OperatorEditWindow::UpdateText() {
  static const std::string minus = "\u2212";
  const std::complex<double> old = terms_[size_t(selected_row_)].value;
  const double v = GetEditValue();
  const std::string sign = v < 0 ? minus : "";
  std::string text;
  char buffer[256];
  switch (EditedComponent()) {
    case Component::Real: {
      SetSelectedValue({v, old.imag()});
      const double im = terms_[size_t(selected_row_)].value.imag();
      text = sign + GetEditString() + " " + (im < 0 ? minus : "+") + " i·" + streamed(std::abs(im));
      break;
    }
    case Component::Imaginary:
      SetSelectedValue({old.real(), v});
      text =
          streamed(terms_[size_t(selected_row_)].value.real()) + " " + (v < 0 ? minus : "+") + " i·" + GetEditString();
      break;
    case Component::Magnitude: {
      SetSelectedValue(std::polar(v, std::atan2(old.imag(), old.real())));
      const std::complex<double> c = terms_[size_t(selected_row_)].value;
      std::snprintf(buffer, sizeof buffer, "%s%s·exp(%.4g·iπ/2)", sign.c_str(), GetEditString().c_str(),
                    std::atan2(c.imag(), c.real()) / kHalfPi);
      text = buffer;
      break;
    }
    case Component::Phase: {
      SetSelectedValue(std::polar(std::hypot(old.real(), old.imag()), v * kHalfPi));
      const std::complex<double> c = terms_[size_t(selected_row_)].value;
      std::snprintf(buffer, sizeof buffer, "%.4g·exp(%s%s·iπ/2)", std::hypot(c.real(), c.imag()), sign.c_str(),
                    GetEditString().c_str());
      text = buffer;
      break;
    }
  }
  GetWidgetByID(tb::TBIDC("OEWTextField"))->SetText(text.c_str());
}

void OperatorEditWindow::OnProcess() {
  Window::OnProcess();
  if (g_sim.has_changed(kWatched)) paramsChanged(g_sim);
}

void OperatorEditWindow::ResizeToPreferred() { ResizeToFitContent(tb::RESIZE_FIT_PREFERRED); }

tb::PreferredSize OperatorEditWindow::OnCalculatePreferredContentSize(const tb::SizeConstraints& constraints) {
  tb::PreferredSize size;
  if (tb::TBWidget* edit = GetWidgetByID(tb::TBIDC("OEWEditField"))) {
    const tb::PreferredSize ps = edit->GetPreferredSize();
    size.min_w = size.pref_w = size.max_w = ps.pref_w;
    size.min_h = size.pref_h = 3 + ps.pref_h;
  } else {
    size = tb::TBWidget::OnCalculatePreferredContentSize(constraints);
  }
  if (tb::TBWidget* table = GetWidgetByID(tb::TBIDC("OEWElemTab"))) {
    size.min_h += 27;
    size.pref_h += table->GetPreferredSize().pref_h;
  }
  if (tb::TBWidget* last = GetWidgetByID(tb::TBIDC("OEWLastRow"))) {
    const int h = last->GetPreferredSize().pref_h;
    size.min_h += h;
    size.pref_h += h;
  }
  return size;
}

void OperatorEditWindow::SetRect(const tb::TBRect& rect) {
  const tb::PreferredSize ps = tb::TBWindow::OnCalculatePreferredSize(tb::SizeConstraints());
  tb::TBRect fitted = rect;
  fitted.w = ps.pref_w;
  fitted.h = std::max(std::min(rect.h, ps.pref_h), ps.min_h);
  Window::SetRect(fitted);
}

void OperatorEditWindow::OnResized(int old_w, int old_h) {
  tb::TBWindow::OnResized(old_w, old_h);
  PlaceBlocks();
}

void OperatorEditWindow::OnLayout() {
  tb::TBWindow::OnLayout();
  PlaceBlocks();
}

void OperatorEditWindow::PlaceBlocks() {
  tb::TBWidget* last = GetWidgetByID(tb::TBIDC("OEWLastRow"));
  if (!last) return;
  const tb::TBSkinElement* skin = GetSkinBgElement();
  const int bottom_padding = skin ? skin->padding_bottom : 0;
  tb::TBRect last_rect = last->GetRect();
  last_rect.h = last->GetPreferredSize().pref_h;
  last_rect.y = GetRect().h - bottom_padding - last_rect.h;
  last->SetRect(last_rect);
  tb::TBWidget* edit = GetWidgetByID(tb::TBIDC("OEWEditField"));
  if (!edit) return;
  tb::TBRect edit_rect = edit->GetRect();
  edit_rect.y = GetPaddingRect().y;
  edit_rect.h = edit->GetPreferredSize().pref_h;
  edit->SetRect(edit_rect);
  tb::TBWidget* table = GetWidgetByID(tb::TBIDC("OEWElemTab"));
  if (!table) return;
  tb::TBRect table_rect = table->GetRect();
  table_rect.y = edit_rect.y + edit_rect.h + 2;
  table_rect.h = std::max(0, last_rect.y - (edit_rect.y + edit_rect.h) - 3);
  table->SetRect(table_rect);
}
