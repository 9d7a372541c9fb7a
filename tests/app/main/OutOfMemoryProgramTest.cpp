// The built program with a sequence whose propagation would take far more memory
// than the program has: the sequence stops with a message before the memory is
// taken, the program goes on, and at quit it saves the workspace with the sequence
// and exits with status 0. The program runs under a data limit that leaves the GL
// driver hundreds of megabytes to spare, and that an unbounded propagation would
// pass. Running out of memory itself is shown in-process, where no driver shares it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "app/main/MainFrameTestSupport.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "sim/Simulation.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

using json = nlohmann::json;

constexpr int kShapePoints = 100000;
// Uses of the shape on each of two RF channels at once.
constexpr int kShapeUses = 4;

// The user's library as the program finds it: a shape of 100,000 points.
void WriteUserLibraryWithALongShape(const std::string& prefs) {
  const std::string file = prefs + "/sequences.json";
  testsupport::WriteAll(file, "[]");
  ObjectLibrary library;
  library.RegisterPulseClass<ShapedPulse>();
  const testsupport::LogCapture quiet;
  library.AddLibraryFile(file, "User", true);
  std::string name = "User/long.jdx";
  ASSERT_EQ(library.ImportObject(apptest::LongShapeText(kShapePoints), name), 0);
  ASSERT_TRUE(library.SaveUserObjs());
}

// Three spins and in each time slot the shape on f1 and, at another length, on f2:
// 400,000 periods on each channel, within the bound, whose boundaries interleave
// into more periods than the cache may hold (about 3.5 GB of them).
json LongSequence() {
  json table = json::array();
  for (int use = 0; use < kShapeUses; ++use)
    table.push_back({{"f1", {{"angle", 90}, {"phase", 0}, {"shape", "User/long.jdx"}}},
                     {"f2", {{"angle", 127}, {"phase", 0}, {"shape", "User/long.jdx"}}}});
  const json spins = {{"Channels", {1, 2, 2}},
                      {"Nuclei", {"n1", "n2", "n2"}},
                      {"Offsets (Hz)", {10, 20, 30}},
                      {"Initial State", "I1z + I2z + I3z"}};
  return {{"name", "Long"}, {"table", table}, {"Spin System", spins}};
}

TEST(OutOfMemoryProgram, APropagationPastTheProgramsMemoryStopsTheSequenceAndTheWorkIsSavedAtQuit) {
  QV_REQUIRE_DISPLAY();
  // Each channel within the bound, so that the compile does not stop it first.
  ASSERT_GE(Simulation(3).maxTimeCachePeriods(), size_t(kShapeUses * kShapePoints) + 1);
  const testsupport::TempDir dir;
  const std::string prefs = dir / "prefs";
  std::filesystem::create_directories(prefs);
  WriteUserLibraryWithALongShape(prefs);

  boundedchild::Limits limits = apptest::kProgramLimits;
  // An unbounded propagation passes it; the program stays hundreds of megabytes below
  // (not applied under the sanitizer).
  limits.data_bytes = size_t(1) << 30;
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
  EXPECT_NE(
      run.output.find("periods to propagate, more than the " + std::to_string(Simulation(3).maxTimeCachePeriods()) +
                      " that fit in the memory set aside for them; the sequence is not propagated."),
      std::string::npos)
      << run.output;
  EXPECT_EQ(testsupport::CountOf(run.output, "the sequence is not propagated"), 1) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "shown.png"));

  // The workspace keeps the sequence, and the shape is still there.
  EXPECT_TRUE(apptest::KeepsWorkspaceAndPulse(prefs + "/sequences.json", "User/long.jdx"));
}

}  // namespace

#endif
