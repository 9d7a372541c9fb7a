// The main window as a first start shows it, with the shipped preference file:
// every droplet layout in every separation at its default camera, at 96 and
// 192 DPI, drawn with the real skin, fonts and GL renderer. The images are
// left under defaultcamera/ in the working directory for a person to look at.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/GLToolkit.h"
#include "support/HiddenGLContext.h"
#include "support/OffscreenTarget.h"
#include "support/ReferenceImage.h"
#include "app/AppTestSupport.h"
#include "app/AppWidgets.h"
#include "app/WindowShot.h"
#include "app/main/MainFrameTestSupport.h"
#include "foundation/AppPaths.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;

// A state with a droplet in most groups, so that every separation splits something.
const char* const kStates[] = {"", "I1z + 0.6*I1x", "I1z + 2I1xI2y + 0.5*I2x",
                               "I1z + 2I1xI2y + 4I1xI2yI3z + 0.5*I3x + 2I2zI3z"};

class DefaultCameraRender : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    QV_REQUIRE_GL();
    // The shipped built-in preferences, as a first start reads them (the user's
    // files stay in the fixture's private folder).
    set_app_install_path(std::string(QV_SOURCE_DIR) + "/");
    g_prefs.ResetToDefaultPrefs();
    apptest::EnsureStandardLibrary();
    toolkit = std::make_unique<testsupport::GLToolkit>(GetParam());
    ASSERT_TRUE(toolkit->ready());
    RegisterAppWidgetFactories();
  }

  std::unique_ptr<testsupport::GLToolkit> toolkit;
};

}  // namespace

TEST_P(DefaultCameraRender, EveryLayoutInEverySeparation) {
  std::filesystem::create_directories("defaultcamera");
  for (int layout = 1; layout <= 4; ++layout) {
    for (int separation = 0; separation <= 6; ++separation) {
      SCOPED_TRACE(std::to_string(layout) + "/" + std::to_string(separation));
      // No camera saved by an earlier window: each layout opens at its own default.
      for (const char* saved : {"View", "Lookat", "World"}) g_prefs.DeletePref(saved);
      g_prefs.SetValue("Current Layout", layout, false);
      g_prefs.SetValue("Current Separation", separation, false);
      const unsigned spins = layout == 4 ? 3u : unsigned(layout);
      g_sim.setSequence(std::shared_ptr<Sequence>(), false);
      g_sim.setNumSpins(spins);
      g_sim.setRhoInitialExpr(kStates[spins]);
      g_sim.setTick(0);
      testsupport::OffscreenTarget frame(kWidth, kHeight);
      apptest::RecordingBackend backend;
      QuorvaneApp app;
      app.OnBackendAttached(&backend, kWidth, kHeight);
      ASSERT_TRUE(app.AddAction(R"({"action":"MainFrame"})"));
      ASSERT_TRUE(app.Init(0, nullptr));
      for (int i = 0; i < 4; ++i) {
        app.Process();
        app.RenderFrame();
      }
      const std::string png = "defaultcamera/layout" + std::to_string(layout) + "-separation" +
                              std::to_string(separation) + "-" + std::to_string(GetParam()) + "dpi.png";
      ASSERT_TRUE(app.snapshot(png));
      EXPECT_PNG_MATCHES_REFERENCE(png, png.substr(0, png.size() - 4));
      app.ShutDown();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, DefaultCameraRender, ::testing::Values(96, 192));
