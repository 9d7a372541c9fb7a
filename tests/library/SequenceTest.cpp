#include <gtest/gtest.h>

#include <sstream>

#include "foundation/debugx.h"
#include "library/Sequence.h"
#include "library/FakeSequenceKinds.h"
#include "library/LibraryFixture.h"

namespace {

using test_kinds::FakePpg;
using test_kinds::FakeTable;

class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override { test_kinds::registerFakeKinds(); }
};

TEST_F(SequenceTest, RecordFactoryDispatchesByTypeThenPayloadKey) {
  const struct {
    json record;
    int kind;  // 0: no sequence
  } cases[] = {
      {{{"name", "a"}, {"table", json::array()}, {"ppg", "d1"}}, 3},
      {{{"name", "a"}, {"type", 2}, {"table", json::array()}, {"ppg", "d1"}}, 2},
      {{{"name", "a"}, {"table", json::array()}}, 2},
      {{{"name", "a"}, {"type", 99}, {"table", json::array()}}, 0},
      {{{"name", "a"}, {"type", 5}}, 0},
      {{{"name", "a"}, {"type", 1}}, 0},
      {{{"name", "a"}}, 0},
      {json::array({1, 2}), 0},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    auto sequence = Sequence::factory(c.record);
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.kind == 0) {
      EXPECT_EQ(sequence, nullptr) << c.record;
      EXPECT_NE(log.find("Unknown sequence type: '"), std::string::npos) << c.record;
    } else {
      ASSERT_NE(sequence, nullptr) << c.record;
      EXPECT_EQ(sequence->type(), c.kind) << c.record;
      EXPECT_EQ(sequence->fullname(), "a");
      EXPECT_EQ(sequence->path(), "");
    }
  }
  testing::internal::CaptureStdout();
  Sequence::factory(json{{"name", "a"}, {"type", 5}});
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Unknown sequence type: '5'"), std::string::npos);
  EXPECT_THROW(Sequence::factory(json{{"name", "a"}, {"type", "2"}}), json::type_error);
  EXPECT_THROW(Sequence::factory(json{{"type", 2}, {"table", json::array()}}), json::out_of_range);
}

TEST_F(SequenceTest, StreamFactoryTakesJsonOrFallsBackToProgramText) {
  std::istringstream table(R"({"name":"T","table":[]})");
  auto fromJson = Sequence::factory(table);
  ASSERT_NE(fromJson, nullptr);
  EXPECT_EQ(fromJson->type(), ObjectLibraryThing::OBJ_TABLE);
  EXPECT_EQ(fromJson->fullname(), "T");

  std::istringstream program("d1\nzg\n");
  auto fromText = Sequence::factory(program);
  ASSERT_NE(fromText, nullptr);
  EXPECT_EQ(fromText->type(), ObjectLibraryThing::OBJ_PPG);
  EXPECT_EQ(fromText->fullname(), "Sequence");
  EXPECT_EQ(static_cast<FakePpg&>(*fromText).source, "-");
  EXPECT_EQ(static_cast<FakePpg&>(*fromText).text, "d1\nzg\n");
  EXPECT_TRUE(fromText->get_errors().empty());

  std::istringstream deep(std::string(1000, '[') + std::string(1000, ']'));
  auto fromDeep = Sequence::factory(deep);
  ASSERT_NE(fromDeep, nullptr);
  EXPECT_EQ(fromDeep->type(), ObjectLibraryThing::OBJ_PPG);

  std::istringstream pulse(R"({"name":"p","type":5})");
  library_test::QuietLog quiet;
  EXPECT_EQ(Sequence::factory(pulse), nullptr);
}

TEST_F(SequenceTest, StreamFactoryKeepsTheSequenceWithItsParseError) {
  // A table without "table" makes the record factory throw, so the JSON text
  // itself is parsed as a program, and that parse fails too.
  std::istringstream broken(R"({"name":"T","type":2,"bad":1})");
  auto sequence = Sequence::factory(broken);
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->type(), ObjectLibraryThing::OBJ_PPG);
  ASSERT_EQ(sequence->get_errors().size(), 1u);
  EXPECT_EQ(sequence->get_errors()[0], "Line 1:0-1 '{' syntax error");
}

