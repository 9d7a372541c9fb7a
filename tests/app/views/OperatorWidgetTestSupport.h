// Fixture of the operator view, window and frame panel tests: an application
// over the recording toolkit, g_sim set to a spin count, an initial state and
// an optional scripted sequence, all restored afterwards.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppTestSupport.h"
#include "app/AppWidgets.h"
#include "app/views/OperatorWidget.h"
#include "sim/SimTestSupport.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"
#include "tb/tb_widgets_reader.h"

namespace opview_test {

class ViewTest : public apptest::AppTest {
 protected:
  ViewTest() : spins_(g_sim.getNumSpins()), expression_(g_sim.getRhoInitialExpr()), sequence_(g_sim.getSequence()) {
    RegisterAppWidgetFactories();
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    Attach(kWidth, kHeight);
    app.GetRoot()->AddChild(holder);
    holder->SetRect(tb::TBRect(0, 0, kWidth, kHeight));
  }
  ~ViewTest() override {
    g_sim.setSequence(sequence_, false);
    g_sim.setNumSpins(spins_);
    g_sim.setRhoInitialExpr(expression_);
    g_sim.setTick(0);
    g_sim.getRhoInitial();
    g_sim.reset_changed();
  }

  static void UseSystem(unsigned spins, const char* expression, nlohmann::json table = nullptr) {
    g_sim.setNumSpins(spins);
    g_sim.setRhoInitialExpr(expression);
    if (!table.is_null()) g_sim.setSequence(sim_test::scripted(std::move(table)), false);
    g_sim.getRhoInitial();
    g_sim.timeline();
  }

  // A view inflated into the holder from layout text, sized w x h.
  OperatorWidget* Inflate(const std::string& properties, int w = 200, int h = 200) {
    const std::string text = "OperatorWidget: id: view" + properties + "\n";
    EXPECT_TRUE(tb::g_widgets_reader->LoadData(holder, text.c_str()));
    tb::TBWidget* last = nullptr;
    for (tb::TBWidget* child = holder->GetFirstChild(); child; child = child->GetNext()) last = child;
    auto* view = tb::TBSafeCast<OperatorWidget>(last);
    if (view) view->SetRect(tb::TBRect(0, 0, w, h));
    return view;
  }

  void Paint() { env.RunFrame(*app.GetRoot(), kWidth, kHeight); }

  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  tb::TBWidget* holder = new tb::TBWidget;

 private:
  unsigned spins_;
  std::string expression_;
  std::shared_ptr<Sequence> sequence_;
};

}  // namespace opview_test
