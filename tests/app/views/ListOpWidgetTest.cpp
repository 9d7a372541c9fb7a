// The basis list: every row's shown coefficient equals the overlap of the
// operator with the element the row displays (its prefactor and per-spin
// symbols, rebuilt here from 2x2 matrices), and hidden rows are negligible.
#include "app/views/ListOpWidget.h"

#include <gtest/gtest.h>

#include <complex>
#include <map>
#include <unsupported/Eigen/KroneckerProduct>

#include "sim/Simulation.h"
#include "tb/tb_text_field.h"
#include "testing/tb_test_support.h"

namespace {

using M = Eigen::MatrixXcd;
using cd = std::complex<double>;

M Single(const std::string& symbol) {
  const cd i(0, 1);
  M m(2, 2);
  if (symbol == "x")
    m << 0, 0.5, 0.5, 0;
  else if (symbol == "y")
    m << 0, -0.5 * i, 0.5 * i, 0;
  else if (symbol == "z")
    m << 0.5, 0, 0, -0.5;
  else if (symbol == "e")
    m << 1, 0, 0, 1;
  else if (symbol == "+")
    m << 0, 1, 0, 0;
  else if (symbol == "-")
    m << 0, 0, 1, 0;
  else if (symbol == "α")
    m << 1, 0, 0, 0;
  else if (symbol == "β")
    m << 0, 0, 0, 1;
  else
    ADD_FAILURE() << "unknown symbol " << symbol;
  return m;
}

double Prefactor(const std::string& text) {
  static const std::map<std::string, double> values = {{"", 1},
                                                       {"½", 0.5},
                                                       {"√½", std::sqrt(0.5)},
                                                       {"√2", std::sqrt(2.0)},
                                                       {"2", 2},
                                                       {"2√2", 2 * std::sqrt(2.0)},
                                                       {"4", 4},
                                                       {"4√2", 4 * std::sqrt(2.0)},
                                                       {"8", 8}};
  const auto found = values.find(text);
  EXPECT_NE(found, values.end()) << "prefactor " << text;
  return found == values.end() ? 0 : found->second;
}

// Product of single-spin operators, spin 1 the most significant bit.
M Product(const std::vector<std::string>& symbols) {
  M result = M::Identity(1, 1);
  for (const std::string& s : symbols) result = Eigen::kroneckerProduct(result, Single(s)).eval();
  return result;
}

// Matrix unit |r><c| from the name "|r><c|" with r and c in base 2.
M MatrixUnit(const std::string& name, int spins) {
  const size_t ket_end = name.find('>');
  const int row = std::stoi(name.substr(1, ket_end - 1), nullptr, 2);
  const int col = std::stoi(name.substr(ket_end + 2, name.size() - ket_end - 3), nullptr, 2);
  M m = M::Zero(1 << spins, 1 << spins);
  m(row, col) = 1;
  return m;
}

struct ShownRow {
  std::string id;
  std::vector<std::string> cells;  // texts of the row's fields, value cells last
  std::string real_skin, imag_skin;
  bool visible;
};

std::vector<ShownRow> Rows(ListOpWidget& list) {
  std::vector<ShownRow> rows;
  bool header = true;
  for (tb::TBWidget* child = list.GetFirstChild(); child; child = child->GetNext()) {
    if (!child->IsOfType<tb::TBLayout>()) continue;
    if (header) {
      header = false;
      continue;
    }
    ShownRow row{"", {}, "", "", child->GetVisibility() == tb::WIDGET_VISIBILITY_VISIBLE};
    for (tb::TBWidget* cell = child->GetFirstChild(); cell; cell = cell->GetNext())
      if (cell->IsOfType<tb::TBTextField>()) row.cells.push_back(cell->GetText().CStr());
    const tb::TBWidget* imag = child->GetLastChild();
    const tb::TBWidget* real = imag ? imag->GetPrev() : nullptr;
    if (real && imag) {
      row.real_skin = real->GetSkinBg() == tb::TBID("Rect3x255") ? "Rect3x255" : "other";
      row.imag_skin = imag->GetSkinBg() == tb::TBID("Rect3x255") ? "Rect3x255" : "other";
    }
    rows.push_back(row);
  }
  return rows;
}

// The element a row displays.
M DisplayedElement(const ShownRow& row, ListOpWidget::basis_type basis, int spins) {
  const std::vector<std::string>& c = row.cells;
  if (basis == ListOpWidget::QBIT) return MatrixUnit(c.at(0), spins);
  const size_t first = basis == ListOpWidget::SINGLE_ELEM ? 0 : 1;
  const double prefactor = first ? Prefactor(c.at(0)) : 1;
  return prefactor * Product(std::vector<std::string>(c.begin() + long(first), c.begin() + long(first) + spins));
}

M On(const std::string& symbol, int spin, int spins) {
  std::vector<std::string> symbols(size_t(spins), "e");
  symbols[size_t(spin - 1)] = symbol;
  return Product(symbols);
}

struct OperatorCase {
  const char* name;
  int spins;
  M op;
};

std::vector<OperatorCase> Operators() {
  const cd i(0, 1);
  return {
      {"I1x", 1, On("x", 1, 1)},
      {"Iz of two spins", 2, On("z", 1, 2) + On("z", 2, 2)},
      {"2I1xI2z", 2, 2 * On("x", 1, 2) * On("z", 2, 2)},
      {"4I1xI2yI3z + 0.3i I2+ + 0.25 E", 3,
       4 * On("x", 1, 3) * On("y", 2, 3) * On("z", 3, 3) + 0.3 * i * On("+", 2, 3) + 0.25 * M::Identity(8, 8)},
  };
}

class ListOpWidgetTest : public ::testing::Test {
 protected:
  ListOpWidgetTest() { list.SetRect(tb::TBRect(0, 0, 400, 600)); }
  ~ListOpWidgetTest() override { g_sim.setNumSpins(saved_spins_); }

