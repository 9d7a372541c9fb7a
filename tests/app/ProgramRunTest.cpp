// The built program driven by scripted actions under the X server of the test run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "support/ReferenceImage.h"

#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Display.h"
#include "support/FileText.h"
#include "support/TempDir.h"
#include "app/BuiltProgram.h"
#include "foundation/BoundedText.h"

#ifdef QV_PROGRAM_PATH

namespace {

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(prefs);
  }
  boundedchild::Outcome Start(std::vector<std::string> actions, std::vector<std::string> extra = {},
                              const boundedchild::Limits& limits = apptest::kProgramLimits) {
    std::vector<std::string> args{"-p", prefs, "--noaudio"};
    args.insert(args.end(), extra.begin(), extra.end());
    for (const std::string& action : actions) {
      args.push_back("-a");
      args.push_back(action);
    }
    return boundedchild::RunProgramInChild(apptest::BuiltProgram(dir, args), limits);
  }
  std::string SavePng(const std::string& name) {
    return R"({"action":"savepng","filename":")" + (dir / name) + R"("})";
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
};

}  // namespace

TEST_F(ProgramRun, ScriptedActionsSizeTheWindowAndSaveItsFrame) {
  const boundedchild::Outcome run = Start(
      {R"({"action":"size","size":[160,120]})", R"({"action":"show"})", SavePng("shot.png"), R"({"action":"quit"})"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("Snapshot! saved in " + (dir / "shot.png")), std::string::npos) << run.output;

  std::ifstream saved(prefs + "/prefs.json");
  ASSERT_TRUE(saved.good());
  const nlohmann::json document = nlohmann::json::parse(saved);
  EXPECT_TRUE(document.at("Default").contains("Continuous Paint"));
  const std::vector<float> background = document.at("Default").at("Background").at("value").get<std::vector<float>>();
  ASSERT_EQ(background.size(), 4u);

  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load((dir / "shot.png").c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 120);
  EXPECT_EQ(channels, 4);
  // Without a main window the frame is the clear colour: the stored "Background".
  for (const int at : {0, 60 * 160 + 80, 160 * 120 - 1})
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixels[at * 4 + c], background[size_t(c)] * 255, 1) << at << " " << c;
  stbi_image_free(pixels);
}

TEST_F(ProgramRun, MalformedActionsAreReportedAndTheScriptGoesOn) {
  const boundedchild::Outcome run = Start({"not json", R"({"nothing":1})", R"({"action":"time","time":-1})",
                                           R"({"action":"event","EventStr":"e:CLICK,c:1e12"})", R"({"action":"Quit"})",
                                           SavePng("after.png"), R"({"action":"quit"})"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const char* line :
       {"Parsing action 'not json'", "Malformed action:", "invalid action: ", "unknown action:", "Snapshot! saved in "})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "after.png"));
}

