// Shapes that read correctly but whose amplitudes the simulation cannot follow: a
// table using one stops with one message that names the pulse, and no state it
// shows is anything but a finite number. An ordinary shape runs quietly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Preferences.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "support/FileText.h"
#include "support/LogCapture.h"
#include "support/ShownMessages.h"
#include "support/TempDir.h"

namespace {

using json = nlohmann::json;

// Eight points of `amplitude`, with an integral factor of one half.
std::string eightPointShape(const std::string& amplitude) {
  std::string text =
      "##TITLE= n\n##JCAMP-DX= 5.00\n##DATA TYPE= Shape Data\n##$SHAPE_INTEGFAC= 0.5\n##XYPOINTS=(XY..XY)\n";
  for (int point = 0; point < 8; ++point) text += amplitude + ", 0\n";
  return text + "##END=\n";
}

class ShapedPulseLimits : public ::testing::Test {
 protected:
  ShapedPulseLimits() : before(g_library.TakeContents()) {
    testsupport::WriteAll(user, "[]");
    g_library.RegisterPulseClass<ShapedPulse>();
    const testsupport::LogCapture quiet;
    g_library.AddLibraryFile(user, "User", true);
    testsupport::TakeShownMessages();
  }
  ~ShapedPulseLimits() override {
    g_library.RestoreContents(before);
    g_prefs.SetValue("Pulse Amplitude (Hz)", pulseAmplitude, false);
  }

  // Imports the eight-point shape of `amplitude` as User/n.jdx.
  std::string importShape(const std::string& amplitude) {
    std::string name = "User/n.jdx";
    int imported = -1;
    {
      const testsupport::LogCapture quiet;
      imported = g_library.ImportObject(eightPointShape(amplitude), name);
    }
    EXPECT_EQ(imported, 0);
    return name;
  }

  // Imports the shape and plays `uses` 90 degree pulses of it, then a delay.
  std::shared_ptr<SequenceTable> play(const std::string& amplitude, int uses = 1) {
    const std::string name = importShape(amplitude);
    json table = json::array();
    for (int use = 0; use < uses; ++use) table.push_back({{"f1", {{"angle", 90}, {"phase", 0}, {"shape", name}}}});
    table.push_back({{"delay", {{"duration", 0.001}, {"unit", 0}}}});
    auto sequence = std::make_shared<SequenceTable>(json{{"name", "limits"}, {"table", table}});
    sim.setRhoInitialExpr("I1z");
    sim.setSequence(sequence, false);
    return sequence;
  }

  // Imports the shape and plays the pulse program `text`, which names it sp1.
  std::shared_ptr<Sequence> playProgram(const std::string& amplitude, const std::string& text) {
    importShape(amplitude);
    std::shared_ptr<Sequence> program = Sequence::fromProgramText("\"sp1 = 'User/n.jdx'\"\n" + text, "t");
    EXPECT_TRUE(program && program->parse_failure().empty());
    if (program) sim.setSequence(program, false);
    return program;
  }

  ::testing::AssertionResult showsOnlyFiniteStates() {
    for (uint64_t tick = 0; tick <= sim.maxTick(); tick += sim.maxTick() / 40 + 1) {
      sim.setTick(tick);
      if (!sim.rho_cached(0).allFinite() || !sim.getCurU(0).allFinite() || !sim.getCurHam(0).allFinite())
        return ::testing::AssertionFailure() << "at tick " << tick;
    }
    return ::testing::AssertionSuccess();
  }

  const ObjectLibrary::Contents before;  // the library as the other tests of this program left it
  const double pulseAmplitude = g_prefs.GetFloat("Pulse Amplitude (Hz)", 10.0f, false);
  const testsupport::TempDir folder;
  const std::string user = folder / "user.json";
  Simulation sim{2};
};

// With one, two or three spins: the exponential of such a pulse gives numbers that
// are not finite, or a matrix of zeros.
TEST_F(ShapedPulseLimits, APulseTheExponentialCannotFollowStopsWithOneMessage) {
  for (unsigned spins = 1; spins <= 3; ++spins) {
    SCOPED_TRACE(spins);
    sim.setNumSpins(spins);
    const auto sequence = play("-1e100");
    bool finite = false;
    {
      const testsupport::LogCapture quiet;
      finite = showsOnlyFiniteStates();
    }
    EXPECT_TRUE(finite);
    EXPECT_TRUE(sim.timeline().isValid());
    EXPECT_EQ(sim.rho_cached(0), sim.getRhoInitial());
    const std::vector<std::string> errors = testsupport::TakeShownMessages();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().rfind("The state under the shaped pulse 'User/n.jdx' (f1) of time slot 1 at ", 0), 0u)
        << errors.front();
    EXPECT_NE(errors.front().find(" s cannot be computed: the Hamiltonian there is too large to follow; the "
                                  "sequence is not propagated."),
              std::string::npos);
    g_library.DeleteObject("User/n.jdx");
  }
}

