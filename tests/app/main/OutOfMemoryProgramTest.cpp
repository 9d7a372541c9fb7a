// The built program when memory runs out while it propagates a sequence that is
// within its bound: the sequence stops with a message, the program goes on, and at
// quit it saves the workspace with the sequence and exits with status 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

using json = nlohmann::json;

constexpr int kShapePoints = 100000;
constexpr int kShapeUses = 4;

// The user's library as the program finds it: a shape of 100,000 points.
void WriteUserLibraryWithALongShape(const std::string& prefs) {
  const std::string file = prefs + "/sequences.json";
  testsupport::WriteAll(file, "[]");
  std::string text = "##TITLE= long\n##JCAMP-DX= 5.00\n##DATA TYPE= Shape Data\n##XYPOINTS=(XY..XY)\n";
  for (int point = 0; point < kShapePoints; ++point) text += "50, 2\n";
  text += "##END=\n";
  ObjectLibrary library;
  library.RegisterPulseClass<ShapedPulse>();
  const testsupport::LogCapture quiet;
  library.AddLibraryFile(file, "User", true);
  std::string name = "User/long.jdx";
  ASSERT_EQ(library.ImportObject(text, name), 0);
  ASSERT_TRUE(library.SaveUserObjs());
}

// Three spins and the shape used four times: 400,000 periods, within the bound,
// whose cache would take about 1.7 GB.
json LongSequence() {
  json table = json::array();
  for (int use = 0; use < kShapeUses; ++use)
    table.push_back({{"f1", {{"angle", 90}, {"phase", 0}, {"shape", "User/long.jdx"}}}});
  const json spins = {{"Channels", {1, 1, 1}},
                      {"Nuclei", {"1H", "1H", "1H"}},
                      {"Offsets (Hz)", {10, 20, 30}},
                      {"Initial State", "I1z + I2z + I3z"}};
  return {{"name", "Long"}, {"table", table}, {"Spin System", spins}};
}

TEST(OutOfMemoryProgram, APropagationWithoutMemoryStopsTheSequenceAndTheWorkIsSavedAtQuit) {
  QV_REQUIRE_DISPLAY();
  if (!boundedchild::AddressLimitApplies())
    GTEST_SKIP() << "the data limit that makes memory run out does not apply under the sanitizer";
  const testsupport::TempDir dir;
  const std::string prefs = dir / "prefs";
  std::filesystem::create_directories(prefs);
  WriteUserLibraryWithALongShape(prefs);

  boundedchild::Limits limits = apptest::kProgramLimits;
  limits.data_bytes = size_t(700) << 20;
  const json load = {{"action", "sequence_obj"}, {"Sequence Obj", LongSequence()}};
  const std::vector<std::string> args{"-p",
                                      prefs,
                                      "--noaudio",
                                      "--size",
                                      "640x480",
                                      "-a",
                                      R"({"action":"MainFrame","Project":"User/Default"})",
                                      "-a",
                                      load.dump(),
                                      "-a",
                                      R"({"action":"show"})",
                                      "-a",
                                      apptest::SavePngAction(dir / "shown.png"),
                                      "-a",
                                      R"({"action":"quit"})"};
  const boundedchild::Outcome run = boundedchild::RunProgramInChild(apptest::BuiltProgram(dir, args), limits);
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  EXPECT_NE(run.output.find("Not enough memory to propagate the sequence's 400000 periods; the sequence is not "
                            "propagated."),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "shown.png"));

  // The workspace keeps the sequence, and the shape is still there.
  const json saved = json::parse(testsupport::ReadAll(prefs + "/sequences.json"));
  bool workspace_kept = false, shape_kept = false;
  for (const json& record : saved) {
    if (record.value("name", "") == "long.jdx") shape_kept = true;
    if (record.value("name", "") == "Default" && record.contains("project"))
      workspace_kept = record.at("project").dump().find("User/long.jdx") != std::string::npos;
  }
  EXPECT_TRUE(shape_kept);
  EXPECT_TRUE(workspace_kept) << saved.dump().substr(0, 2000);
}

}  // namespace

#endif
