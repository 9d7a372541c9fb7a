// Shared pieces of the initial-state editor tests: single-spin operators built
// here by hand, and a fixture that opens editors over g_sim with the real
// layout file and restores g_sim afterwards.
#pragma once
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <complex>
#include <string>

#include "app/AppTestSupport.h"
#include "app/windows/OperatorEditWindow.h"
#include "sim/Simulation.h"
#include "tb/tb_skin.h"
#include "tb/tb_system.h"

namespace opedittest {

using C = std::complex<double>;

inline Eigen::MatrixXcd Spin(char letter) {
  Eigen::MatrixXcd m(2, 2);
  switch (letter) {
    case 'x':
      m << 0, 0.5, 0.5, 0;
      break;
    case 'y':
      m << 0, C(0, -0.5), C(0, 0.5), 0;
      break;
    case 'z':
      m << 0.5, 0, 0, -0.5;
      break;
    default:
      m << 0.5, 0, 0, 0.5;
      break;
  }
  return m;
}

inline Eigen::MatrixXcd Kron(const Eigen::MatrixXcd& a, const Eigen::MatrixXcd& b) {
  Eigen::MatrixXcd out(a.rows() * b.rows(), a.cols() * b.cols());
  for (Eigen::Index i = 0; i < a.rows(); ++i)
    for (Eigen::Index j = 0; j < a.cols(); ++j) out.block(i * b.rows(), j * b.cols(), b.rows(), b.cols()) = a(i, j) * b;
  return out;
}

// The product operator 2^(n-1) A_l1 x ... x A_ln of a letter string.
inline Eigen::MatrixXcd ProductOperator(const std::string& letters) {
  Eigen::MatrixXcd out = Spin(letters[0]);
  for (size_t k = 1; k < letters.size(); ++k) out = Kron(out, Spin(letters[k]));
  return out * std::ldexp(1.0, int(letters.size()) - 1);
}

class EditorTest : public apptest::AppTest {
 protected:
  EditorTest() : spins_(g_sim.getNumSpins()), expression_(g_sim.getRhoInitialExpr()) {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    Attach(800, 700);
    app.GetRoot()->AddChild(owner);
    owner->SetRect(tb::TBRect(0, 0, 800, 700));
  }
  ~EditorTest() override {
    g_sim.setRhoInitialExpr("I1z");
    g_sim.setNumSpins(spins_);
    g_sim.setRhoInitialExpr(expression_);
    g_sim.reset_changed();
  }
  OperatorEditWindow* Open(unsigned spins, const char* expression) {
    g_sim.setRhoInitialExpr("I1z");
    g_sim.setNumSpins(spins);
    g_sim.setRhoInitialExpr(expression);
    g_sim.getRhoInitial();
    g_sim.reset_changed();
    return new OperatorEditWindow(owner);
  }
  static void Click(tb::TBWidget* window, const char* id, int count = 1) {
    tb::TBWidget* widget = window->GetWidgetByID(tb::TBID(id));
    ASSERT_NE(widget, nullptr) << id;
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    click.count = count;
    widget->InvokeEvent(click);
  }
  static void Keys(tb::TBWidget* window, const std::string& keys) {
    for (char key : keys)
      Click(window, (std::string("OEWButton") + (key == '.' ? std::string("dot") : std::string(1, key))).c_str());
  }
  static bool KeyDown(tb::TBWidget* window, int key, tb::SPECIAL_KEY special = tb::TB_KEY_UNDEFINED,
                      tb::MODIFIER_KEYS modifiers = tb::TB_MODIFIER_NONE) {
    tb::TBWidgetEvent ev(tb::EVENT_TYPE_KEY_DOWN);
    ev.key = key;
    ev.special_key = special;
    ev.modifierkeys = modifiers;
    ev.target = window;
    return window->OnEvent(ev);
  }
  static std::string Text(tb::TBWidget* window, const char* id) {
    return window->GetWidgetByID(tb::TBID(id))->GetText().CStr();
  }

  tb::TBWidget* owner = new tb::TBWidget;

 private:
  unsigned spins_;
  std::string expression_;
};

}  // namespace opedittest
