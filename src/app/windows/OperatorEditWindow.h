// The initial-state editor: the initial density operator of g_sim as a table
// of product-operator terms, edited one coefficient at a time on a keypad in
// Cartesian or polar form and written back to g_sim as an operator expression
// after every change.
#pragma once
#include <Eigen/Dense>
#include <string>
#include <vector>

#include "app/windows/OperatorEditWindowTerms.h"
#include "app/windows/Window.h"

class Simulation;

class OperatorEditWindow : public Window {
 public:
  TBOBJECT_SUBCLASS(OperatorEditWindow, Window);
  using OperatorElement = opedit::OperatorElement;

  static constexpr const char* kLayoutFile = "x/resources/ui/OperatorEditWindow.tb.txt";

  explicit OperatorEditWindow(tb::TBWidget* target);
  ~OperatorEditWindow() override;

  // Rebuilds the terms from the simulation's initial state unless it is the
  // operator the terms already stand for.
  virtual void paramsChanged(const Simulation& sim);

  void SelectRow(unsigned row);
  // Rebuilds the table and writes the expression to g_sim.
  void UpdateTable();
  // Applies the edit value to the selected coefficient and shows it.
  void UpdateText();
  double GetEditValue();
  void SetEditValue(double value);
  std::string GetEditString();
  // Applies one keypad key; false for an unknown key.
  bool HandleKeyPress(const tb::TBID& key);

  void SetRect(const tb::TBRect& rect) override;
  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  void OnProcess() override;
  void OnResized(int old_w, int old_h) override;
  void OnLayout() override;
  tb::PreferredSize OnCalculatePreferredContentSize(const tb::SizeConstraints& constraints) override;

  const std::vector<OperatorElement>& Terms() const { return terms_; }
  int SelectedRow() const { return selected_row_; }
  unsigned SpinCount() const { return spin_count_; }
  const std::string& EditBuffer() const { return edit_buffer_; }
  bool Negative() const { return negative_; }

 private:
  enum class Component { Real, Imaginary, Magnitude, Phase };
  Component EditedComponent();
  bool IsOn(const char* id);
  void SetValueOf(const char* id, int value);
  void SetVisibility(const char* id, bool visible);
  void EnableSignKey(bool enabled);
  void ApplyKeyEffect(const tb::TBID& key);
  void DropLeadingZeros();
  void AppendIdentityTerm();
  void ResizeToPreferred();
  void PlaceBlocks();
  void ShowSpinWidgets();
  bool HandleChange(const tb::TBWidgetEvent& ev);
  bool SelectClickedCell(const tb::TBWidgetEvent& ev);
  // Changes the selected coefficient unless the result would not be a usable number.
  void SetSelectedValue(std::complex<double> value);

  int selected_row_ = 0;
  std::vector<OperatorElement> terms_;
  std::string edit_buffer_;
  bool negative_ = false;
  unsigned spin_count_ = 1;
  Eigen::MatrixXcd last_operator_;
};
