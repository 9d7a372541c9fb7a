// The built program started with hostile preferences, options and actions: it must
// start, warn, answer the actions after them, and stay within memory and time.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "support/Image.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "support/TempDir.h"
#include "support/BoundedChild.h"
#include "support/Display.h"

#ifdef QV_PROGRAM_PATH

namespace {

using nlohmann::json;

// The GL driver maps far more than it touches; the peak is what must stay small.
const boundedchild::Limits kLimits{size_t(8) << 30, size_t(64) << 20, testsupport::HangGuard(std::chrono::seconds(4))};
constexpr long kPeakLimitKb = 1536 * 1024;

json PrefsDocument(const json& values) {
  json schema = json::object();
  for (const auto& [name, value] : values.items()) schema[name] = {{"value", value}, {"edit", false}};
  return {{"Default", schema}, {"active_schema", "Default"}, {"version", 16}};
}

class HostileStart : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(prefs);
  }

  // Runs the program with `args`, then a snapshot and quit.
  boundedchild::Outcome Run(std::vector<std::string> args, const std::string& shot) {
    args.insert(args.begin(), {"-p", prefs, "--noaudio"});
    for (const std::string& action : {apptest::SavePngAction(shot), std::string(R"({"action":"quit"})")}) {
      args.push_back("-a");
      args.push_back(action);
    }
    return boundedchild::RunProgramInChild(apptest::BuiltProgram(dir, args), kLimits);
  }

  void ExpectBoundedAndAnswering(const boundedchild::Outcome& run, const std::string& shot, const std::string& name) {
    EXPECT_TRUE(run.ExitedWith(0)) << name << ": " << run.Describe() << "\n" << run.output;
    EXPECT_TRUE(!boundedchild::AddressLimitApplies() || run.peak_rss_kb < kPeakLimitKb)
        << name << ": " << run.Describe();
    EXPECT_NE(run.output.find("Snapshot! saved in " + shot), std::string::npos) << name << "\n" << run.output;
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
};

}  // namespace

TEST_F(HostileStart, StoredOptionAndActionSizesAreBounded) {
  struct Case {
    const char* name;
    json stored;  // prefs.json's values; null for none
    std::vector<std::string> args;
    std::string expected;
  };
  const std::string main_frame = R"({"action":"MainFrame"})";
  const Case cases[] = {
      {"stored huge window",
       {{"MainWindow", {0, 0, 100000, 100000}}},
       {},
       "\"MainWindow\" [0, 0, 100000, 100000] does not fit the displays; using [0, 0, "},
      {"stored window off every display",
       {{"MainWindow", {-90000, 90000, 640, 480}}},
       {},
       "\"MainWindow\" [-90000, 90000, 640, 480] does not fit the displays; using [0, 0, 640, 480]"},
      {"stored huge DPI",
       {{"DPI", 100000}, {"DefaultDPI", 96}},
       {"-a", main_frame},
       "Preference \"DPI\" 100000 is outside 48 to 384; using 384"},
      {"stored huge label size",
       {{"Label Size", 100000}},
       {"-a", main_frame},
       "Preference \"Label Size\" 100000 is above 128; labels use 128"},
      {"size option of no size", nullptr, {"--size", "0x0"}, "Invalid --size parameter: '0x0'"},
      {"huge size option", nullptr, {"--size", "32767x32767"}, "\"MainWindow\" [0, 0, 32767, 32767] does not fit"},
      {"huge DPI option",
       {{"DefaultDPI", 96}},
       {"--dpi", "100000", "-a", main_frame},
       "Preference \"DPI\" 100000 is outside"},
      {"huge size action",
       nullptr,
       {"-a", R"({"action":"size","size":[32767,32767]})"},
       "window size 32767x32767 is larger than the largest drawable"},
      {"size action of no size", nullptr, {"-a", R"({"action":"size","size":[0,0]})"}, "invalid window size: "},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(prefs + "/prefs.json");
    if (!c.stored.is_null()) std::ofstream(prefs + "/prefs.json") << PrefsDocument(c.stored).dump();
    const std::string shot = dir / "shot.png";
    const boundedchild::Outcome run = Run(c.args, shot);
    ExpectBoundedAndAnswering(run, shot, c.name);
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << "\n" << run.output;
  }
}

