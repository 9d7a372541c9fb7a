// An operator as the list of its coefficients in one of eight operator bases:
// one row per basis element (prefactor and one symbol per spin, or the
// element's name), then the real and imaginary parts. Rows whose coefficient
// is negligible are gone, so the list shows the terms that make the operator.
#pragma once
#include <Eigen/Dense>
#include <string>
#include <vector>

#include "tb/tb_layout.h"
#include "tb/tb_select_item.h"
#include "tb/tb_widgets_reader.h"

class ListOpWidget : public tb::TBLayout {
 public:
  TBOBJECT_SUBCLASS(ListOpWidget, tb::TBLayout);

  enum basis_type : int {
    CARTESIAN = 0,
    SEMI_CART_A = 1,
    SEMI_CART_A_HOMOG = 2,
    SEMI_CART_B = 3,
    SEMI_CART_B_HOMOG = 4,
    SINGLE_ELEM = 5,
    RURU = 6,
    QBIT = 7,
  };
  static constexpr int kNumBases = 8;

  ListOpWidget();
  ~ListOpWidget() override = default;

  // "?" for a value outside the eight bases.
  static const char* OpBasisName(basis_type type);
  // hash("ListBasisID") + the basis number: the menu items' identifiers.
  static tb::TBID OpBasisID(basis_type type);
  // The eight bases as menu items; the caller owns the source.
  static tb::TBGenericStringItemSource* NewBasisNameSource();

  // A different basis rebuilds the rows at the next operator.
  void SetBasisType(basis_type type);
  basis_type GetBasisType() const { return basis_; }

  // Shows the coefficients of `op`, a 2^n square matrix, n the spin count of
  // g_sim; the rows are (re)built first when that count changed.
  void OpChanged(const Eigen::MatrixXcd& op);
  // Builds the rows for n spins (1..3; any other n keeps the rows on screen).
  void init(int spins);

  // Scale B in place and give the layout text of its row.
  std::string add_po_basis_row(Eigen::MatrixXcd& B, const std::string& name, bool homogeneous) const;
  std::string add_ruru_basis_row(Eigen::MatrixXcd& B, const std::string& name) const;

  int builtSpins() const { return built_spins_; }

 private:
  basis_type basis_ = CARTESIAN;
  int built_spins_ = 0;
  std::vector<Eigen::MatrixXcd> basis_ops_;
  const char* const* names_ = nullptr;
};

TB_DECLARE_WIDGET_FACTORY(ListOpWidget);
