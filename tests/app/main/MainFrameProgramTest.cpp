// The built program showing its main window, driven by scripted actions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/Display.h"
#include "support/FileText.h"
#include "support/ReferenceImage.h"
#include "support/TempDir.h"
#include "app/BuiltProgram.h"
#include "tb/tb_id.h"

#ifdef QV_PROGRAM_PATH

namespace {

class MainFrameProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(prefs);
  }
  std::string Run(const std::vector<std::string>& actions) {
    return apptest::RunScriptedProgram(dir, prefs, actions).output;
  }
  std::string SavePng(const std::string& path) { return apptest::SavePngAction(path); }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
};

TEST_F(MainFrameProgram, DefaultStartShowsTheMainWindowWithTheDefaultSequence) {
  const std::string shot = dir / "start.png";
  const std::string log =
      Run({R"({"action":"MainFrame","Project":"User/Default"})", SavePng(shot), R"({"action":"quit"})"});
  EXPECT_EQ(log.find("couldn't GetWidgetByIDAndType MainFrame"), std::string::npos) << log;
  EXPECT_EQ(log.find("unable to load mainframe.tb.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("SetVizLayout "), std::string::npos) << log;
  EXPECT_PNG_MATCHES_REFERENCE(shot, "mainframe/default-start");
  EXPECT_NE(testsupport::ReadAll(prefs + "/prefs.json").find("User/Default"), std::string::npos);
}

// Without a workspace to load, the main window's own first build on empty
// preferences shows one panel for the one frame of the default sequence.
TEST_F(MainFrameProgram, AFirstStartWithoutAWorkspaceShowsOnePanelPerFrame) {
  const std::string shot = dir / "first.png";
  const std::string log =
      Run({R"({"action":"MainFrame"})", R"({"action":"show"})", SavePng(shot), R"({"action":"quit"})"});
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_PNG_MATCHES_REFERENCE(shot, "mainframe/first-start");
}

TEST_F(MainFrameProgram, ToolWindowsOpenByNameAndUnknownNamesAreReported) {
  const std::string log =
      Run({R"({"action":"MainFrame","Project":"User/Default"})", R"({"action":"OpenWindow","window":"InfoWindow"})",
           R"({"action":"OpenWindow","window":"NoSuchWindow"})", SavePng(dir / "windows.png"), R"({"action":"quit"})"});
  const std::string warning = "Trying to open unknown window:" + std::to_string(uint32_t(tb::TBID("NoSuchWindow")));
  EXPECT_NE(log.find(warning), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::exists(dir / "windows.png"));
}

struct LayoutWorkspace {
  const char* name;
  int layout;
  const char* tag;
};

const LayoutWorkspace kLayoutWorkspaces[] = {
    {"Standard/Workspace-1Spin-Echo", 1, "1spin"},
    {"Standard/Workspace-2Spin-WeakHomo", 2, "2spin"},
    {"Standard/Workspace-3Chain", 3, "3chain"},
    {"Standard/Workspace-3Triangle", 4, "3triangle"},
};

// One program run for each layout, so that each stays a short test of its own.
class MainFrameLayout : public MainFrameProgram, public ::testing::WithParamInterface<LayoutWorkspace> {};

// The droplet layout in every separation the View menu offers, with the details and
// the group labels shown, compared with the references.
TEST_P(MainFrameLayout, DrawsInEachSeparation) {
  const LayoutWorkspace& workspace = GetParam();
  const char* separations[] = {"Separation::NONE", "Separation::PLANE",   "Separation::ABS_P", "Separation::P",
                               "Separation::J",    "Separation::J_ABS_P", "Separation::J_P"};
  std::ofstream(prefs + "/prefs.json")
      << R"({"Default":{"Show Details":{"edit":true,"value":true},)"
      << R"("Extra Droplet Labels":{"edit":true,"value":true}},"active_schema":"Default","version":16})";
  std::vector<std::string> actions{std::string(R"({"action":"MainFrame","Project":")") + workspace.name + "\"}",
                                   R"({"action":"time","time":0.02})"};
  std::vector<std::string> shots;
  for (int mode = 0; mode < 7; ++mode) {
    const std::string event = std::string(R"({"action":"event","EventStr":")");
    actions.push_back(event + R"(e:CLICK,id:menu_view"})");
    actions.push_back(event + "e:CLICK,id:menu_view_popup,ri:" + separations[mode] + "\"}");
    actions.push_back(event + R"(e:CMENU,id:frame-cols"})");
    shots.push_back(dir / (std::string(workspace.tag) + "-separation" + std::to_string(mode) + ".png"));
    actions.push_back(SavePng(shots.back()));
  }
  actions.push_back(R"({"action":"quit"})");
  const std::string log = Run(actions);
  for (int mode = 0; mode < 7; ++mode) {
    const std::string built = "-> " + std::to_string(workspace.layout) + "." + std::to_string(mode) + ")";
    EXPECT_NE(log.find(built), std::string::npos) << built;
    EXPECT_PNG_MATCHES_REFERENCE(shots[static_cast<size_t>(mode)],
                                 std::string("mainframe/") + workspace.tag + "-separation" + std::to_string(mode));
  }
}

INSTANTIATE_TEST_SUITE_P(Workspaces, MainFrameLayout, ::testing::ValuesIn(kLayoutWorkspaces),
                         [](const ::testing::TestParamInfo<LayoutWorkspace>& info) {
                           return std::string("Layout") + std::to_string(info.param.layout);
                         });

// The same scenes with the interface at 96 and 192 DPI, compared with the references.
TEST_F(MainFrameProgram, LayoutsDrawAtNormalAndDoubleDpi) {
  for (const int dpi : {96, 192}) {
    for (const char* workspace : {"Workspace-1Spin-Echo", "Workspace-3Triangle"}) {
      SCOPED_TRACE(testing::Message() << workspace << " at " << dpi);
      std::filesystem::remove_all(prefs);
      std::filesystem::create_directories(prefs);
      std::ofstream(prefs + "/prefs.json")
          << R"({"Default":{"Show Details":{"edit":true,"value":true},)"
          << R"("DefaultDPI":{"edit":true,"value":96},)"
          << R"("DPI":{"edit":false,"value":)" << dpi << R"(}},"active_schema":"Default","version":16})";
      const std::string shot = dir / (std::string(workspace) + "-dpi" + std::to_string(dpi) + ".png");
      const std::string log = Run({std::string(R"({"action":"MainFrame","Project":"Standard/)") + workspace + "\"}",
                                   R"({"action":"time","time":0.02})", SavePng(shot), R"({"action":"quit"})"});
      EXPECT_NE(log.find("dpi: " + std::to_string(dpi)), std::string::npos) << log;
      EXPECT_PNG_MATCHES_REFERENCE(shot, "mainframe/" + std::string(workspace) + "-dpi" + std::to_string(dpi));
    }
  }
}

}  // namespace

#endif
