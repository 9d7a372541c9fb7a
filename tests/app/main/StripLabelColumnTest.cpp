// The main window with the real skin, fonts and GL renderer: the row labels of a
// frame panel's sequence strip stand in their own column left of the bars, as the
// window opens, after a zoom there and back and after a resize there and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/AppWidgets.h"
#include "app/main/MainFrame.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/shell/QuorvaneApp.h"
#include "app/views/SeqWidget.h"
#include "app/views/SingleFrame.h"
#include "foundation/AppPaths.h"
#include "foundation/Preferences.h"
#include "sim/Simulation.h"
#include "support/GLToolkit.h"
#include "support/HiddenGLContext.h"
#include "support/Image.h"
#include "support/OffscreenTarget.h"
#include "support/TempDir.h"
#include "tb/tb_select_item.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;

tb::TBRect RootRect(const tb::TBWidget& widget) {
  int x = 0, y = 0;
  widget.ConvertToRoot(x, y);
  return tb::TBRect(x, y, widget.GetRect().w, widget.GetRect().h);
}

// One labelled row of the first panel's strip: where its label and its bars stand.
struct Row {
  std::string text;
  tb::TBRect label;  // the label's rectangle, in root coordinates
  int bars_left;     // the row's left edge, where its bars begin
  int text_width;    // what the label's text needs
  bool operator==(const Row& other) const {
    return text == other.text && label.x == other.label.x && label.y == other.label.y && label.w == other.label.w &&
           label.h == other.label.h && bars_left == other.bars_left && text_width == other.text_width;
  }
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << '"' << row.text << "\" label x " << row.label.x << " w " << row.label.w << " (text " << row.text_width
             << "), bars from x " << row.bars_left;
}

class StripLabelColumnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    toolkit = apptest::ShippedStartToolkit(96);
    ASSERT_TRUE(toolkit->ready());
    target = std::make_unique<testsupport::OffscreenTarget>(kWidth, kHeight);
    app = std::make_unique<QuorvaneApp>();
  }
  void TearDown() override {
    if (app) app->ShutDown();
    app.reset();
  }

  // Steps until no scripted action waits, then a few frames more for the layout.
  void Settle() {
    for (int step = 0; step < 50 && !app->PendingActions().empty(); ++step) {
      app->Process();
      app->RenderFrame();
    }
    ASSERT_TRUE(app->PendingActions().empty()) << "an action never ran";
    for (int frame = 0; frame < 3; ++frame) {
      app->Process();
      app->RenderFrame();
    }
  }

  MainFrame* Frame() { return dynamic_cast<MainFrame*>(FindMainFrame(app->GetRoot())); }

  SingleFrame* FirstPanel() {
    MainFrame* frame = Frame();
    if (!frame || frame->panels().empty()) return nullptr;
    return static_cast<SingleFrame*>(frame->panels().front());
  }

  std::vector<Row> LabelledRows() {
    std::vector<Row> rows;
    SingleFrame* panel = FirstPanel();
    if (!panel) return rows;
    for (tb::TBWidget* w = panel->GetFirstChild(); w; w = w->GetNextDeep(panel))
      if (auto* row = w->SafeCastTo<SeqWidget>(); row && row->labelWidth() > 0)
        rows.push_back({row->GetText().CStr(), RootRect(row->label()), RootRect(*row).x, row->labelWidth()});
    return rows;
  }

  // Each label holds its whole text and ends left of its row's bars.
  static void ExpectLabelsInTheirColumn(const std::vector<Row>& rows) {
    ASSERT_EQ(rows.size(), 2u) << "the rows of I1,I3 and of I2";
    for (const Row& row : rows) {
      EXPECT_GE(row.label.w, row.text_width) << row;
      EXPECT_LE(row.label.x + row.label.w, row.bars_left) << row;
      EXPECT_GE(row.label.x, 0) << row;
    }
  }

  // The first panel's strip as drawn.
  testsupport::Image Strip(const std::string& png) {
    testsupport::Image strip;
    SingleFrame* panel = FirstPanel();
    tb::TBWidget* box = panel ? panel->GetWidgetByID(tb::TBID("SequenceBox")) : nullptr;
    if (!box || !app->snapshot(png)) return strip;
    const std::optional<testsupport::Image> shot = testsupport::LoadPng(png);
    if (!shot) return strip;
    const tb::TBRect r = RootRect(*box);
    strip.width = std::min(r.w, shot->width - r.x);
    strip.height = std::min(r.h, shot->height - r.y);
    for (int y = 0; y < strip.height; ++y)
      strip.rgba.insert(strip.rgba.end(), shot->At(r.x, r.y + y), shot->At(r.x, r.y + y) + 4 * strip.width);
    testsupport::SavePng(png, strip);
    return strip;
  }

  void Zoom(const char* label) {
    MainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    const tb::TBGenericStringItemSource* zoom = frame->ZoomMenu();
    for (int i = 0; i < zoom->GetNumItems(); ++i) {
      if (std::string(zoom->GetItemString(i)) != label) continue;
      tb::TBWidget popup;
      popup.SetID(tb::TBID("menu_view_popup"));
      tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
      click.target = &popup;
      click.ref_id = zoom->GetItemID(i);
      ASSERT_TRUE(frame->OnEvent(click)) << label;
      return;
    }
    FAIL() << "no zoom entry " << label;
  }

  apptest::SimulationKeeper keeper;
  std::unique_ptr<testsupport::GLToolkit> toolkit;
  std::unique_ptr<testsupport::OffscreenTarget> target;
  apptest::RecordingBackend backend;
  std::unique_ptr<QuorvaneApp> app;
};

}  // namespace

TEST_F(StripLabelColumnTest, LabelsKeepTheirColumnAfterAZoomAndAResizeThereAndBack) {
  const testsupport::TempDir dir;
  g_prefs.SetValue("Current Layout", 4, false);
  g_sim.setSequence(g_library.GetSequence("Standard/2Spin-INEPT"), false);
  g_sim.setNumSpins(3);
  // Spins 1 and 3 on one channel, spin 2 on another: each row is labelled.
  for (const auto& [spin, type] : {std::pair{0u, 1}, {1u, 2}, {2u, 1}}) g_sim.setSpinType(spin, type);
  g_sim.setTick(0);
  app->OnBackendAttached(&backend, kWidth, kHeight);
  ASSERT_TRUE(app->AddAction(R"({"action":"MainFrame"})"));
  ASSERT_TRUE(app->Init(0, nullptr));
  Settle();
  const std::vector<Row> opened = LabelledRows();
  ExpectLabelsInTheirColumn(opened);
  const testsupport::Image strip = Strip(dir.path() + "opened.png");
  ASSERT_GT(strip.width, 0);

  Zoom("150%");
  Settle();
  ExpectLabelsInTheirColumn(LabelledRows());
  Zoom("100%");
  Settle();
  EXPECT_EQ(LabelledRows(), opened) << "after a zoom there and back";
  EXPECT_TRUE(Strip(dir.path() + "zoomed.png").rgba == strip.rgba) << "the strip looks as it did";

  app->OnResized(kWidth * 3 / 4, kHeight);
  Settle();
  ExpectLabelsInTheirColumn(LabelledRows());
  app->OnResized(kWidth, kHeight);
  Settle();
  EXPECT_EQ(LabelledRows(), opened) << "after a resize there and back";
  EXPECT_TRUE(Strip(dir.path() + "resized.png").rgba == strip.rgba) << "the strip looks as it did";
}