  tbtest::ToolkitEnvironment env;
  ListOpWidget list;
  unsigned saved_spins_ = g_sim.getNumSpins();
};

class ListOpWidgetBases : public ListOpWidgetTest, public ::testing::WithParamInterface<int> {};

TEST_P(ListOpWidgetBases, ShownCoefficientsAreTheOverlapsWithTheShownElements) {
  const auto basis = static_cast<ListOpWidget::basis_type>(GetParam());
  list.SetBasisType(basis);
  for (const OperatorCase& c : Operators()) {
    SCOPED_TRACE(c.name);
    g_sim.setNumSpins(unsigned(c.spins));
    list.OpChanged(c.op);
    const std::vector<ShownRow> rows = Rows(list);
    ASSERT_EQ(rows.size(), size_t(1) << (2 * c.spins));
    M rebuilt = M::Zero(c.op.rows(), c.op.cols());
    for (const ShownRow& row : rows) {
      const M element = DisplayedElement(row, basis, c.spins);
      const cd expected =
          (c.op.cwiseProduct(element.conjugate())).sum() / (element.cwiseProduct(element.conjugate())).sum();
      if (std::abs(expected) < 0.0004) {
        EXPECT_FALSE(row.visible) << row.cells.at(0);
        continue;
      }
      ASSERT_TRUE(row.visible) << row.cells.at(0);
      const double real = std::stod(row.cells.at(row.cells.size() - 2));
      const double imag = std::stod(row.cells.back());
      EXPECT_NEAR(real, expected.real(), 0.0006);
      EXPECT_NEAR(imag, expected.imag(), 0.0006);
      rebuilt += cd(real, imag) * element;
    }
    EXPECT_LT((rebuilt - c.op).cwiseAbs().maxCoeff(), 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(ProductAndMatrixUnitBases, ListOpWidgetBases, ::testing::Values(0, 1, 2, 3, 4, 5, 7));

TEST_F(ListOpWidgetTest, OneSpinIxShowsOneRowWithItsSkins) {
  g_sim.setNumSpins(1);
  list.OpChanged(On("x", 1, 1));
  int visible = 0;
  for (const ShownRow& row : Rows(list)) {
    if (!row.visible) continue;
    ++visible;
    EXPECT_EQ(row.cells, (std::vector<std::string>{"", "x", "1.000", "0.000"}));
    EXPECT_EQ(row.real_skin, "Rect3x255");
    EXPECT_EQ(row.imag_skin, "other");
  }
  EXPECT_EQ(visible, 1);
  auto* imag = list.GetWidgetByID(tb::TBID("imagIx"));
  ASSERT_NE(imag, nullptr);
  EXPECT_EQ(imag->GetSkinBg(), tb::TBID("Rect3x200W"));
}

struct PrefactorCase {
  ListOpWidget::basis_type basis;
  int spins;
  const char* row;
  std::vector<std::string> cells;
};

class ListOpWidgetPrefactors : public ListOpWidgetTest, public ::testing::WithParamInterface<PrefactorCase> {};

TEST_P(ListOpWidgetPrefactors, RowsShowPrefactorAndSymbols) {
  const PrefactorCase& c = GetParam();
  g_sim.setNumSpins(unsigned(c.spins));
  list.SetBasisType(c.basis);
  list.OpChanged(M::Zero(1 << c.spins, 1 << c.spins));
  tb::TBWidget* row = list.GetWidgetByID(tb::TBID((std::string("Layout") + c.row).c_str()));
  ASSERT_NE(row, nullptr) << c.row;
  std::vector<std::string> cells;
  for (tb::TBWidget* cell = row->GetFirstChild(); cell; cell = cell->GetNext())
    if (cell->IsOfType<tb::TBTextField>() && uint32_t(cell->GetID()) == 0) cells.push_back(cell->GetText().CStr());
  EXPECT_EQ(cells, c.cells) << c.row;
  EXPECT_EQ(row->GetVisibility(), tb::WIDGET_VISIBILITY_GONE);
}

INSTANTIATE_TEST_SUITE_P(Elements, ListOpWidgetPrefactors,
                         ::testing::Values(PrefactorCase{ListOpWidget::CARTESIAN, 1, "Ie", {"½", "e"}},
                                           PrefactorCase{ListOpWidget::CARTESIAN, 2, "Iee", {"½", "e", "e"}},
                                           PrefactorCase{ListOpWidget::CARTESIAN, 3, "Ieee", {"½", "e", "e", "e"}},
                                           PrefactorCase{ListOpWidget::CARTESIAN, 2, "Ixz", {"2", "x", "z"}},
                                           PrefactorCase{ListOpWidget::CARTESIAN, 2, "Ixe", {"", "x", "e"}},
                                           PrefactorCase{ListOpWidget::SEMI_CART_A_HOMOG, 1, "Ie", {"½", "e"}},
                                           PrefactorCase{ListOpWidget::SEMI_CART_A_HOMOG, 1, "Iz", {"", "z"}},
                                           PrefactorCase{ListOpWidget::SEMI_CART_A_HOMOG, 1, "Ip", {"√½", "+"}},
                                           PrefactorCase{ListOpWidget::SEMI_CART_A_HOMOG, 1, "Im", {"√½", "-"}},
                                           PrefactorCase{ListOpWidget::SEMI_CART_B, 2, "Iab", {"", "α", "β"}},
                                           PrefactorCase{ListOpWidget::SINGLE_ELEM, 2, "Ipm", {"+", "-"}},
                                           PrefactorCase{ListOpWidget::RURU, 3, "__{1,2}_00", {"{1,2}_00"}}));

TEST_F(ListOpWidgetTest, SmallCoefficientsHideTheRowAndNeverPrintMinusZero) {
  g_sim.setNumSpins(1);
  const cd i(0, 1);
  // Ix shown with unit norm coefficient c means op = c * Ix; Iy hidden below the threshold.
  list.OpChanged(0.7 * On("x", 1, 1) - 0.0003 * i * On("x", 1, 1) + 0.0004 * On("y", 1, 1));
  EXPECT_EQ(list.GetWidgetByID(tb::TBID("LayoutIy"))->GetVisibility(), tb::WIDGET_VISIBILITY_GONE);
  EXPECT_EQ(list.GetWidgetByID(tb::TBID("LayoutIx"))->GetVisibility(), tb::WIDGET_VISIBILITY_VISIBLE);
  tb::TBWidget* imag = list.GetWidgetByID(tb::TBID("imagIx"));
  EXPECT_STREQ(imag->GetText().CStr(), "0.000");
  EXPECT_EQ(imag->GetSkinBg(), tb::TBID("Rect3x200W"));
  EXPECT_STREQ(list.GetWidgetByID(tb::TBID("realIx"))->GetText().CStr(), "0.700");
}

TEST_F(ListOpWidgetTest, RowsAreRebuiltOnlyForANewBasisOrSpinCount) {
  g_sim.setNumSpins(2);
  list.OpChanged(On("z", 1, 2));
  tb::TBWidget* first_row = list.GetWidgetByID(tb::TBID("LayoutIee"));
  ASSERT_NE(first_row, nullptr);
  list.SetBasisType(ListOpWidget::CARTESIAN);
  list.OpChanged(On("z", 1, 2));
  EXPECT_EQ(list.GetWidgetByID(tb::TBID("LayoutIee")), first_row);

  list.SetBasisType(ListOpWidget::SEMI_CART_A);
  list.OpChanged(On("z", 1, 2));
  EXPECT_EQ(list.GetWidgetByID(tb::TBID("LayoutIxe")), nullptr);
  EXPECT_NE(list.GetWidgetByID(tb::TBID("LayoutIpe")), nullptr);

  g_sim.setNumSpins(3);
  list.OpChanged(On("z", 1, 3));
  EXPECT_EQ(list.builtSpins(), 3);
  EXPECT_EQ(Rows(list).size(), 64u);
}

TEST_F(ListOpWidgetTest, AnOperatorOfTheWrongSizeChangesNothing) {
  g_sim.setNumSpins(2);
  list.OpChanged(On("z", 1, 2));
  list.OpChanged(On("x", 1, 1));
  EXPECT_STREQ(list.GetWidgetByID(tb::TBID("realIze"))->GetText().CStr(), "1.000");
}

TEST_F(ListOpWidgetTest, EveryCellWantsLongClicks) {
  g_sim.setNumSpins(1);
  list.OpChanged(On("z", 1, 1));
  for (tb::TBWidget* w = &list; w; w = w->GetNextDeep(&list)) EXPECT_TRUE(w->GetWantLongClick());
}

// Rows and cells take their preferred widths, however wide the list: nothing
// is stretched to fill a window widened for its title.
TEST_F(ListOpWidgetTest, RowsAndCellsKeepTheirPreferredWidths) {
  g_sim.setNumSpins(2);
  const M op = On("x", 1, 2) + 2 * On("y", 1, 2) * On("z", 2, 2) + 0.3 * M::Identity(4, 4);
  for (int basis = 0; basis < ListOpWidget::kNumBases; ++basis) {
    SCOPED_TRACE(ListOpWidget::OpBasisName(static_cast<ListOpWidget::basis_type>(basis)));
    list.SetBasisType(static_cast<ListOpWidget::basis_type>(basis));
    list.OpChanged(op);
    list.ValidateLayoutNow();
    int shown = 0;
    for (tb::TBWidget* child = list.GetFirstChild(); child; child = child->GetNext()) {
      auto* row = tb::TBSafeCast<tb::TBLayout>(child);
      if (!row || row->GetVisibility() != tb::WIDGET_VISIBILITY_VISIBLE) continue;
      const std::string id = tb::TBIDToString(uint32_t(row->GetID()));
      EXPECT_EQ(row->GetRect().w, row->GetPreferredSize().pref_w) << id;
      EXPECT_LT(row->GetRect().w, list.GetRect().w) << id;
      row->ValidateLayoutNow();
      for (tb::TBWidget* cell = row->GetFirstChild(); cell; cell = cell->GetNext())
        EXPECT_EQ(cell->GetRect().w, cell->GetPreferredSize().pref_w) << id << " " << cell->GetText().CStr();
      ++shown;
    }
    EXPECT_GE(shown, 3) << "the header and at least two terms";
  }
}

TEST_F(ListOpWidgetTest, TheBasisMenuListsEightNamedBases) {
  std::unique_ptr<tb::TBGenericStringItemSource> source(ListOpWidget::NewBasisNameSource());
  ASSERT_EQ(source->GetNumItems(), 8);
  EXPECT_STREQ(source->GetItemString(3), "Semi-Cart. B {x,y,α,β}");
  EXPECT_EQ(uint32_t(source->GetItemID(7)), tb::TBGetHash("ListBasisID") + 7u);
  EXPECT_EQ(source->GetItemImage(0), tb::TBID("NormalItem"));
  EXPECT_STREQ(ListOpWidget::OpBasisName(static_cast<ListOpWidget::basis_type>(8)), "?");
}

}  // namespace