// A strong pulse amplitude times a large shape amplitude is past the range of a number.
TEST_F(ShapedPulseLimits, AnAmplitudePastTheRangeOfANumberStopsTheCompile) {
  g_prefs.SetValue("Pulse Amplitude (Hz)", 1e30, false);
  const auto sequence = play("-1e290");
  bool valid = true;
  {
    const testsupport::LogCapture quiet;
    valid = sim.timeline().isValid();
  }
  EXPECT_FALSE(valid);
  EXPECT_EQ(sequence->get_errors(),
            std::vector<std::string>{
                "The amplitude of the shaped pulse 'User/n.jdx' (f1) of time slot 1 is not a finite number.\n"});
  EXPECT_TRUE(showsOnlyFiniteStates());
}

// In a pulse program the message names the pulse by its line.
TEST_F(ShapedPulseLimits, InAPulseProgramTheStoppedPulseIsNamedByItsLine) {
  const std::shared_ptr<Sequence> program = playProgram("-1e100", "\"p1 = 25m\"\n  d1\n  p1:sp1:f1\n  d1\nexit\n");
  ASSERT_TRUE(program);
  bool finite = false;
  {
    const testsupport::LogCapture quiet;
    finite = showsOnlyFiniteStates();
  }
  EXPECT_TRUE(finite);
  const std::vector<std::string> errors = testsupport::TakeShownMessages();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors.front().rfind("The state under the pulse at Line 4:2-4 'p1 ' at 1 s cannot be computed", 0), 0u)
      << errors.front();
}

// A pulse program's compile stops at a shaped pulse whose amplitude is past the
// range of a number, at its line.
TEST_F(ShapedPulseLimits, InAPulseProgramAnAmplitudePastTheRangeStopsTheCompile) {
  g_prefs.SetValue("Pulse Amplitude (Hz)", 1e30, false);
  const std::shared_ptr<Sequence> program = playProgram("-1e290", "\"p1 = 25m\"\n  p1:sp1:f1\nexit\n");
  ASSERT_TRUE(program);
  bool valid = true;
  {
    const testsupport::LogCapture quiet;
    valid = sim.timeline().isValid();
  }
  EXPECT_FALSE(valid);
  EXPECT_EQ(program->failure().rfind("Line 3:2-4 'p1 ' the amplitude of the shaped pulse 'User/n.jdx' is not a finite "
                                     "number",
                                     0),
            0u)
      << program->failure();
}

// A table whose pulses need more periods than the propagation may hold stops at
// its compile, before it has written more.
TEST_F(ShapedPulseLimits, ATableOverTheBoundStopsAtItsCompile) {
  sim.setTimeCacheBytes(20 * timeCacheEntryBytes(4));
  ASSERT_EQ(sim.maxTimeCachePeriods(), 20u);
  const auto sequence = play("-0.5", 4);
  EXPECT_FALSE(sim.timeline().isValid());
  EXPECT_EQ(sequence->get_errors(),
            std::vector<std::string>{
                "The sequence needs more than 20 periods on channel f1, the most that its propagation can hold in "
                "memory."});
  EXPECT_EQ(sim.rho_cached(0), sim.getRhoInitial());

  sim.setTimeCacheBytes(kTimeCacheBytes);
  EXPECT_TRUE(sim.timeline().isValid());
  sim.rho_cached(0);
  EXPECT_EQ(sim.timecache().size(), countTimeCachePeriods(sim.timeline()));
  EXPECT_GT(sim.timecache().size(), 20u);
}

TEST_F(ShapedPulseLimits, AnOrdinaryAmplitudeRunsQuietly) {
  const auto sequence = play("-0.5");
  testsupport::LogCapture log;
  EXPECT_TRUE(showsOnlyFiniteStates());
  EXPECT_TRUE(sequence->get_errors().empty());
  EXPECT_FALSE(sim.timecache().empty());
  EXPECT_NE(sim.rho_cached(0), sim.getRhoInitial());
  EXPECT_EQ(testsupport::TakeShownMessages(), std::vector<std::string>{});
}

}  // namespace
