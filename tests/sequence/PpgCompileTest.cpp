#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "PpgTestSupport.h"

namespace {

using namespace ppg_test;

constexpr double kUnit = 0.125;  // seconds; a whole number of ticks, exactly
constexpr uint64_t kUnitTicks = 125000000;

}  // namespace

// A named namespace, so the printer below hides no other operator<< from this program's tests.
namespace compile_spans {

struct Span {
  uint64_t start;
  uint64_t ticks;
  double value;
  bool operator==(const Span& o) const { return start == o.start && ticks == o.ticks && value == o.value; }
};
std::ostream& operator<<(std::ostream& os, const Span& s) {
  return os << "{" << s.start << "," << s.ticks << "," << s.value << "}";
}

}  // namespace compile_spans

namespace {

using compile_spans::Span;

// Periods of a channel with a non-zero value, with their start ticks.
std::vector<Span> active(Program& p, Channel ch) {
  std::vector<Span> out;
  uint64_t t = 0;
  for (const auto& period : p.periods(ch)) {
    if (period.value != 0 && period.ticks) out.push_back({t, period.ticks, period.value});
    t += period.ticks;
  }
  return out;
}

struct CompileFixture : ::testing::Test {
  Program p;
  std::string failure(SeriesNode* root) {
    try {
      p.compile(root);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  // Label series, statements, loop back to the label: what the parser builds.
  SeriesNode* loopProgram(const std::string& label, std::initializer_list<ActionNode*> body, LoopNode* loop) {
    auto* root = new SeriesNode(at(1, 0, "root"), false, "");
    root->addChild(new SeriesNode(at(2, 0, label), false, label));
    for (ActionNode* statement : body) root->addChild(statement);
    root->splice_at_label(label, loop);
    root->addChild(loop);
    root->addChild(new ExitNode(at(9, 0, "exit")));
    return root;
  }
};

TEST_F(CompileFixture, HardPulseWritesBothRfComponentsAndEndMarks) {
  p.set("p5", 1e-5);
  p.compile(series({line(pulse(var("p5", VAR_PULSE))), new ExitNode(at(2, 0))}));
  const double amp = p.seq.vars().getDouble("$PL", 1);
  const auto& x = p.periods(CH_RFnx(1));
  ASSERT_EQ(x.size(), 2u);
  EXPECT_EQ(x[0].ticks, 10000u);
  EXPECT_DOUBLE_EQ(x[0].value, amp);
  EXPECT_EQ(x[0].label, "Line 1:0-5 'pulse'");
  EXPECT_EQ(x[1].ticks, 0u);
  EXPECT_EQ(x[1].label, "/");
  const auto& y = p.periods(CH_RFny(1));
  ASSERT_EQ(y.size(), 2u);
  EXPECT_EQ(y[0].value, 0);
  EXPECT_EQ(p.tl().getChannelLabel(CH_RFnx(1)), "f1");
  EXPECT_EQ(p.tl().getChannelLabel(CH_RFny(1)), "f1");
  EXPECT_TRUE(p.tl().isValid());
}

TEST_F(CompileFixture, PulseForms) {
  p.set("p5", 1e-5);
  auto* phased = pulse(var("p5", VAR_PULSE));
  phased->setPhase(new PhaseCallNode(at(1, 0), num(90)));
  auto* flipPower = new PulseNode(at(2, 0, "fp"), nullptr, num(90), num(25000));
  auto* negFlip = new PulseNode(at(3, 0, "nf"), nullptr, num(-90), num(25000));
  auto* flipLength = new PulseNode(at(4, 0, "fl"), var("p5", VAR_PULSE), num(90), nullptr);
  EXPECT_EQ(flipPower->duration(p.seq), 10000u);
  EXPECT_EQ(negFlip->duration(p.seq), 10000u);
  p.compile(series({line(phased), line(flipPower), line(negFlip), line(flipLength), new ExitNode(at(5, 0))}));
  const double amp = p.seq.vars().getDouble("$PL", 1);
  const auto x = active(p, CH_RFnx(1));
  const auto y = active(p, CH_RFny(1));
  ASSERT_EQ(x.size(), 3u);  // the 90-degree phase puts the first pulse on y only
  EXPECT_NEAR(p.periods(CH_RFnx(1))[0].value, 0, 1e-12);
  EXPECT_DOUBLE_EQ(y[0].value, amp);
  EXPECT_EQ(x[0], (Span{10000, 10000, 25000}));
  EXPECT_EQ(x[1], (Span{20000, 10000, 25000}));
  EXPECT_EQ(x[2].ticks, 10000u);
  EXPECT_DOUBLE_EQ(x[2].value, 0.25 / 1e-5);
}

TEST_F(CompileFixture, PulseErrors) {
  struct Case {
    std::function<PulseNode*()> make;
    const char* message;
  } cases[] = {
      {[] { return new PulseNode(at(3, 1, "x"), num(1e-5), num(90), num(10)); }, "pulse() overspecified"},
      {[] { return new PulseNode(at(3, 1, "x"), nullptr, num(0), num(1000)); },
       "pulse() specified either zero power or zero flip angle"},
      {[] { return new PulseNode(at(3, 1, "x"), nullptr, num(90), num(-5)); }, "pulse() unreasonable power"},
      {[] { return new PulseNode(at(3, 1, "x"), num(-1e-5), nullptr, nullptr); }, "pulse has negative time"},
      {[] { return new PulseNode(at(3, 1, "x"), num(604800), nullptr, nullptr); }, "longer than 7 days"},
      {[] { return new PulseNode(at(3, 1, "x"), num(1e-12), num(90), nullptr); },
       "pulse() specified 0 ticks, but requested a flip angle"},
  };
  for (const auto& c : cases) {
    Program fresh;
    try {
      fresh.compile(series({line(c.make()), new ExitNode(at(5, 0))}));
      ADD_FAILURE() << c.message;
    } catch (const Loc_Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(e.loc().first_line, 3);
    }
  }
  Program almost;
  almost.compile(series({line(pulse(num(604799.999999))), new ExitNode(at(5, 0))}));
  EXPECT_TRUE(almost.tl().isValid());
}

TEST_F(CompileFixture, ParallelAlignment) {
  Program two;
  two.sim.setNumSpins(2);
  const auto on = [](const std::string& ch, double units, uint64_t align) {
    auto* node = pulse(num(units * kUnit), ch);
    node->setAlignment(align);
    return node;
  };
  // Without reference: plain, centred and right-aligned members.
  auto* plain = new ParallelNode(at(1, 0, "g1"), on("f1", 5, 0));
  plain->addChild(on("f2", 2, tok::CENTER));
  // Referenced: reference 4 units, a right-aligned member of 10 and a left-aligned one of 8.
  auto* ref = new ParallelNode(at(2, 0, "g2"), on("f2", 10, tok::RALIGN));
  ref->addChild(on("Hrf", 8, tok::LALIGN));
  ref->addChild(on("f1", 4, tok::REFALIGN), PPGNode::ADD_FRONT);
  ref->setAlignment(tok::REFALIGN);
  EXPECT_EQ(ref->duration(two.seq), 14 * kUnitTicks);
  two.compile(series({plain, ref, new ExitNode(at(3, 0))}));

  const uint64_t u = kUnitTicks;
  const auto f1 = active(two, CH_RFnx(1));
  const auto f2 = active(two, CH_RFnx(2));
  const auto hrf = active(two, CH_RFONLY);
  ASSERT_EQ(f1.size(), 2u);
  ASSERT_EQ(f2.size(), 2u);
  ASSERT_EQ(hrf.size(), 1u);
  EXPECT_EQ(f1[0].start, 0u);
  EXPECT_EQ(f2[0].start, u * 5 / 2 - u);  // centred in the 5-unit group
  const uint64_t g2 = 5 * u;
  EXPECT_EQ(f1[1].start, g2 + 6 * u);   // reference after lead 6
  EXPECT_EQ(f2[1].start, g2);           // ends with the reference
  EXPECT_EQ(hrf[0].start, g2 + 6 * u);  // starts with the reference
  EXPECT_EQ(two.tl().totalTicks(), g2 + 14 * u);
}

TEST_F(CompileFixture, CenteredAroundReference) {
  Program two;
  two.sim.setNumSpins(2);
  auto* refPulse = pulse(num(3 * kUnit), "f1");
  refPulse->setAlignment(tok::REFALIGN);
  auto* member = pulse(num(4 * kUnit), "f2");
  member->setAlignment(tok::CENTER);
  auto* group = new ParallelNode(at(1, 0), member);
  group->addChild(refPulse, PPGNode::ADD_FRONT);
  EXPECT_EQ(group->duration(two.seq), 4 * kUnitTicks);
  two.compile(series({group, new ExitNode(at(2, 0))}));
  EXPECT_EQ(active(two, CH_RFnx(1))[0].start, kUnitTicks / 2);
  EXPECT_EQ(active(two, CH_RFnx(2))[0].start, 0u);
}

TEST_F(CompileFixture, SeriesPadsWithItsOwnLabel) {
  p.set("d1", 1e-3);
  auto* root =
      series({line(pulse(num(1e-6))), delay(var("d1", VAR_DELAY)), line(pulse(num(1e-6))), new ExitNode(at(4, 0))});
  p.compile(root);
  const auto& x = p.periods(CH_RFnx(1));
  ASSERT_GE(x.size(), 3u);
  // The delay writes nothing; the series fills it with idle time in its own name.
  EXPECT_EQ(x[1].ticks, 1000000u);
  EXPECT_EQ(x[1].label, "/_Line 1:0-6 'series'");
  EXPECT_EQ(active(p, CH_RFnx(1))[1].start, 1000u + 1000000u);
}

TEST_F(CompileFixture, LoopsRepeatTheirBody) {
  struct Case {
    double count;
    size_t pulses;
  } cases[] = {{3, 3}, {0, 0}, {2.7, 2}};
  for (const auto& c : cases) {
    Program run;
    run.set("l3", c.count);
    auto* loop = new LoopNode(at(3, 0, "lo"), "1", var("l3", VAR_LOOPCOUNTER), nullptr);
    run.compile(loopProgram("1", {line(pulse(num(1e-6))), delay(num(1e-6))}, loop));
    EXPECT_EQ(active(run, CH_RFnx(1)).size(), c.pulses) << c.count;
    EXPECT_EQ(loop->duration(run.seq), c.pulses * 2000u);
  }
  struct Refused {
    double count;
    const char* message;
  } refused[] = {{-1, "Loop repeat count is negative: -1"},
                 {1e9, "Loop repeat count is too large: 1000000000"},
                 {NAN, "Loop repeat count is out of range"}};
  for (const auto& r : refused) {
    Program bad;
    bad.set("l3", r.count);
    auto* loop = new LoopNode(at(3, 0, "lo"), "1", var("l3", VAR_LOOPCOUNTER), nullptr);
    try {
      bad.compile(loopProgram("1", {line(pulse(num(1e-6)))}, loop));
      ADD_FAILURE() << r.message;
    } catch (const Loc_Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(r.message, 0), 0u) << e.what();
      EXPECT_EQ(e.loc().first_line, 3);
    }
  }
  // A label right before the loop line gives an empty loop that compiles to nothing.
  Program empty;
  empty.set("l3", 5);
  auto* bare = new LoopNode(at(3, 0, "lo"), "1", var("l3", VAR_LOOPCOUNTER), nullptr);
  empty.compile(loopProgram("1", {}, bare));
  EXPECT_EQ(bare->loopBody(), nullptr);
}

TEST_F(CompileFixture, SpliceFindsOnlyItsLabel) {
  SeriesNode root(at(4, 2, "lines"), false, "");
  root.addChild(new SeriesNode(at(1, 0), false, "1"));
  root.addChild(delay(num(1)));
  auto* loop = new LoopNode(at(3, 0), "9", num(1), nullptr);
  try {
    root.splice_at_label("9", loop);
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_STREQ(e.what(), "Line 3:0-1 '*' Unknown label:9");
  }
  EXPECT_TRUE(root.children().empty());
  std::shared_ptr<PPGNode> owner(loop);
  EXPECT_EQ(loop->loopBody()->children().size(), 2u);
}

TEST_F(CompileFixture, AcquisitionsCycleReceiverPhases) {
  p.set("ns", 4);
  p.set("p5", 1e-6);
  auto* go = new GoNode(at(5, 0, "go=2"), new PhaseCallNode(at(5, 5, "ph31"), "ph31", 0));
  auto* loop = new LoopNode(at(5, 0, "go=2"), "2", var("ns", VAR_LOOPCOUNTER), go);
  auto* root = loopProgram("2", {line(pulse(var("p5", VAR_PULSE)))}, loop);
  root->addChild(new PhaseProgNode(at(10, 0, "ph31"), "ph31", 4, {0, 1, 2, 3}), PPGNode::ADD_FRONT);
  EXPECT_EQ(loop->loopBody()->loc().text, "wrap:go=2:GoNode");
  p.compile(root);
  ASSERT_EQ(p.tl().numFrames(), 4u);
  const std::complex<double> expected[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(std::abs(p.tl().framePhase(k) - expected[k]), 0, 1e-12) << k;
    EXPECT_EQ(p.tl().frameTicks(k), 1000u + 1000000u);
  }
  EXPECT_EQ(p.tl().getChannelLabel(CH_ACQnxy(1, false)), "aq1");
  EXPECT_DOUBLE_EQ(p.seq.getChanAmp(CH_ACQnxy(1, false)), 1);
  // Compiling again starts every phase program from its first element.
  p.seq.compile(p.sim);
  EXPECT_NEAR(std::abs(p.tl().framePhase(1) - expected[1]), 0, 1e-12);
}

TEST_F(CompileFixture, PhasePrograms) {
  PhaseProgNode ph1(at(1, 0), "ph1", 4, {0, 2, 2, 0});
  Timeline scratch;
  ph1.compile(p.seq, scratch);
  std::vector<double> seen;
  for (int scan = 0; scan < 6; ++scan) {
    seen.push_back(ph1.value(p.seq));
    ph1.incr(p.seq);
  }
  EXPECT_EQ(seen, (std::vector<double>{0, 180, 180, 0, 0, 180}));
  try {
    ph1.compile(p.seq, scratch);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "PhaseProgNode already defined: ph1");
  }
  PhaseProgNode eighths(at(1, 0), "ph2", 8, {1, 3});
  eighths.compile(p.seq, scratch);
  EXPECT_DOUBLE_EQ(eighths.value(p.seq), 45);
  PhaseProgNode negative(at(1, 0), "ph3", 4, {-1, 5});
  negative.compile(p.seq, scratch);
  EXPECT_DOUBLE_EQ(negative.value(p.seq), -90);
  EXPECT_EQ(p.seq.phase_elements["ph3"], (std::vector<int32_t>{-1, 1}));
  PhaseProgNode zero(at(1, 0), "ph4", 0, {1});
  EXPECT_THROW(zero.compile(p.seq, scratch), std::out_of_range);
  EXPECT_EQ(printed(ph1), "ph1 = 0 2 2 0 ");
}

TEST_F(CompileFixture, SubroutineArgumentsBindToParameters) {
  p.sim.setNumSpins(2);
  p.set("p5", 2e-6);
  p.set("p6", 3e-6);
  auto* params = list({var("len", VAR_PULSE), var("ch", VAR_CHANNEL)});
  auto* body = series({line(pulse(var("len", VAR_PULSE), "ch"))});
  auto* def = new SubrDefNode(at(1, 0, "subroutine"), "hard", params, body);
  auto* first = new SubrCallNode(at(2, 0, "subr"), "hard", list({var("p5", VAR_PULSE), var("f2", VAR_CHANNEL)}));
  auto* second = new SubrCallNode(at(3, 0, "subr"), "hard", list({var("p6", VAR_PULSE), var("f1", VAR_CHANNEL)}));
  p.compile(series({def, first, second, new ExitNode(at(4, 0))}));
  const auto f2 = active(p, CH_RFnx(2));
  const auto f1 = active(p, CH_RFnx(1));
  ASSERT_EQ(f2.size(), 1u);
  ASSERT_EQ(f1.size(), 1u);
  EXPECT_EQ(f2[0], (Span{0, 2000, p.seq.vars().getDouble("$PL", 2)}));
  EXPECT_EQ(f1[0].start, 2000u);
  EXPECT_EQ(f1[0].ticks, 3000u);
  // No parameter left a stray record behind.
  EXPECT_FALSE(p.seq.vars().labelExists("$len"));

  Program wrongCount;
  auto* d2 =
      new SubrDefNode(at(1, 0), "one", list({var("len", VAR_PULSE)}), series({line(pulse(var("len", VAR_PULSE)))}));
  auto* bad = new SubrCallNode(at(7, 3, "subr"), "one", list({var("__EMPTY__")}));
  try {
    wrongCount.compile(series({d2, bad, new ExitNode(at(8, 0))}));
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_EQ(e.loc().first_line, 7);
  }
}

TEST_F(CompileFixture, SubroutineRegistry) {
  auto* early = new SubrCallNode(at(1, 0), "later", list({var("__EMPTY__")}));
  auto* def = new SubrDefNode(at(2, 0), "later", list({var("__EMPTY__")}), series({line(pulse(num(1e-6)))}));
  EXPECT_EQ(failure(series({early, def, new ExitNode(at(3, 0))})),
            "Line 1:0-1 '*' SubrCallNode::compile() undefined subr: later");

  Program twice;
  twice.set("l1", 2);
  auto* def2 = new SubrDefNode(at(2, 0), "s", list({var("__EMPTY__")}), series({line(pulse(num(1e-6)))}));
  auto* loop = new LoopNode(at(3, 0), "1", var("l1", VAR_LOOPCOUNTER), nullptr);
  auto* root = new SeriesNode(at(1, 0), false, "");
  root->addChild(new SeriesNode(at(1, 0), false, "1"));
  root->addChild(def2);
  root->splice_at_label("1", loop);
  root->addChild(loop);
  root->addChild(new ExitNode(at(4, 0)));
  try {
    twice.compile(root);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "SubrDefNode already defined: s");
  }
}

