// The built program showing its main window, driven by scripted actions.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "foundation/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

// Runs the program with `args` (no shell), its output in `log_path`; killed after a minute.
std::string RunProgram(const std::vector<std::string>& args, const std::string& log_path, int& exit_code) {
    std::vector<std::string> owned{QV_PROGRAM_PATH};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : owned)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log_path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
        int exit_code = -1;
        std::string log = RunProgram(args, dir / "log.txt", exit_code);
        EXPECT_EQ(exit_code, 0) << log;
        return log;
    }
    std::string SavePng(const std::string& path) { return R"({"action":"savepng","filename":")" + path + R"("})"; }

    TempDir dir;
    std::string prefs = dir / "prefs";
};

// Distinct colours in a coarse sample: a bare clear colour gives one.
size_t DistinctColours(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels)
        return 0;
    std::set<uint32_t> colours;
    for (int y = 0; y < height; y += 7)
        for (int x = 0; x < width; x += 7) {
            const unsigned char* p = pixels + (size_t(y) * width + x) * 4;
            colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    stbi_image_free(pixels);
    return colours.size();
}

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
