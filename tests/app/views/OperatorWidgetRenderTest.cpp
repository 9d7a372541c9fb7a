// Operator views and frame panels drawn with the real skin, fonts and GL
// renderer for one, two and three spins, every draw mode and operator, at 96
// and 192 DPI; the images are left in the working directory and compared with
// their references.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TempDir.h"
#include "support/GLToolkit.h"
#include "support/HiddenGLContext.h"
#include "support/OffscreenTarget.h"
#include "support/ReferenceImage.h"
#include "app/AppTestSupport.h"
#include "app/AppWidgets.h"
#include "app/views/OperatorWidget.h"
#include "app/views/SingleFrame.h"
#include "sim/SimTestSupport.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"
#include "tb/tb_widgets_reader.h"

using nlohmann::json;

namespace {

// Sizes at 96 DPI; pictures at 192 DPI are twice as large, as on such a screen.
constexpr int kViewSide = 300;
constexpr int kSheetWidth = 4 * kViewSide;
constexpr int kSheetHeight = kViewSide;

int Px(int size_at_96_dpi, int dpi) { return size_at_96_dpi * dpi / 96; }

// A pulse on every spin's channel, then a delay, so that every operator is busy.
json PulseDelay() {
  return json::array(
      {json::array({"par", 5000, {{std::to_string(CH_RFnx(1)), 30000.0}, {std::to_string(CH_RFny(1)), 10000.0}}}),
       json::array({CH_RFnx(1), 100000, 0}), json::array({"frame", 1, 0, 0}), json::array({CH_RFnx(1), 50000, 0}),
       json::array({"frame", 0, 1, 0})});
}

class OperatorViewRender : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    toolkit = std::make_unique<testsupport::GLToolkit>(GetParam());  // needs the context made above
    ASSERT_TRUE(toolkit->ready());
    RegisterAppWidgetFactories();
  }
  static void UseSystem(unsigned spins) {
    static const char* const states[] = {"", "I1x", "I1x + 0.5*I2y", "I1z + I1xI2z + 0.5*I3y"};
    g_sim.setNumSpins(spins);
    g_sim.setRhoInitialExpr(states[spins]);
    g_sim.setSequence(sim_test::scripted(PulseDelay()), false);
    g_sim.setTick(60000);
    g_sim.getRhoInitial();
  }
  // Some frames, as the application runs them, then a snapshot compared with its reference.
  void Shoot(QuorvaneApp& app, const std::string& name) {
    for (int i = 0; i < 6; ++i) {
      app.GetRoot()->InvokeProcessStates(true);
      app.GetRoot()->InvokeProcess();
      g_sim.reset_changed();
      app.RenderFrame();
    }
    const std::string file = dir / (name + ".png");
    ASSERT_TRUE(app.snapshot(file));
    EXPECT_PNG_MATCHES_REFERENCE(file, "opview/" + name + "-" + std::to_string(GetParam()) + "dpi");
  }

  std::unique_ptr<testsupport::GLToolkit> toolkit;
  testsupport::TempDir dir;
};

}  // namespace

TEST_P(OperatorViewRender, EveryModeAndOperatorForOneTwoAndThreeSpins) {
  const int side = Px(kViewSide, GetParam()), width = 4 * side, height = side;
  testsupport::OffscreenTarget frame(width, height);
  apptest::RecordingBackend backend;
  QuorvaneApp app;
  app.OnBackendAttached(&backend, width, height);
  ASSERT_TRUE(app.Init(0, nullptr));
  for (unsigned spins = 1; spins <= 3; ++spins) {
    UseSystem(spins);
    for (int mode = 0; mode <= 5; ++mode) {
      auto* row = new tb::TBWidget;
      row->SetRect(tb::TBRect(0, 0, width, height));
      app.GetRoot()->AddChild(row);
      for (int op = 0; op < 4; ++op) {
        ASSERT_TRUE(tb::g_widgets_reader->LoadData(row, "OperatorWidget: connection: CView\n"));
        tb::TBWidget* last = row->GetFirstChild();
        while (last->GetNext()) last = last->GetNext();
        auto* view = tb::TBSafeCast<OperatorWidget>(last);
        ASSERT_NE(view, nullptr);
        view->SetRect(tb::TBRect(op * side, 0, side, side));
        view->SetWhichOp(op);
        view->SetDrawMode(mode);
      }
      Shoot(app, "opview-" + std::to_string(spins) + "spin-mode" + std::to_string(mode));
      row->Die();
      app.GetRoot()->InvokeProcess();
    }
  }
  app.ShutDown();
}

