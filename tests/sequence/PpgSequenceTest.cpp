#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PpgTestSupport.h"
#include "support/TempDir.h"
#include "library/Sequence.h"

namespace {

using namespace ppg_test;

std::string parseFailure(Bseq& seq, const std::string& text) {
  try {
    seq.parseString(text, "t");
  } catch (const Loc_Error& e) {
    return e.what();
  }
  return "";
}

TEST(PpgSequenceTest, RecordShapesOfTheProgramText) {
  struct Case {
    const char* text;
    json stored;
  } cases[] = {
      {"exit", "exit"},
      {"exit\n", json::array({"exit", ""})},
      {"\n\nexit\n", json::array({"", "", "exit", ""})},
  };
  for (const auto& c : cases) {
    Bseq seq;
    seq.parseString(c.text, "t");
    json record = json::object();
    seq.to_json(record);
    EXPECT_EQ(record["ppg"], c.stored) << c.text;
    EXPECT_EQ(record["type"], 3);
    std::ostringstream out;
    seq.serialize(out);
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST(PpgSequenceTest, RecordsKeepLineNumbersAndModifiedFlag) {
  ppg::registerSequenceKind();
  // A program that does not parse still makes a sequence, which keeps its text
  // and the place where it stops; a record that is no program is refused.
  json record = {{"name", "broken"}, {"type", 3}, {"ppg", json::array({"", "", "exit", "#include <x>"})}};
  const std::unique_ptr<Sequence> broken = Sequence::factory(record);
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->parse_failure().rfind("Line 4:", 0), 0u) << broken->parse_failure();
  EXPECT_EQ(broken->get_errors(), std::vector<std::string>{broken->parse_failure()});
  EXPECT_EQ(static_cast<Bseq*>(broken.get())->text(), "\n\nexit\n#include <x>");
  Simulation sim(1);
  EXPECT_FALSE(broken->compile_nothrow(sim));
  EXPECT_EQ(broken->failure(), broken->parse_failure());
  EXPECT_ANY_THROW(Sequence::factory(json{{"name", "no text"}, {"type", 3}}));

  for (const bool modified : {false, true}) {
    json good = {{"name", "fine"}, {"type", 3}, {"modified", modified}, {"ppg", json::array({"p1", "exit", ""})}};
    std::unique_ptr<Sequence> seq = Sequence::factory(good);
    ASSERT_TRUE(seq);
    EXPECT_EQ(seq->is_modified(), modified);
    auto* program = static_cast<Bseq*>(seq.get());
    EXPECT_EQ(program->text(), "p1\nexit\n");
    EXPECT_EQ(program->source_name, "fine");

    // Handing back the same text changes nothing; new text parses under ":".
    std::istringstream same("p1\nexit\n");
    seq->deserialize(same);
    EXPECT_EQ(seq->is_modified(), modified);
    std::istringstream edited("p2\nexit\n");
    seq->deserialize(edited);
    EXPECT_TRUE(seq->is_modified());
    EXPECT_EQ(program->source_name, ":");
  }

  std::istringstream plain("d1\nexit\n");
  std::unique_ptr<Sequence> fromText = Sequence::factory(plain);
  ASSERT_TRUE(fromText);
  EXPECT_EQ(static_cast<Bseq*>(fromText.get())->source_name, "-");
}

TEST(PpgSequenceTest, ParseFailuresAreLocatedAndLeaveTheSequenceUnfinished) {
  Bseq seq;
  const std::string message = parseFailure(seq, "p1\n#include <Avance.incl>\nexit\n");
  EXPECT_EQ(message.rfind("Line 2:", 0), 0u) << message;
  EXPECT_FALSE(seq.is_finalized());
  EXPECT_EQ(seq.parse_failure(), message);
  // Compiling it again reports where the parse stopped, not merely that it did.
  Simulation sim(1);
  try {
    seq.compile(sim);
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_EQ(e.what(), message);
    EXPECT_EQ(e.loc().first_line, 2);
  }
  EXPECT_FALSE(seq.compile_nothrow(sim));
  EXPECT_EQ(seq.failure(), message);
  Bseq never_parsed;
  EXPECT_THROW(never_parsed.compile(sim), std::runtime_error);
  std::ostringstream dump;
  seq.add_error("first");
  seq.dump(dump);
  EXPECT_EQ(dump.str().rfind("empty sequence:\n", 0), 0u);

  EXPECT_NE(parseFailure(seq, "define delay d1\ndefine delay d1\nexit\n").find("symbol already defined: d1"),
            std::string::npos);
  EXPECT_THROW(seq.parseFile("/nonexistent/program"), std::runtime_error);
}

TEST(PpgSequenceTest, ProgramFiles) {
  testsupport::TempDir dir;
  const std::string path = dir / "prog";
  std::ofstream(path) << "p1\nexit\n";
  Bseq seq(path);
  EXPECT_TRUE(seq.is_finalized());
  EXPECT_FALSE(seq.is_modified());
  EXPECT_EQ(seq.source_name, path);
  EXPECT_EQ(seq.text(), "");
  try {
    Bseq missing(dir / "missing");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("invalid input file " + dir / "missing" + " :", 0), 0u);
  }
}

TEST(PpgSequenceTest, UnsetVariablesAndDependencies) {
  Bseq seq;
  seq.parseString("1 p1\n  d7\n  p1:f2\nlo to 1 times 2\nexit\n", "t");
  EXPECT_EQ(seq.dependent_vars(), (std::set<std::string>{"p1", "d7", "f2"}));
  bool warned = false;
  for (const std::string& error : seq.get_errors())
    warned = warned || error.find("unset variable 'd7'") != std::string::npos;
  EXPECT_TRUE(warned);
  // Values the simulation supplies at every compile are not worth a warning.
  EXPECT_EQ(seq.get_errors().size(), 1u);
  std::unique_ptr<ExprVariable> d7(var("d7", VAR_DELAY));
  EXPECT_DOUBLE_EQ(d7->value(seq), 1);

  // A second parse keeps what the parameter set holds.
  d7->setValue(seq, 0.5);
  seq.parseString("d7\nexit\n", "t");
  EXPECT_DOUBLE_EQ(d7->value(seq), 0.5);
}

TEST(PpgSequenceTest, ProgramsFromTextCompile) {
  Bseq seq;
  seq.parseString(
      "\"d2 = 1m\"\n"
      "\"d2 += 1m\"\n"
      "\"d3 = 5m\"\n"
      "\"d3 -= 1m\"\n"
      "\"cnst1 = !0\"\n"
      "\"cnst2 = !3\"\n"
      "subroutine hard(pulse len, channel ch) {\n"
      "  len:ch\n"
      "}\n"
      "subr hard(p5, f2)\n"
      "d2\n"
      "subr hard(p6, f1)\n"
      "exit\n",
      "t");
  std::unique_ptr<ExprVariable> p5(var("p5", VAR_PULSE)), p6(var("p6", VAR_PULSE));
  p5->setValue(seq, 2e-6);
  p6->setValue(seq, 3e-6);
  Simulation sim(2);
  seq.compile(sim);
  const auto get = [&](const char* name) {
    std::unique_ptr<ExprVariable> v(var(name));
    return v->value(seq);
  };
  EXPECT_DOUBLE_EQ(get("d2"), 2e-3);
  EXPECT_DOUBLE_EQ(get("d3"), 4e-3);
  EXPECT_DOUBLE_EQ(get("cnst1"), 1);
  EXPECT_DOUBLE_EQ(get("cnst2"), 0);
  Timeline& tl = sim.mutable_timeline();
  EXPECT_EQ(tl.chanTime(CH_RFnx(2)), tl.totalTicks());
  const auto* f2 = tl.periodsOf(CH_RFnx(2));
  ASSERT_TRUE(f2);
  EXPECT_EQ(f2->front().ticks, 2000u);
  const auto* f1 = tl.periodsOf(CH_RFnx(1));
  ASSERT_TRUE(f1);
  uint64_t start = 0;
  for (const auto& period : *f1) {
    if (period.value != 0) break;
    start += period.ticks;
  }
  EXPECT_EQ(start, 2000u + 2000000u);
  // Compiles again from the same tree.
  seq.compile(sim);
  EXPECT_TRUE(sim.mutable_timeline().isValid());
}

TEST(PpgSequenceTest, NestedSubroutinesPassChannelsAndLengthsOn) {
  Bseq seq;
  seq.parseString(
      "subroutine inner(pulse len, channel c) {\n"
      "  len:c\n"
      "}\n"
      "subroutine outer(pulse p, channel ch) {\n"
      "  subr inner(p, ch)\n"
      "}\n"
      "subr outer(p5, f2)\n"
      "exit\n",
      "t");
  std::unique_ptr<ExprVariable> p5(var("p5", VAR_PULSE));
  p5->setValue(seq, 4e-6);
  Simulation sim(2);
  seq.compile(sim);
  const auto* f2 = sim.mutable_timeline().periodsOf(CH_RFnx(2));
  ASSERT_TRUE(f2);
  EXPECT_EQ(f2->front().ticks, 4000u);
  EXPECT_EQ(sim.mutable_timeline().periodsOf(CH_RFnx(1)), nullptr);
}

TEST(PpgSequenceTest, DeepNestingIsALocatedError) {
  Bseq seq;
  std::string text = "\"d1 = 1";
  for (int i = 0; i < 3000; ++i) text += " + 1";
  text += "\"\nexit\n";
  const std::string message = parseFailure(seq, text);
  EXPECT_EQ(message.rfind("Line 1:", 0), 0u) << message.substr(0, 200);
}

}  // namespace
