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

// Eight points of `amplitude` at phases 37 degrees apart, with an integral factor of one half.
std::string eightPointShape(const std::string& amplitude) {
  std::string text =
      "##TITLE= n\n##JCAMP-DX= 5.00\n##DATA TYPE= Shape Data\n##$SHAPE_INTEGFAC= 0.5\n##XYPOINTS=(XY..XY)\n";
  for (int point = 0; point < 8; ++point) text += amplitude + ", " + std::to_string(37 * point) + "\n";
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

  // The compile went through and wrote only numbers into the timeline.
  void expectCompiledWithFiniteValues(const Sequence& sequence) {
    bool valid = false;
    {
      const testsupport::LogCapture quiet;
      valid = sim.timeline().isValid();
    }
    ASSERT_TRUE(valid);
    EXPECT_EQ(sequence.get_errors(), std::vector<std::string>{});
    for (const Channel ch : sim.timeline().allocatedChannels()) {
      if (const auto* periods = sim.timeline().periodsOf(ch)) {
        for (const auto& period : *periods) EXPECT_TRUE(std::isfinite(period.value)) << chname(ch);
      }
    }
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
// are not finite, a matrix of zeros, or one that drifted visibly from a propagator.
TEST_F(ShapedPulseLimits, APulseTheExponentialCannotFollowStopsWithOneMessage) {
  for (const char* amplitude : {"-1e100", "-1e18"}) {
    for (unsigned spins = 1; spins <= 3; ++spins) {
      SCOPED_TRACE(std::string(amplitude) + " with " + std::to_string(spins) + " spins");
      sim.setNumSpins(spins);
      const auto sequence = play(amplitude);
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
}

// A pulse of no length acts on nothing, however strong: it compiles, and no period
// holds a value that is not a number.
TEST_F(ShapedPulseLimits, APulseOfNoLengthCompilesWhateverItsAmplitude) {
  const struct {
    double pulseAmplitude;
    const char* shapeAmplitude;  // none: a hard pulse
  } cases[] = {{1e30, "-1e290"}, {1e300, nullptr}, {1e308, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pulseAmplitude);
    g_prefs.SetValue("Pulse Amplitude (Hz)", c.pulseAmplitude, false);
    std::shared_ptr<Sequence> sequence;
    if (c.shapeAmplitude) {
      sequence = play(c.shapeAmplitude);
    } else {
      const json table = {{{"f1", {{"angle", 90}, {"phase", 0}}}}, {{"delay", {{"duration", 0.001}, {"unit", 0}}}}};
      sequence = std::make_shared<SequenceTable>(json{{"name", "hard"}, {"table", table}});
      sim.setRhoInitialExpr("I1z");
      sim.setSequence(sequence, false);
    }
    expectCompiledWithFiniteValues(*sequence);
    EXPECT_TRUE(showsOnlyFiniteStates());
    EXPECT_EQ(testsupport::TakeShownMessages(), std::vector<std::string>{});
  }
}

// In a pulse program the message names the pulse by its line.
TEST_F(ShapedPulseLimits, InAPulseProgramTheStoppedPulseIsNamedByItsLine) {
  for (const char* amplitude : {"-1e100", "-1e18"}) {
    SCOPED_TRACE(amplitude);
    const std::shared_ptr<Sequence> program = playProgram(amplitude, "\"p1 = 25m\"\n  d1\n  p1:sp1:f1\n  d1\nexit\n");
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
    g_library.DeleteObject("User/n.jdx");
  }
}

// A pulse program's compile stops at a shaped pulse with length whose amplitude is
// past the range of a number, at its line; with no length it acts on nothing and compiles.
TEST_F(ShapedPulseLimits, InAPulseProgramAnAmplitudePastTheRangeStopsOnlyAPulseWithLength) {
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
  g_library.DeleteObject("User/n.jdx");

  const std::shared_ptr<Sequence> instant = playProgram("-1e290", "\"p1 = 0\"\n  p1:sp1:f1\n  10u\nexit\n");
  ASSERT_TRUE(instant);
  expectCompiledWithFiniteValues(*instant);
  EXPECT_EQ(instant->failure(), "");
  EXPECT_TRUE(showsOnlyFiniteStates());
  EXPECT_EQ(testsupport::TakeShownMessages(), std::vector<std::string>{});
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