TEST_F(CompileFixture, AssignmentsAndConditions) {
  p.set("d1", 1);
  p.set("d2", 5);
  auto* add = new AssignNode(at(1, 0), var("d1", VAR_DELAY), tok::PLUS_EQ, num(0.5));
  auto* sub = new AssignNode(at(2, 0), var("d2", VAR_DELAY), tok::MINUS_EQ, num(2));
  auto* text = new AssignNode(at(3, 0), var("sp1", VAR_SHAPE), '=', new ExprString(at(3, 5), "Gauss"));
  auto* cond = new IfElseNode(at(4, 0), bin(var("d1", VAR_DELAY), '>', num(1)),
                              new AssignNode(at(4, 5), var("cnst1"), '=', num(7)),
                              new AssignNode(at(4, 9), var("cnst1"), '=', num(9)));
  p.compile(series({add, sub, text, cond, new ExitNode(at(5, 0))}));
  EXPECT_DOUBLE_EQ(p.get("d1"), 1.5);
  EXPECT_DOUBLE_EQ(p.get("d2"), 3);
  EXPECT_EQ(p.seq.vars().getString("$sp", 1), "Gauss");
  EXPECT_DOUBLE_EQ(p.get("cnst1"), 7);

  // The error of the right side is reported as itself.
  Program numeric;
  auto* divide = new AssignNode(at(6, 0, "\"d1=1/0\""), var("d1", VAR_DELAY), '=',
                                new ExprBinaryOp(at(6, 4, "/"), num(1), '/', num(0)));
  const std::string message = [&] {
    try {
      numeric.compile(series({divide, new ExitNode(at(7, 0))}));
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  }();
  EXPECT_NE(message.find("Divide by zero"), std::string::npos) << message;
}

TEST_F(CompileFixture, StatusesAndPlaceholders) {
  EXPECT_EQ(failure(series({line(pulse(num(1e-6)))})),
            "Line 1:0-4 'line' the program ends without exit (Compile stopped abnormally: 0)");
  Program decoupled;
  try {
    decoupled.compile(series({new DecoupleNode(at(1, 0), DecoupleNode::DEC_CPD, 2), new ExitNode(at(2, 0))}));
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_STREQ(e.what(),
                 "Line 1:0-1 '*' decoupling (cpd2) is not simulated: the compile stops at this statement (Compile "
                 "stopped abnormally: 3)");
  }
  Program unimpl;
  try {
    unimpl.compile(series({new UnimplNode(at(3, 4, "mc"), nullptr), new ExitNode(at(4, 0))}));
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_STREQ(e.what(), "Line 3:4-6 'mc' Unimplemented sequence command.");
  }
  // Nothing after an executed exit compiles.
  Program ended;
  ended.compile(series({new ExitNode(at(1, 0)), new UnimplNode(at(2, 0), nullptr)}));
  EXPECT_TRUE(ended.tl().isValid());
}

TEST_F(CompileFixture, DriverSeedsParametersAndChannels) {
  Program two;
  two.sim.setNumSpins(2);
  two.sim.setJCoupling(0, 1, 7.5);
  two.set("cnst4", 11);
  two.seq.vars().setString("$NUC2", "1H", 0, true);
  two.compile(series({line(pulse(num(1e-6))), new ExitNode(at(2, 0))}));
  EXPECT_DOUBLE_EQ(two.get("cnst2"), 7.5);
  EXPECT_DOUBLE_EQ(two.get("cnst4"), 11);
  EXPECT_TRUE(two.tl().allocatedChannels().count(CH_RFnx(2)));
  EXPECT_DOUBLE_EQ(two.seq.getChanAmp(CH_RFny(1)), two.seq.vars().getDouble("$PL", 1));

  Program off;
  off.seq.vars().setString("$NUC2", "<off>", 0, true);
  off.compile(series({line(pulse(num(1e-6))), new ExitNode(at(2, 0))}));
  EXPECT_FALSE(off.tl().allocatedChannels().count(CH_RFnx(2)));

  Bseq never;
  EXPECT_THROW(never.compile(two.sim), std::runtime_error);
}

TEST_F(CompileFixture, AcquisitionWithoutF1HasAnAmplitude) {
  p.sim.setNumSpins(2);
  p.compile(series({line(pulse(num(1e-6), "f2")), new GoNode(at(2, 0), nullptr), new ExitNode(at(3, 0))}));
  EXPECT_DOUBLE_EQ(active(p, CH_ACQnxy(1, false))[0].value, p.seq.vars().getDouble("$PL", 1));
}

TEST_F(CompileFixture, UnsetVariablesWarnAndBecomeOne) {
  p.seq.setRoot(series({delay(var("d7", VAR_DELAY)), new ExitNode(at(2, 0))}));
  p.seq.finalize();
  EXPECT_DOUBLE_EQ(p.get("d7"), 1);
  ASSERT_EQ(p.seq.get_errors().size(), 1u);
  EXPECT_NE(p.seq.get_errors()[0].find("unset variable 'd7'"), std::string::npos);
  EXPECT_TRUE(p.seq.compile_nothrow(p.sim));
  EXPECT_EQ(p.seq.get_errors().size(), 1u);
}

TEST_F(CompileFixture, DefinitionsAndDump) {
  p.seq.vars().setDouble("$P90", 8e-6, 0, true);
  const FileLoc where = at(1, 0, "define");
  p.seq.symbol_define("P90", tok::PULSEID, where);
  p.seq.symbol_define("vdl", tok::DELAYID, where, Bseq::SYM_LIST);
  p.seq.channel_define("spinA", {}, &where, Bseq::SYM_NONE);
  p.seq.channel_define("prop", {}, &where, Bseq::SYM_NONE);
  auto* pulseDef = new DefineNode(at(1, 0), "P90", VAR_PULSE, static_cast<ExprNode*>(var("$P90")));
  auto* listDef = new DefineNode(at(2, 0), "vdl", VAR_DELAY, list({num(0.001), num(0.002), num(0.003)}));
  auto* chanDef =
      new DefineNode(at(3, 0), "spinA", VAR_CHANNEL, static_cast<ExprNode*>(new ExprString(at(3, 0), "I1x")));
  chanDef->setChannel(chan("spinA"));
  auto* propDef =
      new DefineNode(at(4, 0), "prop", VAR_PROPAGATOR, static_cast<ExprNode*>(new ExprString(at(4, 0), "T")));
  propDef->setChannel(chan("prop"));
  p.compile(series({pulseDef, listDef, chanDef, propDef, new ExitNode(at(5, 0))}));
  EXPECT_DOUBLE_EQ(p.get("P90"), 8e-6);
  EXPECT_DOUBLE_EQ(p.seq.vars().getDouble("$vdl", 2), 0.003);
  EXPECT_EQ(p.seq.list_get_index("vdl"), 0);
  EXPECT_EQ(p.tl().getChannelHam(CH_USERn(0)), "I1x");
  EXPECT_EQ(p.tl().getChannelHam(CH_USERn(1)), "(-logm(T) / i)");
  p.seq.compile(p.sim);  // lists register again

  DelayNode d1(at(1, 0), num(1e-3), 0);
  std::ostringstream dump;
  const DebugLevel saved = g_debug_level;
  g_debug_level = WARN;
  d1.treedump(dump, p.seq, 1);
  g_debug_level = saved;
  EXPECT_EQ(dump.str(), "  DelayNode :(f1) #1000000\n    ExprReal\n");
}

TEST_F(CompileFixture, ChannelVariables) {
  PulseNode node(at(1, 0), num(1e-6), nullptr, nullptr);
  EXPECT_TRUE(node.isDefaultChan());
  EXPECT_EQ(node.channels(p.seq), (std::set<Channel>{CH_RFnx(1), CH_RFny(1)}));
  node.setChannel(nullptr);
  EXPECT_EQ(node.children().size(), 1u);
  node.setChannel(chan("f2"));
  auto second = std::make_unique<ExprVariable>(at(4, 4, "f3"), "f3", VAR_CHANNEL);
  try {
    node.setChannel(std::move(second));
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_EQ(e.loc().first_line, 4);
  }
  EXPECT_EQ(node.chanNameVar()->varname(), "f2");
  EXPECT_EQ(node.children().size(), 2u);
  EXPECT_EQ(printed(node), "1e-06:f2");

  auto* root = series({line(pulse(num(1), "f1")), line(pulse(num(1), "f2")), new ExitNode(at(1, 0))});
  std::unique_ptr<SeriesNode> owned(root);
  EXPECT_EQ(channels(*root, p.seq).size(), 4u);
  std::unique_ptr<SeriesNode> exitOnly(series({new ExitNode(at(1, 0))}));
  EXPECT_TRUE(channels(*exitOnly, p.seq).empty());
}

TEST_F(CompileFixture, GradientsAndDelaysOnChannels) {
  auto* gpulse = new PulseNode(at(1, 0, "p16"), num(1e-3), nullptr, nullptr);
  gpulse->setChannel(chan("Gxyz"));
  auto* grad = new GradNode(at(1, 0, "p16:gp1"), 1, gpulse, var("GPNAM1", VAR_SHAPE), num(0.5));
  auto* group = new SeriesNode(at(2, 0), delay(num(1e-3), "f2"), true, "");
  Program two;
  two.sim.setNumSpins(2);
  two.compile(series({grad, group, new ExitNode(at(3, 0))}));
  const auto& g = two.periods(CH_GRADn(1));
  ASSERT_GE(g.size(), 2u);
  EXPECT_EQ(g[0].ticks, 1000000u);
  EXPECT_DOUBLE_EQ(g[0].value, 0.5);
  EXPECT_EQ(g[1].label, "Line 1:0-7 'p16:gp1'");
  EXPECT_EQ(two.tl().chanTime(CH_RFnx(2)), 2000000u);
}

TEST_F(CompileFixture, NestingBeyondTheStackIsALocatedError) {
  SeriesNode* inner = series({new ExitNode(at(1, 0))});
  for (int i = 0; i < Bseq::kMaxDepth + 10; ++i) inner = new SeriesNode(at(7, 1, "deep"), inner, false, "");
  try {
    p.compile(inner);
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_NE(std::string(e.what()).find("nested too deeply"), std::string::npos);
  }
}

}  // namespace
