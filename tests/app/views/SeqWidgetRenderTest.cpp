// The diagram, the basis list and the vector bars drawn with the real skin,
// fonts and GL renderer for one-, two- and three-spin sequences at 96 and 192
// DPI; the images are left in the working directory for a person to look at.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <unsupported/Eigen/KroneckerProduct>

#include "support/TempDir.h"
#include "support/HiddenGLContext.h"
#include "support/OffscreenTarget.h"
#include "support/ReferenceImage.h"
#include "app/AppTestSupport.h"
#include "app/views/ListOpWidget.h"
#include "app/views/SeqWidget.h"
#include "app/views/SeqWidgetTestSupport.h"
#include "app/views/VectorWidget.h"
#include "math/OperatorTables.h"
#include "tb/tb_layout.h"
#include "tb/tb_skin.h"
#include "support/GLToolkit.h"

using seqwidgettest::play;
using seqwidgettest::pulse;

namespace {

constexpr int kSeqWidth = 900;
constexpr int kSeqHeight = 560;

Eigen::MatrixXcd OnSpin(const Eigen::MatrixXcd& op, int spin, int spins) {
  Eigen::MatrixXcd result = Eigen::MatrixXcd::Identity(1, 1);
  for (int s = 1; s <= spins; ++s) result = Eigen::kroneckerProduct(result, s == spin ? op : E2()).eval();
  return result;
}

// An INEPT-like strip: pulses on every channel, a delay, an acquisition.
void WriteSequence(Timeline& tl, int spins) {
  std::set<Channel> channels = {CH_RFnx(1), CH_RFny(1), CH_ACQnxy(1, false), CH_ACQnxy(1, true), CH_GRADn(0)};
  for (int n = 2; n <= spins; ++n) {
    channels.insert(CH_RFnx(n));
    channels.insert(CH_RFny(n));
  }
  tl.allocChannels(channels);
  tl.setChannelLabel(CH_GRADn(0), "G<z>");
  pulse(tl, CH_RFnx(1), 250, 1.0);
  tl.delay(channels, 1000, "d");
  for (int n = 1; n <= spins; ++n) pulse(tl, CH_RFny(n), 500, 1.0);
  pulse(tl, CH_GRADn(0), 400, -0.6);
  tl.delay(channels, 500, "d");
  for (int n = 2; n <= spins; ++n) pulse(tl, CH_RFnx(n), 250, 0.8);
  tl.addEvent(3000, CH_ACQnxy(1, false), 0.7, "acq");
  tl.addEvent(3000, CH_ACQnxy(1, true), 0.7, "acq");
  tl.finalize();
}

class SeqViewsRender : public ::testing::TestWithParam<int> {};

TEST_P(SeqViewsRender, DiagramListAndBarsForOneTwoAndThreeSpins) {
  QV_REQUIRE_GL();
  const int dpi = GetParam();
  testsupport::GLToolkit toolkit(dpi);
  ASSERT_TRUE(toolkit.ready());
  {
    const int width = kSeqWidth * dpi / 96, height = kSeqHeight * dpi / 96;
    testsupport::OffscreenTarget frame(width, height);
    apptest::RecordingBackend backend;
    QuorvaneApp app;
    app.OnBackendAttached(&backend, width, height);
    ASSERT_TRUE(app.Init(0, nullptr));
    const tb::TBDimensionConverter& dim = tb::TBGetDimensionConverter();
    for (int spins = 1; spins <= 3; ++spins) {
      const nlohmann::json nuclei = spins == 1   ? nlohmann::json{"1H"}
                                    : spins == 2 ? nlohmann::json{"1H", "13C"}
                                                 : nlohmann::json{"1H", "1H", "13C"};
      const nlohmann::json labels = spins == 1   ? nlohmann::json{"H1"}
                                    : spins == 2 ? nlohmann::json{"H1", "C"}
                                                 : nlohmann::json{"H1", "H2", "C"};
      g_sim.from_json({{"Channels", {"1H", "13C", "15N"}},
                       {"Nuclei", nuclei},
                       {"Labels", labels},
                       {"Offsets (Hz)", std::vector<double>(size_t(spins), 0.0)}});
      ASSERT_EQ(g_sim.getNumSpins(), unsigned(spins));
      play(g_sim, [spins](Timeline& tl) { WriteSequence(tl, spins); });

      auto* page = new tb::TBLayout;
      page->SetAxis(tb::AXIS_Y);
      page->SetLayoutSize(tb::LAYOUT_SIZE_AVAILABLE);
      page->SetLayoutDistribution(tb::LAYOUT_DISTRIBUTION_AVAILABLE);
      page->SetRect(tb::TBRect(0, 0, width, height));
      app.GetRoot()->AddChild(page);

      auto* box = new tb::TBWidget;
      box->SetSkinBg(tb::TBIDC("SequenceBox"));
      auto* diagram = new SeqWidget;
      diagram->SetGravity(tb::WIDGET_GRAVITY_ALL);
      box->AddChild(diagram);
      tb::LayoutParams box_lp;
      box_lp.SetHeight(dim.DpToPx(220));
      box->SetLayoutParams(box_lp);
      page->AddChild(box);

      auto* lower = new tb::TBLayout;
      lower->SetAxis(tb::AXIS_X);
      lower->SetLayoutSize(tb::LAYOUT_SIZE_AVAILABLE);
      lower->SetLayoutDistribution(tb::LAYOUT_DISTRIBUTION_AVAILABLE);
      page->AddChild(lower);
      auto* list = new ListOpWidget;
      list->SetBasisType(spins == 3 ? ListOpWidget::RURU : ListOpWidget::CARTESIAN);
      lower->AddChild(list);
      auto* bars = new VectorWidget;
      tb::LayoutParams bars_lp;
      bars_lp.SetWidth(dim.DpToPx(260));
      bars->SetLayoutParams(bars_lp);
      lower->AddChild(bars);

      // A Gaussian pulse whose phase turns once.
      Eigen::VectorXcd shape(512);
      for (int i = 0; i < shape.size(); ++i) {
        const double t = (i - 255.5) / 90.0;
        shape(i) = std::polar(std::exp(-t * t), 2 * M_PI * i / 512.0);
      }
      bars->SetVector(shape);

      Eigen::MatrixXcd op = OnSpin(Ix(), 1, spins);
      if (spins >= 2) op += 2.0 * OnSpin(Ix(), 1, spins) * OnSpin(Iz(), 2, spins) - 0.4 * OnSpin(Iy(), 2, spins);
      if (spins == 3) op += 4.0 * OnSpin(Iz(), 1, spins) * OnSpin(Iz(), 2, spins) * OnSpin(Iy(), 3, spins);

      // The frame panel's pass: layout first, so the diagram knows its size.
      app.GetRoot()->InvokeProcess();
      // As the frame panel does: room for the row labels in the box's padding.
      const int pad = dim.DpToPx(56);
      if (tb::TBSkinElement* e = tb::g_tb_skin->GetSkinElement(tb::TBIDC("SequenceBox"))) e->padding_left = pad;
      diagram->SetRect(tb::TBRect(pad, 0, box->GetRect().w - pad - dim.DpToPx(8), box->GetRect().h - dim.DpToPx(14)));
      diagram->parseTimeline(g_sim, 0, true);
      list->OpChanged(op);
      for (int i = 0; i < 3; ++i) {
        app.GetRoot()->InvokeProcessStates(true);
        app.GetRoot()->InvokeProcess();
        app.RenderFrame();
      }
      const std::string name = "seqviews_" + std::to_string(spins) + "spin_" + std::to_string(dpi);
      const testsupport::TempDir dir;
      const std::string png = dir / (name + ".png");
      ASSERT_TRUE(app.snapshot(png));
      int w = 0, h = 0, n = 0;
      unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
      ASSERT_NE(pixels, nullptr);
      EXPECT_EQ(w, width);
      stbi_image_free(pixels);
      EXPECT_PNG_MATCHES_REFERENCE(png, "seqviews/" + name);
      delete page;
    }
    g_sim.setSequence(std::shared_ptr<Sequence>(), false);
    app.ShutDown();
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, SeqViewsRender, ::testing::Values(96, 192));

}  // namespace
