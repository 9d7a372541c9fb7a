// Constructs of real spectrometer programs: each parses; those the simulation
// does not carry out stop the compile at their own statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PpgParserSupport.h"
#include "foundation/debugx.h"

namespace {

using namespace ppg_parse_test;

struct RealConstructCase {
  const char* what;
  const char* program;
  const char* compileError;  // "" when the program compiles
};

const RealConstructCase kRealConstructs[] = {
    {"delay increment", "1m\n1m id0\nexit\n", "Line 2:3-6 'id0' Unimplemented sequence command."},
    {"phase increment", "ip1\nexit\n", "Line 1:0-3 'ip1' Unimplemented sequence command."},
    {"loop-counter increment", "1m iu2\nexit\n", "Line 1:3-6 'iu2' Unimplemented sequence command."},
    {"delay decrement", "dd0\nexit\n", "Line 1:0-3 'dd0' Unimplemented sequence command."},
    {"delay reset", "rd0\nexit\n", "Line 1:0-3 'rd0' Unimplemented sequence command."},
    {"pulse increment", "1m ipu9\nexit\n", "Line 1:3-7 'ipu9' Unimplemented sequence command."},
    {"phase pointers reset", "rppall\nexit\n", "Line 1:0-6 'rppall' Unimplemented sequence command."},
    {"goto", "1 1m\ngoto 1\nexit\n", "Line 2:0-6 'goto 1' Unimplemented sequence command."},
    {"conditional goto", "1 1m\nif \"l1 > 0\" goto 1\nexit\n",
     "Line 2:0-18 'if \" l1 > 0 \" goto 1' Unimplemented sequence command."},
    {"gradient-list increment", "define list<gradient> EA = {1.0 0.8}\n1m igrad EA\nexit\n",
     "Line 2:3-11 'igrad EA' Unimplemented sequence command."},
    {"list element in a relation", "define list<delay> t1delay = {1m 2m}\n\"DELTA=t1delay[l1]-p16\"\nexit\n",
     "Line 2:7-18 't1delay [ l1 ]' Unimplemented sequence command."},
    {"phase increment after a pulse", "p1 ph2^\nexit\nph2=0 1\n", ""},
    {"loop count without definition", "1 1m\nlo to 1 times nbl\nexit\n", ""},
    {"gradient with a factor", "1m gron12*1.333\n1m groff\nexit\n", ""},
    {"loop-counter list", "define list<loopcounter> counts = {2 3}\n1m\nexit\n", ""},
    {"list of negated names", "define list<gradient> G = {cnst41 -cnst41}\n1m\nexit\n", ""},
    {"fixed phase", "p1 ph=90.0\nexit\n", ""},
    {"gradient block", "1m grad{(cnst1)|(0)|(0)}\nexit\n",
     "Line 1:3-24 'grad{(cnst1)|(0)|(0)}' Unimplemented sequence command."},
    {"dwell mode", "dwellmode auto\nexit\n", "Line 1:0-14 'dwellmode auto' Unimplemented sequence command."},
    {"several delays on one line", "\"d1=1m\"\nd1 2m 10u\nexit\n", ""},
    {"two-letter units", "1ms 10us\nexit\n", ""},
    {"largest element of a list", "define list<gradient> G = {0.5 0.8}\n\"cnst1=G.max\"\nexit\n", ""},
    {"else after a line break written in a macro", "1 1m\nif \"l1 > 0\" {\\n 1m \\n}\\n else {\\n 2m \\n}\nexit\n", ""},
    {"blank before the = of go", "1 ze\n2 1m\n  p1 ph1\n  go = 2 ph31\nexit\nph1=0\nph31=0\n", ""},
    {"blank before the = of rcyc", "1 ze\n2 1m\n  p1 ph1\n  go=2 ph31\n  rcyc = 2\nexit\nph1=0\nph31=0\n", ""},
    {"frequency set in a channel group", "(1m pl1 fq=cnst21):f1\n(1m fq=cnst22(bf ppm)):f1\nexit\n", ""},
};

TEST(PpgRealConstructs, EachParsesAndCompilesOrStopsAtItsStatement) {
  for (const RealConstructCase& c : kRealConstructs) {
    CompiledProgram run(c.program);
    EXPECT_EQ(run.parseError, "") << c.what;
    EXPECT_EQ(run.compileError, c.compileError) << c.what;
  }
}

TEST(PpgRealConstructs, DelayLinesUnitsAndListMaximaKeepTheirValues) {
  CompiledProgram delays("\"d1=1m\"\nd1 2m 10u pl1:f1 5u\nexit\n");
  ASSERT_EQ(delays.compileError, "");
  EXPECT_EQ(delays.sim.mutable_timeline().totalTicks(), 3015000u);
  CompiledProgram units("1ms 10us 1s\nexit\n");
  ASSERT_EQ(units.compileError, "");
  EXPECT_EQ(units.sim.mutable_timeline().totalTicks(), 1001010000u);
  CompiledProgram largest("define list<gradient> G = {0.5 0.8 -1}\n\"cnst1=G.max\"\nexit\n");
  ASSERT_EQ(largest.compileError, "");
  EXPECT_DOUBLE_EQ(getVar(largest.seq, "cnst1", VAR_CONST), 0.8);
}

// go=2 takes label 3 into its body; the later loop jumps back into it.
TEST(PpgRealConstructs, ALabelInsideAnEarlierLoopIsReachedByAJumpBack) {
  CompiledProgram run("1 ze\n2 1m\n3 1m\n  go=2\n  lo to 3 times 2\nexit\n");
  EXPECT_EQ(run.parseError, "");
  EXPECT_EQ(run.compileError, "");
}

// Setting p10 first used to make p6 read 0, and 1/p6 divide by zero.
TEST(PpgRealConstructs, UnsetVariablesAreOneWhateverTheIndexOrder) {
  for (const char* program : {"\"cnst1=p10\"\n\"d2=1/p6\"\nd2\nexit\n", "\"cnst1=p6\"\n\"d2=1/p10\"\nd2\nexit\n"}) {
    CompiledProgram run(program);
    ASSERT_EQ(run.compileError, "") << program;
    EXPECT_EQ(getVar(run.seq, "p6", VAR_PULSE), 1.0) << program;
    EXPECT_EQ(getVar(run.seq, "p10", VAR_PULSE), 1.0) << program;
    EXPECT_EQ(run.sim.mutable_timeline().totalTicks(), 1000000000u) << program;
    const auto& warnings = run.seq.parse_warnings();
    const auto warned = [&](const std::string& name) {
      return std::any_of(warnings.begin(), warnings.end(),
                         [&](const std::string& w) { return w.find("'" + name + "'") != std::string::npos; });
    };
    EXPECT_TRUE(warned("p6") && warned("p10")) << program;
    EXPECT_FALSE(warned("d2") || warned("cnst1")) << program;
  }
  CompiledProgram list("define list<delay> vd_list = {1m 2m}\nvd_list\nexit\n");
  EXPECT_TRUE(list.seq.parse_warnings().empty());
}

TEST(PpgRealConstructs, AHeteronuclearProgramOnOneSpinNamesTheChannel) {
  CompiledProgram run("\"p3=10u\"\n1m\n(p3 ph1):f2\nexit\nph1=0\n");
  EXPECT_EQ(run.compileError,
            "Line 3:1-3 'p3 ' no power level for RF channel f2: the program sets none (pl:f2) and the "
            "spin system has 1 spin");
}

// The decoupling stop keeps its status and names its statement.
TEST(PpgRealConstructs, FinallyClauseAndDecouplingStopAreLocated) {
  CompiledProgram run("1 ze\n2 1m\n  go=2 ph31 finally do:f2\nexit\nph31=0\n");
  ASSERT_EQ(run.parseError, "");
  EXPECT_EQ(run.compileError,
            "Line 3:20-22 'do' decoupling (do) is not simulated: the compile stops at this statement (Compile stopped "
            "abnormally: 3)");
}

// A data set's pulseprogram: already preprocessed, with line markers that give
// the lines of the original files.
TEST(PpgRealConstructs, DataSetProgramsKeepTheLinesOfTheOriginalFile) {
  const std::string program =
      "# 1 \"/opt/exp/lists/pp/zgx\"\n"
      ";zgx\n"
      "# 1 \"/opt/exp/lists/pp/Avance.incl\" 1\n"
      ";Avance.incl\n"
      "# 5 \"/opt/exp/lists/pp/zgx\" 2\n"
      "1 ze\n"
      "2 30m\n"
      "  d1\n"
      "  p1 ph1\n"
      "  go=2 ph31\n"
      "  30m mc #0 to 2 F0(zd)\n"
      "exit\n"
      "ph1=0 2\n"
      "ph31=0 2\n";
  CompiledProgram run(program);
  ASSERT_EQ(run.parseError, "");
  EXPECT_EQ(run.compileError.rfind("Line 11:6-23 'mc #0 to 2  F0(zd)' (/opt/exp/lists/pp/zgx line 10) ", 0), 0u)
      << run.compileError;
  EXPECT_NE(run.compileError.find("Unimplemented sequence command."), std::string::npos) << run.compileError;
}

// The body lengthens its own delay: 1 ms, 2 ms, 3 ms, not three times the last.
TEST(PpgRealConstructs, ASelfModifyingLoopTakesTheTimeItWrites) {
  CompiledProgram run("\"d1=1m\"\n1 d1\n  \"d1=d1+1m\"\n  lo to 1 times 3\n10u\nexit\n");
  ASSERT_EQ(run.compileError, "");
  EXPECT_EQ(run.sim.mutable_timeline().totalTicks(), 6010000u);
}

// Three nested loops of 1000 passes each: a billion statements, stopped early
// at the statement that crosses the budget.
TEST(PpgRealConstructs, NestedLoopsBeyondTheWorkBudgetStopLocated) {
  CompiledProgram run("1 2u\n2 1u\n3 1u\n  lo to 3 times 1000\n  lo to 2 times 1000\n  lo to 1 times 1000\nexit\n");
  EXPECT_EQ(run.compileError.rfind("Line ", 0), 0u) << run.compileError;
  EXPECT_NE(run.compileError.find("compile work exceeds 200000 statements"), std::string::npos) << run.compileError;
}

}  // namespace
