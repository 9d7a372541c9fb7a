// The main window as it opens with the shipped preference file and a one-frame
// sequence: every droplet layout in every separation at its default camera, at 96 and
// 192 DPI, drawn with the real skin, fonts and GL renderer. Every actor of the
// droplet view (droplets, labels, coupling tubes, arrows) lies in the part of the
// view above the sequence strip. The images are left under defaultcamera/ in the
// working directory for a person to look at.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "support/TempDir.h"
#include "support/GLToolkit.h"
#include "support/HiddenGLContext.h"
#include "support/OffscreenTarget.h"
#include "support/ReferenceImage.h"
#include "app/AppTestSupport.h"
#include "app/AppWidgets.h"
#include "app/WindowShot.h"
#include "app/main/MainFrame.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/main/SceneOnScreen.h"
#include "app/views/OperatorWidget.h"
#include "app/views/SingleFrame.h"
#include "render/DropMapRuRU.h"
#include "foundation/AppPaths.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;

// A state with a droplet in most groups, so that every separation splits something.
// One frame, so one panel over the whole width with its sequence strip below.
constexpr const char* kSequence = "Standard/PulDel100msec";

const char* const kStates[] = {"", "I1z + 0.6*I1x", "I1z + 2I1xI2y + 0.5*I2x",
                               "I1z + 2I1xI2y + 4I1xI2yI3z + 0.5*I3x + 2I2zI3z"};

struct Shot {
  int dpi, layout, separation;
};

class DefaultCameraRender : public ::testing::TestWithParam<Shot> {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    // The shipped built-in preferences, as a first start reads them (the user's
    // files stay in the fixture's private folder).
    toolkit = apptest::ShippedStartToolkit(GetParam().dpi);
    ASSERT_TRUE(toolkit->ready());
  }

  apptest::SimulationKeeper keeper;
  std::unique_ptr<testsupport::GLToolkit> toolkit;
};

// The part of a panel's droplet view that its sequence strip leaves free, in the
// view's pixels.
apptest::PixelBox RoomAboveTheStrip(const OperatorWidget& view, const tb::TBWidget& strip) {
  int view_x = 0, view_y = 0, strip_x = 0, strip_y = 0;
  view.ConvertToRoot(view_x, view_y);
  strip.ConvertToRoot(strip_x, strip_y);
  return {0.0f, 0.0f, float(view.GetRect().w), float(std::min(view.GetRect().h, strip_y - view_y))};
}

void ExpectEveryActorAboveTheStrip(MainFrame& frame) {
  const std::vector<tb::TBWidget*> panels = frame.panels();
  ASSERT_FALSE(panels.empty());
  for (tb::TBWidget* widget : panels) {
    auto* panel = static_cast<SingleFrame*>(widget);
    auto* view = panel->GetWidgetByIDAndType<OperatorWidget>(tb::TBID("operatorwidget"));
    ASSERT_NE(view, nullptr);
    const DropMapRuRU* map = view->GetDropMap();
    ASSERT_NE(map, nullptr);
    Field& field = *view->field();
    ASSERT_EQ(field.getWidth(), view->GetRect().w);
    ASSERT_EQ(field.getHeight(), view->GetRect().h);
    tb::TBWidget* strip = panel->GetWidgetByID(tb::TBID("SequenceBox"));
    ASSERT_TRUE(strip && strip->GetWidgetByID(tb::TBID("sequenceWidget"))) << "no sequence strip to keep clear of";
    const apptest::PixelBox room = RoomAboveTheStrip(*view, *strip);
    ASSERT_GT(room.bottom, room.top);
    const apptest::SceneOnScreen screen(field);
    int bounded = 0;
    for (const std::weak_ptr<Actor>& entry : field.getActors()) {
      const std::shared_ptr<Actor> actor = entry.lock();
      if (!actor) continue;
      const std::optional<apptest::PixelBox> box = screen.boxOf(*actor);
      ASSERT_TRUE(box.has_value()) << "no bounds for a " << actor->type_name();
      if (box->empty()) continue;
      ++bounded;
      EXPECT_TRUE(box->within(room)) << actor->type_name() << " at " << apptest::Describe(*box) << " outside "
                                     << apptest::Describe(room);
    }
    // Not a check of nothing: every coupling tube and some droplet were bounded.
    EXPECT_GT(bounded, int(map->couplings().size()));
  }
}

std::string ShotName(const Shot& shot) {
  return "layout" + std::to_string(shot.layout) + "_separation" + std::to_string(shot.separation) + "_" +
         std::to_string(shot.dpi) + "dpi";
}

std::vector<Shot> EveryShot() {
  std::vector<Shot> shots;
  for (const int dpi : {96, 192})
    for (int layout = 1; layout <= 4; ++layout)
      for (int separation = 0; separation <= 6; ++separation) shots.push_back({dpi, layout, separation});
  return shots;
}

}  // namespace

TEST_P(DefaultCameraRender, ShowsEveryActorAboveTheStrip) {
  const testsupport::TempDir dir;
  const Shot shot = GetParam();
  // No camera saved by an earlier window: each layout opens at its own default.
  for (const char* saved : {"View", "Lookat", "World"}) g_prefs.DeletePref(saved);
  g_prefs.SetValue("Current Layout", shot.layout, false);
  g_prefs.SetValue("Current Separation", shot.separation, false);
  const unsigned spins = shot.layout == 4 ? 3u : unsigned(shot.layout);
  g_sim.setSequence(g_library.GetSequence(kSequence), false);
  g_sim.setNumSpins(spins);
  g_sim.setRhoInitialExpr(kStates[spins]);
  g_sim.setTick(0);
  testsupport::OffscreenTarget target(kWidth, kHeight);
  apptest::RecordingBackend backend;
  QuorvaneApp app;
  app.OnBackendAttached(&backend, kWidth, kHeight);
  ASSERT_TRUE(app.AddAction(R"({"action":"MainFrame"})"));
  ASSERT_TRUE(app.Init(0, nullptr));
  for (int i = 0; i < 4; ++i) {
    app.Process();
    app.RenderFrame();
  }
  auto* frame = dynamic_cast<MainFrame*>(FindMainFrame(app.GetRoot()));
  ASSERT_NE(frame, nullptr);
  ExpectEveryActorAboveTheStrip(*frame);
  const std::string name = "defaultcamera/layout" + std::to_string(shot.layout) + "-separation" +
                           std::to_string(shot.separation) + "-" + std::to_string(shot.dpi) + "dpi";
  const std::string png = dir / "shot.png";
  ASSERT_TRUE(app.snapshot(png));
  EXPECT_PNG_MATCHES_REFERENCE(png, name);
  app.ShutDown();
}

INSTANTIATE_TEST_SUITE_P(EveryLayoutAndSeparation, DefaultCameraRender, ::testing::ValuesIn(EveryShot()),
                         [](const ::testing::TestParamInfo<Shot>& info) { return ShotName(info.param); });
