// The built program showing its main window, driven by scripted actions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/TempDir.h"
#include "app/ProgramRunner.h"

#ifdef QV_PROGRAM_PATH

namespace {

using apptest::DistinctColours;

class MainFrameProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        std::filesystem::create_directories(prefs);
    }
    std::string Run(const std::vector<std::string>& actions) {
        std::vector<std::string> args{"-p", prefs, "--noaudio", "--size", "1280x800", "-v"};
        for (const std::string& action : actions) {
            args.push_back("-a");
            args.push_back(action);
        }
        const apptest::ProgramResult run = apptest::RunProgram(QV_PROGRAM_PATH, args, dir / "log.txt");
        EXPECT_EQ(run.exit_code, 0) << run.log;
        return run.log;
    }
    std::string SavePng(const std::string& path) { return apptest::SavePngAction(path); }

    TempDir dir;
    std::string prefs = dir / "prefs";
};

TEST_F(MainFrameProgram, DefaultStartShowsTheMainWindowWithTheDefaultSequence) {
    const std::string shot = dir / "start.png";
    const std::string log = Run({R"({"action":"MainFrame","Project":"User/Default"})", SavePng(shot),
                                 R"({"action":"quit"})"});
    EXPECT_EQ(log.find("couldn't GetWidgetByIDAndType MainFrame"), std::string::npos) << log;
    EXPECT_EQ(log.find("unable to load mainframe.tb.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("SetVizLayout "), std::string::npos) << log;
    EXPECT_GT(DistinctColours(shot), 20u);
    std::ifstream saved(prefs + "/prefs.json");
    std::ostringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find("User/Default"), std::string::npos);
}

TEST_F(MainFrameProgram, ToolWindowsOpenByNameAndUnknownNamesAreReported) {
    const std::string log = Run({R"({"action":"MainFrame","Project":"User/Default"})",
                                 R"({"action":"OpenWindow","window":"InfoWindow"})",
                                 R"({"action":"OpenWindow","window":"NoSuchWindow"})",
                                 SavePng(dir / "windows.png"), R"({"action":"quit"})"});
    EXPECT_NE(log.find("Trying to open unknown window:"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(dir / "windows.png"));
}

}  // namespace

#endif