// The pulse-program parser ends its message in a line break; the log line that
// quotes it is still one line, its colour reset at its end.
TEST_F(SequenceTest, AParseErrorEndingInALineBreakIsLoggedOnOneLine) {
  struct RestoreFakeKinds {
    ~RestoreFakeKinds() { test_kinds::registerFakeKinds(); }
  } restore;
  Sequence::registerTextKind([] { return std::make_unique<FakePpg>(); },
                             [](Sequence&, const std::string&, const std::string&) {
                               throw std::runtime_error("Line 2:0-1: syntax error\n");
                             });
  const testsupport::ScopedLogLevel level(INFO2);
  testsupport::LogCapture log;
  const std::unique_ptr<Sequence> sequence = Sequence::fromProgramText("d1\n{\n", "t");
  log.Text();
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->get_errors(), std::vector<std::string>{"Line 2:0-1: syntax error\n"});
  EXPECT_TRUE(log.HasMessage("Parsing sequence stream failed:Line 2:0-1: syntax error")) << log.Text();
  EXPECT_FALSE(log.Contains("\n\033[m")) << log.Text();
}

TEST_F(SequenceTest, ModifiedFlagAndSignal) {
  FakeTable sequence(json{{"name", "T"}, {"table", json::array()}, {"modified", true}});
  int emitted = 0;
  sequence.changed.connect([&] { ++emitted; });
  EXPECT_TRUE(sequence.is_modified());
  EXPECT_EQ(emitted, 0);
  sequence.set_modified(true);
  sequence.set_modified(true);
  EXPECT_EQ(emitted, 2);
  sequence.set_modified(false);
  EXPECT_EQ(emitted, 2);
  EXPECT_FALSE(sequence.is_modified());
  sequence.set_name("T");
  EXPECT_EQ(emitted, 3);
  sequence.set_path("/p");
  EXPECT_EQ(emitted, 4);
  EXPECT_TRUE(sequence.is_modified());
  EXPECT_EQ(sequence.ndim(), 1);
  EXPECT_THROW(FakeTable(json{{"name", "T"}, {"table", json::array()}, {"modified", 1}}), json::type_error);
}

TEST_F(SequenceTest, RecordHalvesCarryModifiedAndSpinSystem) {
  FakeTable plain(json{{"name", "T"}, {"table", json::array()}});
  json written;
  plain.to_json(written);
  EXPECT_EQ(written["modified"], false);
  EXPECT_FALSE(written.contains("Spin System"));

  FakeTable withSpins(json{{"name", "T"}, {"table", json::array()}, {"Spin System", {{"n", 2}}}, {"desc", "d"}});
  EXPECT_EQ(withSpins.spin_system(), json({{"n", 2}}));
  std::ostringstream out;
  withSpins.dump(out);
  const std::string text = out.str();
  EXPECT_LT(text.find("\"Spin System\""), text.find("\"desc\""));
  EXPECT_NE(text.back(), '\n');
  withSpins.from_json(json{{"name", "T"}, {"table", json::array()}});
  EXPECT_EQ(withSpins.spin_system(), json({{"n", 2}}));
  EXPECT_FALSE(withSpins.is_modified());
}

TEST_F(SequenceTest, CompileNothrowKeepsOnlyTheLastError) {
  FakeTable sequence(json{{"name", "T"}, {"table", json::array()}});
  sequence.compile_error = "bad slot";
  Simulation& sim = test_kinds::noSimulation();
  EXPECT_FALSE(sequence.compile_nothrow(sim));
  EXPECT_FALSE(sequence.compile_nothrow(sim));
  EXPECT_EQ(sequence.get_errors(), std::vector<std::string>{"bad slot"});
  sequence.compile_error.clear();
  EXPECT_TRUE(sequence.compile_nothrow(sim));
  EXPECT_TRUE(sequence.get_errors().empty());
}

TEST_F(SequenceTest, TypeTagChain) {
  FakeTable sequence(json{{"name", "T"}, {"table", json::array()}});
  EXPECT_TRUE(sequence.is_instance<Sequence>());
  EXPECT_TRUE(sequence.is_instance<ObjectLibraryThing>());
  EXPECT_STREQ(sequence.Sequence::type_name(), "Sequence");
}

}  // namespace
