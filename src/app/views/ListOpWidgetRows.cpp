// Building the rows of the basis list: element operators, their scaling and
// the layout text of every row.
#include <cmath>
#include <complex>

#include "app/views/ListOpWidget.h"
#include "foundation/debugx.h"
#include "math/BasisNames.h"
#include "math/Expectation.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"
#include "tb/tb_node.h"

namespace {

struct BasisList {
  const char* const* names;
  bool homogeneous;
};

BasisList basisList(ListOpWidget::basis_type type, int spins) {
  switch (type) {
    case ListOpWidget::SEMI_CART_A:
      return {Mstrlist(spins), false};
    case ListOpWidget::SEMI_CART_A_HOMOG:
      return {Mstrlist(spins), true};
    case ListOpWidget::SEMI_CART_B:
      return {Nstrlist(spins), false};
    case ListOpWidget::SEMI_CART_B_HOMOG:
      return {Nstrlist(spins), true};
    case ListOpWidget::SINGLE_ELEM:
      return {Pstrlist(spins), false};
    case ListOpWidget::RURU:
      return {RuruStrlist(spins), false};
    case ListOpWidget::QBIT:
      return {QcompStrlist(spins), false};
    default:
      return {Istrlist(spins), false};
  }
}

bool isProductOperatorBasis(ListOpWidget::basis_type type) { return type >= 0 && type <= ListOpWidget::SINGLE_ELEM; }

const char* spinSymbol(char letter) {
  switch (letter) {
    case 'a':
      return "α";
    case 'b':
      return "β";
    case 'p':
      return "+";
    case 'm':
      return "-";
    case 'e':
      return "e";
    case 'x':
      return "x";
    case 'y':
      return "y";
    case 'z':
      return "z";
    default:
      return "?";
  }
}

const char* homogeneousPrefactor(int g) {
  static const char* const kPrefactors[] = {"½", "√½", "", "√2", "2", "2√2", "4", "4√2", "8"};
  return g >= 0 && g <= 8 ? kPrefactors[g] : "ERR";
}

std::string headerRow(ListOpWidget::basis_type type, int spins) {
  std::string text = "\nTBLayout: axis:x, spacing:1, size:available\n";
  if (type == ListOpWidget::RURU || type == ListOpWidget::QBIT) {
    text += "\tTBTextField: text:, skin:Rect3x255, state:disabled\n";
  } else {
    // The single-element basis has no prefactor column, but its spins have theirs.
    const bool homogeneous = type == ListOpWidget::SEMI_CART_A_HOMOG || type == ListOpWidget::SEMI_CART_B_HOMOG;
    if (type != ListOpWidget::SINGLE_ELEM)
      text += homogeneous ? "\tTBTextField: text:, skin:Rect2x200\n" : "\tTBTextField: text:, skin:Square200\n";
    text += "\tTBTextField: text:I1, skin:Square200\n";
    if (spins >= 2) text += "\tTBTextField: text:I2, skin:Square200\n";
    if (spins == 3) text += "\tTBTextField: text:I3, skin:Square200\n";
  }
  text +=
      "\n\tTBSeparator\n\tTBTextField: text:Real Part, skin:Rect3x200\n"
      "\tTBTextField: text:Imag. Part, skin:Rect3x200\nTBSeparator\n";
  return text;
}

std::string valueCells(const std::string& name) {
  return "\tTBSeparator\n\tTBTextField: text:\"0.00\", skin:Rect3x255, id:\"real" + name +
         "\"\n\tTBTextField: text:\"0.00\", skin:Rect3x255, id:\"imag" + name + "\"\n";
}

}  // namespace

std::string ListOpWidget::add_po_basis_row(Eigen::MatrixXcd& B, const std::string& name, bool homogeneous) const {
  const std::string letters = name.size() > 1 ? name.substr(1) : "";
  int c_xyz = 0, c_pm = 0, c_e = 0;
  for (const char letter : letters) {
    c_xyz += letter == 'x' || letter == 'y' || letter == 'z';
    c_pm += letter == 'a' || letter == 'b' || letter == 'p' || letter == 'm';
    c_e += letter == 'e';
  }
  const int k = c_xyz >= 1 ? c_xyz : (c_pm >= 1 ? 1 : 0);
  const double identity_factor = std::pow(2.0, c_e);
  B *= homogeneous ? identity_factor * std::pow(2.0, c_xyz - 1 + c_pm / 2.0) : identity_factor * std::pow(2.0, k - 1);

  std::string text = "TBLayout: axis: x, id:\"Layout" + name + "\", spacing:1, size:available\n";
  if (basis_ != SINGLE_ELEM) {
    std::string prefactor;
    if (homogeneous)
      prefactor = homogeneousPrefactor(c_pm + 2 * c_xyz);
    else if (k == 0)
      prefactor = "½";
    else if (k >= 2)
      prefactor = std::to_string(1 << (c_xyz - 1));
    text += "\tTBTextField: text:" + prefactor + (homogeneous ? ", skin:Rect2x200\n" : ", skin:Square200\n");
  }
  for (const char letter : letters)
    text += std::string("\tTBTextField: text:") + spinSymbol(letter) + ", skin:Square" +
            (letter == 'e' ? "200W" : "90") + "\n";
  return text;
}

std::string ListOpWidget::add_ruru_basis_row(Eigen::MatrixXcd& B, const std::string& name) const {
  if (basis_ == RURU) B *= std::pow(2.0, built_spins_ / 2.0 - 1.0);
  const std::string title =
      name.substr(name.find_first_not_of('_') == std::string::npos ? name.size() : name.find_first_not_of('_'));
  return "TBLayout: axis: x, id:\"Layout" + name + "\", spacing:1\n\tTBTextField: text:\"" + title +
         "\", skin:Rect3x255\n";
}

void ListOpWidget::init(int spins) {
  QVLOG(INFO2, "ListOpWidget ", spins, "\n");
  if (spins < 1 || spins > 3) {
    built_spins_ = 0;
    basis_ops_.clear();
    return;
  }
  built_spins_ = spins;
  const BasisList list = basisList(basis_, spins);
  names_ = list.names;
  DeleteAllChildren();

  std::string text = headerRow(basis_, spins);
  const size_t expected = size_t(1) << (2 * spins);
  basis_ops_.assign(expected, Eigen::MatrixXcd());
  // The element names are the program's own; one private copy of the
  // constants serves the whole list.
  EigenLab::Parser<Eigen::MatrixXcd> parser = op_globals();
  size_t count = 0;
  for (; names_[count]; ++count) {
    const std::string name = names_[count];
    Eigen::MatrixXcd B = Ieval(name, 0, false, parser);
    text += isProductOperatorBasis(basis_) ? add_po_basis_row(B, name, list.homogeneous) : add_ruru_basis_row(B, name);
    QVLOG(INFO2, "metric B=", name, " ||B||=", std::sqrt(expectation(B, B)), "\n");
    B /= expectation(B, B);
    if (count < basis_ops_.size())
      basis_ops_[count] = std::move(B);
    else
      basis_ops_.push_back(std::move(B));
    text += valueCells(name);
  }
  if (count < expected) QVLOG(WARN, "ONLY ", count, " entries, expected ", expected, "\n");
  basis_ops_.resize(count);

  tb::TBNode tree;
  tree.ReadData(text.c_str());
  if (tb::g_widgets_reader) tb::g_widgets_reader->LoadNodeTree(this, &tree);
  for (tb::TBWidget* widget = this; widget; widget = widget->GetNextDeep(this)) widget->SetWantLongClick(true);
}