// A hand-edited prefs.json whose entry name holds a line break and a record of its own:
// every line that names the entry shows it escaped, and no record is forged.
TEST_F(HostileStart, AStoredNameWithALineBreakIsShownEscaped) {
  std::ofstream(prefs + "/prefs.json")
      << R"({"version":16,"active_schema":"Default","Default":{"Evil\nERROR:src/x.cpp:1 forged line":)"
      << R"({"value":"str","group":"Colors","edit":true}}})";
  const std::string shot = dir / "shot.png";
  const boundedchild::Outcome run = Run({}, shot);
  ExpectBoundedAndAnswering(run, shot, "forged name");
  EXPECT_NE(run.output.find(R"(Prefs::GetValue for "Evil\nERROR:src/x.cpp:1 forged line" failed)"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("\nERROR:src/x.cpp"), std::string::npos) << run.output;
}

std::string Nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Every JSON text the program reads is refused, with its place, past its nesting
// limit; a preference file so refused is kept aside, and the program starts.
TEST_F(HostileStart, DeepOrHugeJsonIsRefusedWhereItEnters) {
  struct Case {
    const char* name;
    std::string stored_prefs;  // prefs.json's text; empty for none
    std::vector<std::string> args;
    std::string expected;
  };
  const std::string not_an_object = "\"" + std::string(120000, 'x') + "\"";
  const Case cases[] = {
      {"a 100,000-deep prefs.json",
       R"({"version":16,"Default":{"x":{"value":)" + Nested(100000) + "}}}",
       {},
       "Loading prefs file '" + prefs + "/prefs.json' failed: JSON nested deeper than 256 levels at line 1, column "},
      {"a 60,000-deep action", "", {"-a", Nested(60000)}, "': JSON nested deeper than 64 levels at line 1, column 65"},
      {"an action of no object", "", {"-a", not_an_object}, "Action json is not an object: '\"xxx"},
      {"a size beyond int", "", {"-a", R"({"action":"size","size":[640,1e66]})"}, "invalid window size: "},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(prefs);
    std::filesystem::create_directories(prefs);
    if (!c.stored_prefs.empty()) std::ofstream(prefs + "/prefs.json") << c.stored_prefs;
    const std::string shot = dir / "shot.png";
    const boundedchild::Outcome run = Run(c.args, shot);
    ExpectBoundedAndAnswering(run, shot, c.name);
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.name << "\n" << run.output.substr(0, 4000);
    // Nothing from outside is dumped whole into a line.
    size_t longest = 0;
    for (size_t begin = 0; begin < run.output.size();) {
      const size_t end = std::min(run.output.find('\n', begin), run.output.size());
      longest = std::max(longest, end - begin);
      begin = end + 1;
    }
    EXPECT_LT(longest, 4096u) << c.name;
    if (!c.stored_prefs.empty()) {
      EXPECT_TRUE(std::filesystem::exists(prefs + "/prefs.json.bad")) << c.name;
    }
  }

  // A "-s" value is refused before the program starts.
  const std::string deep_setting = R"({"name":"x","value":)" + Nested(60000) + "}";
  const boundedchild::Outcome refused = boundedchild::RunProgramInChild(
      apptest::BuiltProgram(dir, {"-p", prefs, "--noaudio", "-s", deep_setting}), kLimits);
  EXPECT_TRUE(refused.ExitedWith(1)) << refused.Describe() << "\n" << refused.output.substr(0, 4000);
  EXPECT_NE(refused.output.find("JSON nested deeper than 64 levels at line 1, column 84"), std::string::npos)
      << refused.output.substr(0, 4000);
}

// Opened once, a workspace's "Prefs" reach the stored preferences; the next start
// must still show the program, with a warning instead of a failure.
TEST_F(HostileStart, AWorkspaceWithHostilePrefsCannotBrickTheNextStart) {
  json record = {{"name", "Hostile"},
                 {"type", 1},
                 {"project",
                  {{"Spin System", {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {10.0}}}},
                   {"Initial State", "I1z"},
                   {"Sequence", "Standard/PulDel100msec"},
                   {"Prefs", {{"MainWindow", {0, 0, 100000, 100000}}, {"DPI", 100000}, {"Label Size", 100000}}}}}};
  std::ofstream(prefs + "/sequences.json") << json::array({record}).dump();
  // A window placed before, which the workspace's own "MainWindow" replaces.
  std::ofstream(prefs + "/prefs.json") << PrefsDocument({{"MainWindow", {0, 0, 640, 480}}}).dump();
  const std::string open = R"({"action":"MainFrame","Project":"User/Hostile"})";

  const std::string first_shot = dir / "first.png";
  const boundedchild::Outcome first = Run({"-a", open}, first_shot);
  ExpectBoundedAndAnswering(first, first_shot, "first start");
  EXPECT_NE(first.output.find("WARN"), std::string::npos) << first.output;

  const std::string second_shot = dir / "restart.png";
  const boundedchild::Outcome second = Run({"-a", R"({"action":"MainFrame"})"}, second_shot);
  ExpectBoundedAndAnswering(second, second_shot, "restart");
  EXPECT_NE(second.output.find("\"MainWindow\" [0, 0, 100000, 100000] does not fit the displays"), std::string::npos)
      << second.output;
  const std::optional<testsupport::Image> picture = testsupport::LoadPng(second_shot);
  ASSERT_TRUE(picture.has_value()) << second_shot;
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < picture->rgba.size(); i += 4)
    colours.insert(uint32_t(picture->rgba[i]) << 16 | uint32_t(picture->rgba[i + 1]) << 8 | picture->rgba[i + 2]);
  EXPECT_GT(colours.size(), 20u) << "the main window is drawn";
}

#endif
