// Both explorers opened through the scripted action "OpenWindow" and drawn with
// the real skin, fonts and GL renderer; the PNG files are left under explorers/
// in the working directory and compared with their references.
#include <gtest/gtest.h>

#include <functional>

#include "app/WindowShot.h"
#include "app/windows/PulseExplWindow.h"
#include "app/windows/SequenceExplWindow.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"

namespace {

constexpr int kExplorerWidth = 1100, kExplorerHeight = 760;

struct Page {
  const char* name;
  const char* window;
  std::function<void(ExplorerWindow*)> arrange;
};

class ExplorerRender : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() {
    SequenceTable::registerKind();
    ppg::registerSequenceKind();
    g_library.RegisterPulseClass<ShapedPulse>();
    for (const auto& [file, owner] : {std::pair{"sequences.json", "Standard"}, {"ppgseqs.json", "Industrial"}})
      if (g_library.GetOwnerType(owner) == ObjectLibrary::OWNER_NONE)
        g_library.AddLibraryFile(std::string(QV_SOURCE_DIR) + "/x/resources/" + file, owner, false);
  }
  void Render(const Page& page) {
    apptest::WindowShot shot;
    shot.dpi = GetParam();
    shot.width = kExplorerWidth;
    shot.height = kExplorerHeight;
    shot.window = page.window;
    shot.id = tb::TBID(page.window);
    shot.png = std::string("explorers/") + page.name + "_" + std::to_string(GetParam()) + ".png";
    shot.arrange = [&page](tb::TBWidget* window) {
      auto* explorer = tb::TBSafeCast<ExplorerWindow>(window);
      ASSERT_NE(explorer, nullptr);
      if (page.arrange) page.arrange(explorer);
    };
    apptest::ShootWindow(shot);
  }
};

}  // namespace

TEST_P(ExplorerRender, SequenceExplorer) {
  Render({"sequences", "SequenceExplWindow",
          [](ExplorerWindow* window) { EXPECT_TRUE(window->SelectEntry("Standard/2Spin-INEPT")); }});
}

TEST_P(ExplorerRender, SequenceExplorerWithAPulseProgram) {
  Render({"pulse_program", "SequenceExplWindow",
          [](ExplorerWindow* window) { EXPECT_TRUE(window->SelectEntry("Industrial/HSQC")); }});
}

TEST_P(ExplorerRender, PulseExplorer) {
  Render({"pulses", "PulseExplWindow",
          [](ExplorerWindow* window) { EXPECT_TRUE(window->SelectEntry("Standard/Gauss90")); }});
}

INSTANTIATE_TEST_SUITE_P(Dpi, ExplorerRender, ::testing::Values(96, 192));
