// Whole programs whose compile must be repeatable, finite and told in the
// language's own words: recompiles, numbers the timeline cannot take, channels
// without power, operations on names that are no list, constants, couplings,
// offsets and the other values the simulation supplies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "PpgParserSupport.h"
#include "foundation/debugx.h"
#include "support/LogCapture.h"
#include "support/ScopedLogLevel.h"

namespace {

using namespace ppg_parse_test;

std::string timelineText(const Timeline& tl) {
  std::ostringstream text;
  text << tl;
  return text.str();
}

double seconds(const Timeline& tl) { return static_cast<double>(tl.totalTicks()) / 1e9; }

TEST(PpgCompileSoundness, EveryCompileOfAProgramGivesTheSameTimeline) {
  const struct Case {
    const char* text;
    double firstSeconds;
  } cases[] = {
      {"1 d0\n\"d0 += 0.001\"\nlo to 1 times 3\nexit\n", 3.003},
      {"\"l3 = l3 + 1\"\n1 d1\nlo to 1 times l3\nexit\n", 2.0},
      {"\"pl2=1000\"\n\"p1=1e-5\"\npl2:f2\np1:f2\nexit\n", 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CompiledProgram program(c.text);
    ASSERT_EQ(program.error(), "");
    const std::string first = timelineText(program.timeline());
    EXPECT_NEAR(seconds(program.timeline()), c.firstSeconds, 1e-8);
    for (int again = 0; again < 2; ++again) {
      program.seq.compile(program.sim);
      EXPECT_EQ(timelineText(program.timeline()), first) << "compile " << again + 2;
    }
    // Parsing the same text again starts from the same values too.
    program.seq.parseString(c.text, "prog");
    program.seq.compile(program.sim);
    EXPECT_EQ(timelineText(program.timeline()), first) << "after a new parse";
  }
}

TEST(PpgCompileSoundness, ValuesSetFromOutsideStillReachTheNextCompile) {
  CompiledProgram program("1 d1\nlo to 1 times l3\nexit\n");
  ASSERT_EQ(program.error(), "");
  EXPECT_EQ(program.timeline().totalTicks(), 1000000000u);
  setVar(program.seq, "l3", VAR_LOOPCOUNTER, 4);
  program.seq.compile(program.sim);
  EXPECT_EQ(program.timeline().totalTicks(), 4000000000u);
  program.seq.compile(program.sim);
  EXPECT_EQ(program.timeline().totalTicks(), 4000000000u);
}

TEST(PpgCompileSoundness, NumbersTheTimelineCannotTakeAreRefusedAtTheirStatement) {
  const struct Case {
    const char* text;
    const char* message;
    const char* where;
  } cases[] = {
      {"subroutine s(phase q) {\n  gosc q\n}\nsubr s(1 % 0)\nexit\n",
       "' the receiver phase of the acquisition is not a finite number", "Line 2:2-"},
      {"\"p16=1e-3\"\np16:gp1*1e999\nexit\n", "' the gradient's scale is not a finite number", "Line 2:0-"},
      {"\"d1=1m\"\nd1 gron1*1e999\nexit\n", "' the gradient's scale is not a finite number", "Line 2:"},
      {"\"d1=604799\"\n1 d1\nlo to 1 times 40000\nexit\n",
       "' the program runs longer than a timeline can hold (about 292 years)", "Line 2:2-4 'd1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testsupport::LogCapture log;
    CompiledProgram program(c.text);
    const std::string logged = log.Text();
    EXPECT_EQ(program.parseError, "");
    EXPECT_NE(program.compileError.find(c.message), std::string::npos) << program.compileError;
    EXPECT_EQ(program.compileError.rfind(c.where, 0), 0u) << program.compileError;
    // said once, at the statement: no second place, no timeline dumped to the log
    EXPECT_EQ(program.compileError.find("(Line"), std::string::npos) << program.compileError;
    EXPECT_EQ(logged.find("nan"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("timeline"), std::string::npos) << logged;
  }
}

TEST(PpgCompileSoundness, APulseOnChannelZeroNeedsItsPowerLevel) {
  CompiledProgram bare("\"p1=1e-3\"\np1:f0\nexit\n");
  EXPECT_EQ(bare.compileError,
            "Line 2:0-2 'p1 ' no power level for RF channel f0: the program sets none (pl:f0) and the spin system "
            "has 1 spin");
  CompiledProgram levelled("\"p1=1e-3\"\n\"pl0=5\"\n1u pl0:f0\np1:f0\nexit\n");
  EXPECT_EQ(levelled.error(), "");
}

TEST(PpgCompileSoundness, ListOperationsOnANameThatIsNoListSaySo) {
  const struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"d1 d2.inc\nexit\n", "'d2' is not a list"},
      {"d1 d2.dec\nexit\n", "'d2' is not a list"},
      {"d1 d2.res\nexit\n", "'d2' is not a list"},
      {"\"d5 = d1.idx\"\nexit\n", "'d1' is not a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CompiledProgram program(c.text);
    EXPECT_EQ(program.parseError, "");
    EXPECT_EQ(program.compileError.rfind("Line ", 0), 0u) << program.compileError;
    EXPECT_NE(program.compileError.find(c.message), std::string::npos) << program.compileError;
    for (const char* library : {"map::at", "_M_range_check", "stoi", "stoul"})
      EXPECT_EQ(program.compileError.find(library), std::string::npos) << program.compileError;
  }
}

TEST(PpgCompileSoundness, AProgramWithAListDumpsBeforeItsFirstCompile) {
  for (const char* text : {"define list<delay> vd = {0.001 0.002 0.003}\nvd\nexit\n",
                           "\"d3=2m\"\nsubroutine wait(delay a)\n{\n  a\n}\nsubr wait(d3)\nexit\n",
                           "define channel spare = 'Ix'\n\"p1=1u\"\n1u pl1:spare\np1:spare\nexit\n"}) {
    SCOPED_TRACE(text);
    Bseq seq;
    const DebugLevel saved = g_debug_level;
    g_debug_level = ERROR;
    ASSERT_EQ(parseError(seq, text), "");
    g_debug_level = saved;
    std::ostringstream dumped;
    ASSERT_NO_THROW(seq.dump(dumped));
    EXPECT_NE(dumped.str().find("exit"), std::string::npos) << dumped.str();
    EXPECT_TRUE(seq.parse_warnings().empty()) << seq.parse_warnings().front();
  }
}

TEST(PpgCompileSoundness, PiEAndLn10AreTheNumbersTheyName) {
  const struct Case {
    const char* name;
    double value;
  } cases[] = {{"PI", M_PI}, {"E", M_E}, {"LN10", M_LN10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("\"d2=") + c.name + "*1s\"\nd2\nexit\n";
    CompiledProgram program(text);
    ASSERT_EQ(program.error(), "");
    EXPECT_NEAR(seconds(program.timeline()), c.value, 1e-9);
    EXPECT_TRUE(program.seq.get_errors().empty()) << program.seq.get_errors().front();
    program.seq.compile(program.sim);
    EXPECT_NEAR(seconds(program.timeline()), c.value, 1e-9);
  }
}

// A two-spin system with a program attached, as the main window holds one.
struct CoupledProgram {
  explicit CoupledProgram(const std::string& text) {
    seq->parseString(text, "prog");
    sim.setJCoupling(0, 1, 5);
    sim.setSequence(seq, false);
  }
  std::shared_ptr<Bseq> seq = std::make_shared<Bseq>();
  Simulation sim{2};
};

TEST(PpgCompileSoundness, ProgramsReadingACouplingFollowIt) {
  for (const char* text : {"\"d2=1s/(cnst2*2)\"\nd2\nexit\n", "\"d2=1s/(J12*2)\"\nd2\nexit\n"}) {
    SCOPED_TRACE(text);
    testsupport::LogCapture log;
    CoupledProgram program(text);
    EXPECT_NEAR(seconds(program.sim.timeline()), 0.1, 1e-9);
    program.sim.setJCoupling(0, 1, 10);
    EXPECT_NEAR(seconds(program.sim.timeline()), 0.05, 1e-9);
    const std::string logged = log.Text();
    EXPECT_EQ(logged.find("unset variable"), std::string::npos) << logged;
    for (const std::string& error : program.seq->get_errors())
      EXPECT_EQ(error.find("unset variable"), std::string::npos) << error;
  }
}

TEST(PpgCompileSoundness, ACouplingTheSystemDoesNotHaveIsWarnedAtCompile) {
  CompiledProgram program("\"d2=1s/(cnst2*2)\"\nd2\nexit\n");
  ASSERT_EQ(program.error(), "");
  EXPECT_EQ(program.timeline().totalTicks(), 500000000u);
  ASSERT_EQ(program.seq.get_errors().size(), 1u);
  EXPECT_NE(program.seq.get_errors()[0].find("unset variable 'cnst2'"), std::string::npos);
}

// The unset-variable warnings that were logged, and those on the sequence's error list.
std::vector<std::string> unsetWarnings(testsupport::LogCapture& log, const Bseq& seq) {
  std::vector<std::string> found;
  for (const std::string& message : log.Messages())
    if (message.find("unset variable") != std::string::npos) found.push_back("logged: " + message);
  for (const std::string& error : seq.get_errors())
    if (error.find("unset variable") != std::string::npos) found.push_back("kept: " + error);
  return found;
}

TEST(PpgCompileSoundness, ProgramsReadingAnOffsetFollowIt) {
  // O1 is the label the simulation exports; o1 to o3 are the names real programs use.
  const struct Case {
    const char* name;
    unsigned spin;
  } cases[] = {{"O1", 0}, {"o1", 0}, {"o2", 1}, {"O2", 1}, {"o3", 2}, {"O3", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScopedLogLevel level(INFO);
    Simulation sim(c.spin + 1);
    auto seq = std::make_shared<Bseq>();
    double lengths[2] = {0, 0};
    std::vector<std::string> warnings;
    {
      testsupport::LogCapture log;
      sim.setSpinOffset(c.spin, 500);
      seq->parseString(std::string("\"d2=1s*") + c.name + "/1000\"\nd2\nexit\n", "prog");
      sim.setSequence(seq, false);
      lengths[0] = seconds(sim.timeline());
      sim.setSpinOffset(c.spin, 1000);
      lengths[1] = seconds(sim.timeline());
      warnings = unsetWarnings(log, *seq);
    }
    EXPECT_NEAR(lengths[0], 0.5, 1e-9);
    EXPECT_NEAR(lengths[1], 1.0, 1e-9);
    EXPECT_EQ(warnings, std::vector<std::string>{});
  }
}

// The simulation supplies p1, p2, pl1 and O1 on every system, p3, p4, pl2 and
// O2 from two spins on, p21, p22, pl3 and O3 on three: only a variable it does
// not supply on the system compiled for is worth a warning.
TEST(PpgCompileSoundness, OnlyVariablesTheSystemDoesNotSupplyAreWarned) {
  const struct Case {
    const char* read;
    unsigned spins;
    bool warned;
  } cases[] = {
      {"p3", 2, false},  {"p21", 2, true},    {"p21", 3, false},  {"p4", 1, true}, {"pl2", 2, false},
      {"pl3", 2, true},  {"pl3", 3, false},   {"O2", 2, false},   {"O3", 2, true}, {"o2", 1, true},
      {"p22", 3, false}, {"cnst4", 3, false}, {"cnst4", 2, true}, {"p5", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read) + " on " + std::to_string(c.spins) + " spins");
    testsupport::ScopedLogLevel level(INFO);
    Simulation sim(c.spins);
    auto seq = std::make_shared<Bseq>();
    bool valid = false;
    bool atInfo = false;
    std::vector<std::string> warnings;
    const std::string warning = std::string("Sequence prog may have unset variable '") + c.read + "'";
    {
      testsupport::LogCapture log;
      seq->parseString(std::string("\"d2=") + c.read + "*1000\"\nd2\nexit\n", "prog");
      sim.setSequence(seq, false);
      valid = sim.timeline().isValid();
      warnings = unsetWarnings(log, *seq);
      atInfo = log.Has("INFO", warning);
    }
    EXPECT_TRUE(valid) << seq->failure();
    const std::vector<std::string> expected =
        c.warned ? std::vector<std::string>{"logged: " + warning, "kept: " + warning} : std::vector<std::string>{};
    EXPECT_EQ(warnings, expected);
    // a remark about the program, logged at INFO
    EXPECT_EQ(atInfo, c.warned);
  }
}

// p3 is supplied from two spins on: the same program, once the spin count grows.
TEST(PpgCompileSoundness, ProgramsFollowTheSpinCount) {
  Simulation sim(1);
  auto seq = std::make_shared<Bseq>();
  double lengths[2] = {0, 0};
  {
    testsupport::LogCapture log;
    seq->parseString("\"d2=p3*1000\"\nd2\nexit\n", "prog");
    sim.setSequence(seq, false);
    lengths[0] = seconds(sim.timeline());
    sim.setNumSpins(2);
    lengths[1] = seconds(sim.timeline());
  }
  EXPECT_NEAR(lengths[0], 1000, 1e-9);
  EXPECT_NEAR(lengths[1], 25, 1e-9);
  EXPECT_EQ(seq->get_errors(), std::vector<std::string>{});
}

}  // namespace
