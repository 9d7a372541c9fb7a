// The built program on a workspace whose sequence has pulses, started with a
// pulse amplitude from the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Display.h"
#include "support/TempDir.h"
#include "app/BuiltProgram.h"

#ifdef QV_PROGRAM_PATH

namespace {

class PulseAmplitudeProgram : public ::testing::Test {
 protected:
  void SetUp() override { QV_REQUIRE_DISPLAY(); }
  // The log of a run on the spin-echo workspace with the amplitude set to `value`.
  std::string Run(const std::string& value) {
    const testsupport::TempDir dir;
    const std::string prefs = dir / "prefs";
    std::filesystem::create_directories(prefs);
    const boundedchild::Outcome run = boundedchild::RunProgramInChild(
        apptest::BuiltProgram(
            dir, {"-p", prefs, "--noaudio", "--size", "1280x800", "-v", "-s",
                  R"x({"name":"Pulse Amplitude (Hz)","value":)x" + value + "}", "-a",
                  R"({"action":"MainFrame","Project":"Standard/Workspace-1Spin-Echo"})", "-a", R"({"action":"quit"})"}),
        apptest::kProgramLimits);
    EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
    return run.output;
  }
};

// Below 0.25 Hz in magnitude the sequence compiles at 0.25 Hz and says so; a
// negative amplitude of 0.25 Hz or more is refused by the compile.
TEST_F(PulseAmplitudeProgram, AmplitudesBelowTheFloorPlayAndNegativeOnesAreRefused) {
  for (const char* value : {"0", "0.1", "-0.1"}) {
    const std::string log = Run(value);
    EXPECT_NE(log.find("ERROR:Pulse Amplitude set below 0.25 Hz, setting to 0.25 Hz\033[m"), std::string::npos)
        << value << "\n"
        << log;
    EXPECT_EQ(log.find("must be above -0.25 Hz"), std::string::npos) << value << "\n" << log;
  }
  const std::string refused = Run("-1");
  EXPECT_NE(refused.find("Pulse Amplitude (Hz) must be above -0.25 Hz (one of -0.25 Hz or below gives pulses of "
                         "negative length), not -1.000000"),
            std::string::npos)
      << refused;
  EXPECT_EQ(refused.find("Pulse Amplitude set below"), std::string::npos) << refused;
}

}  // namespace

#endif  // QV_PROGRAM_PATH
