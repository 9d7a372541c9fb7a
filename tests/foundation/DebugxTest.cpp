#include <gtest/gtest.h>

#include "foundation/debugx.h"

namespace {

class DebugxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string m;
    DebugLevel l;
    while (GetNextErrorMsg(m, l)) {}
    saved_ = g_debug_level;
  }
  void TearDown() override { g_debug_level = saved_; }
  DebugLevel saved_ = WARN;
};

TEST_F(DebugxTest, RecordCarriesLocationOnlyWhenMessageEndsInNewline) {
  testing::internal::CaptureStdout();
  DebugFunc(ERROR, "x\n", "a:12");
  DebugFunc(WARN, "two\n\n", "b:1");
  DebugFunc(MSG, "", "c:3");
  DebugFunc(static_cast<DebugLevel>(7), "odd", "d:4");
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "\033[31mERROR:a:12 x\033[m\n"
            "\033[33mWARN:b:1 two\n\033[m\n"
            "\033[mMSG:\033[m"
            "????:odd\033[m");
}

TEST_F(DebugxTest, QueueHoldsFiveUserMessagesInOrder) {
  testing::internal::CaptureStdout();
  for (int i = 0; i < 6; ++i) DebugFunc(i % 2 ? ERROR : MSG, std::to_string(i) + "\n", "f:1");
  DebugFunc(WARN, "not queued\n", "f:2");
  std::string m;
  DebugLevel l;
  ASSERT_TRUE(GetNextErrorMsg(m, l));
  EXPECT_EQ(m, "0\n");
  EXPECT_EQ(l, MSG);
  DebugFunc(ERROR, "late\n", "f:3");
  std::vector<std::string> rest;
  while (GetNextErrorMsg(m, l)) rest.push_back(m);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(rest, (std::vector<std::string>{"1\n", "2\n", "3\n", "4\n", "late\n"}));
}

TEST_F(DebugxTest, MacroSkipsArgumentsBelowThreshold) {
  int evaluated = 0;
  auto touch = [&] { return ++evaluated; };
  SetDebugLevel(WARN);
  testing::internal::CaptureStdout();
  QVLOG(INFO, "hidden ", touch(), "\n");
  QVLOG(WARN, "shown ", touch(), "\n");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(evaluated, 1);
  EXPECT_NE(out.find("shown 1"), std::string::npos);
  EXPECT_NE(out.find("tests/foundation/DebugxTest.cpp:"), std::string::npos);
  EXPECT_EQ(out.find("/work/"), std::string::npos);
  SetDebugLevel(static_cast<DebugLevel>(-1));
  testing::internal::CaptureStdout();
  QVLOG(MSG, "nothing\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(DebugEvents, FirstCountCreatesEntry) {
  EXPECT_EQ(g_debug_events().count("test counter"), 0u);
  ++g_debug_events()["test counter"];
  EXPECT_EQ(g_debug_events().at("test counter"), 1u);
}

}  // namespace