TEST_P(OperatorViewRender, FramePanelsWithTheirStripAndPhaseIndicator) {
  const int width = Px(kSheetWidth, GetParam()), height = Px(kSheetHeight * 2, GetParam());
  testsupport::OffscreenTarget frame(width, height);
  apptest::RecordingBackend backend;
  QuorvaneApp app;
  app.OnBackendAttached(&backend, width, height);
  ASSERT_TRUE(app.Init(0, nullptr));
  for (unsigned spins = 1; spins <= 3; ++spins) {
    UseSystem(spins);
    auto* grid = new tb::TBWidget;
    grid->SetRect(tb::TBRect(0, 0, width, height));
    app.GetRoot()->AddChild(grid);
    const int frames[] = {0, 1, -1};
    for (int i = 0; i < 3; ++i) {
      auto* panel = new SingleFrame(grid, frames[i]);
      panel->SetRect(tb::TBRect(i * width / 3, 0, width / 3, height));
    }
    Shoot(app, "singleframe-" + std::to_string(spins) + "spin");
    grid->Die();
    app.GetRoot()->InvokeProcess();
  }
  app.ShutDown();
}

// Opaque droplets cover the whole view: its skin is not painted beneath them, nor is anything else.
TEST_P(OperatorViewRender, DropletsOverAnOpaqueBackgroundLeaveTheSkinOut) {
  testsupport::OffscreenTarget frame(kViewSide, kViewSide);
  apptest::RecordingBackend backend;
  QuorvaneApp app;
  app.OnBackendAttached(&backend, kViewSide, kViewSide);
  ASSERT_TRUE(app.Init(0, nullptr));
  UseSystem(2);
  auto* holder = new tb::TBWidget;
  app.GetRoot()->AddChild(holder);
  ASSERT_TRUE(tb::g_widgets_reader->LoadData(holder, "OperatorWidget: skin: OperatorWidget\n"));
  auto* view = tb::TBSafeCast<OperatorWidget>(holder->GetFirstChild());
  ASSERT_NE(view, nullptr);
  view->SetRect(tb::TBRect(0, 0, kViewSide, kViewSide));
  const tb::TBID skin("OperatorWidget");
  struct Case {
    int mode;
    float background_alpha;
    bool skin_painted;
  };
  for (const Case& c : {Case{OperatorWidget::DROPS, 1.0f, false}, Case{OperatorWidget::COLORED, 1.0f, true},
                        Case{OperatorWidget::DROPS, 0.5f, true}}) {
    g_prefs.SetValue("Background", nlohmann::json{0.1, 0.1, 0.1, c.background_alpha}, true);
    view->prefChanged("Background");
    view->SetDrawMode(c.mode);
    EXPECT_EQ(view->GetSkinBg() == skin, c.skin_painted) << c.mode << " " << c.background_alpha;
    app.GetRoot()->InvokeProcess();
    // Opaque, it also hides what other widgets would paint beneath it.
    EXPECT_EQ(view->PaintsOpaque(), !c.skin_painted) << c.mode << " " << c.background_alpha;
  }
  holder->Die();
  app.ShutDown();
}

INSTANTIATE_TEST_SUITE_P(Dpi, OperatorViewRender, ::testing::Values(96, 192));