// With -v the lines that name the preferences folder and the library files show a
// folder whose name holds a line break escaped: every record stays one line.
TEST_F(ProgramRun, AFolderNameWithLineBreaksShowsEscapedInTheLog) {
  const std::string folder = dir /
                             "pre\xE2\x80\xA8"
                             "fs\nnext";
  std::filesystem::create_directories(folder);
  std::vector<std::string> args{"-p", folder, "--noaudio", "-v", "-a", R"({"action":"quit"})"};
  const boundedchild::Outcome run =
      boundedchild::RunProgramInChild(apptest::BuiltProgram(dir, args), apptest::kProgramLimits);
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  const std::string shown = bounded_text::QuotedName(folder + "/");
  for (const std::string& line : {"Local prefs directory: " + shown, "app_pref_path()   =" + shown,
                                  "Loaded " + bounded_text::QuotedName(folder + "/sequences.json")})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  EXPECT_EQ(run.output.find(folder), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\xE2\x80\xA8"), std::string::npos) << run.output;
}

TEST_F(ProgramRun, ASnapshotThatCannotBeWrittenIsAnError) {
  const boundedchild::Outcome run = Start({SavePng("no/such/dir/x.png"), R"({"action":"quit"})"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("png write failed"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Snapshot!"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "no/such/dir/x.png"));
}

// Under a file-size limit the snapshot fails with a message instead of the
// signal killing the program, and the previous picture stays as it was.
TEST_F(ProgramRun, AFileSizeLimitMakesASnapshotFailWithAMessage) {
  const std::string previous(1000, 'p');
  std::ofstream(dir / "shot.png") << previous;
  boundedchild::Limits limits = apptest::kProgramLimits;
  limits.file_bytes = 24 * 1024;  // room for the log and the preferences, not for the picture
  const boundedchild::Outcome run = Start({R"({"action":"MainFrame"})", R"({"action":"size","size":[800,600]})",
                                           R"({"action":"show"})", SavePng("shot.png"), R"({"action":"quit"})"},
                                          {}, limits);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("png write failed: '" + (dir / "shot.png") + "': unable to write: File too large"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(testsupport::ReadAll(dir / "shot.png"), previous);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("quorvane-tmp"), std::string::npos) << entry.path();
}

// A save killed half way leaves its temporary file; the next start removes it,
// beside a linked library too, and keeps every name a user may have chosen.
TEST_F(ProgramRun, LeftoverTemporaryFilesAreRemovedAtStartUp) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ::waitpid(ended, nullptr, 0);
  const std::string synced = dir / "synced";
  std::filesystem::create_directories(synced);
  std::ofstream(synced + "/sequences.json") << "[]";
  std::filesystem::create_symlink(synced + "/sequences.json", prefs + "/sequences.json");
  const std::string tag = ".quorvane-tmp-" + std::to_string(ended) + "-0";
  const std::string leftovers[] = {prefs + "/prefs.json" + tag, synced + "/sequences.json" + tag};
  for (const std::string& path : leftovers) std::ofstream(path) << "{\"half";
  const std::string users[] = {prefs + "/notes.tmp-abcdef", prefs + "/prefs.json.tmp-old123",
                               prefs + "/sequences.json.tmp-backup"};
  for (const std::string& path : users) std::ofstream(path) << "not ours";
  const boundedchild::Outcome run = Start({R"({"action":"quit"})"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const std::string& path : leftovers) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const std::string& path : users) EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_TRUE(std::filesystem::is_symlink(prefs + "/sequences.json"));
}

TEST_F(ProgramRun, SingleFrameShowsOneFramePanelOverTheWindow) {
  const boundedchild::Outcome run = Start({R"({"action":"size","size":[320,320]})", R"({"action":"SingleFrame"})",
                                           R"({"action":"show"})", SavePng("panel.png"), R"({"action":"quit"})"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.output.find("no frame panel"), std::string::npos) << run.output;
  EXPECT_PNG_MATCHES_REFERENCE(dir / "panel.png", "programrun/single-frame") << run.output;
}

// The shipped default camera looks at the droplets obliquely with z up: the
// positive (red) lobe of I1z stands above its negative (green) lobe, both in sight.
TEST_F(ProgramRun, TheDefaultCameraShowsZUpwards) {
  const std::string spin =
      R"json({"action":"MainFrame","Spin System":{"Channels":[1],"Nuclei":["n1"],"Offsets (Hz)":[5],)json"
      R"json("Labels":["I1"],"Initial State":"I1z"}})json";
  const boundedchild::Outcome run = Start({R"({"action":"size","size":[640,480]})", spin, R"({"action":"show"})",
                                           SavePng("iz.png"), R"({"action":"quit"})"},
                                          {"--set", R"({"name":"Current Layout","value":1})"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load((dir / "iz.png").c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  double red_y = 0, green_y = 0;
  int reds = 0, greens = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
      if (p[0] > 120 && p[1] < 60 && p[2] < 60) red_y += y, ++reds;
      if (p[1] > 120 && p[0] < 60 && p[2] < 60) green_y += y, ++greens;
    }
  stbi_image_free(pixels);
  // Looking down z would hide the green lobe behind the red one.
  ASSERT_GT(reds, 500) << run.output;
  ASSERT_GT(greens, 500) << run.output;
  EXPECT_LT(red_y / reds + 20, green_y / greens);
}

#endif  // QV_PROGRAM_PATH
