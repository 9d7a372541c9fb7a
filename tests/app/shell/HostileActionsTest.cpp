// Scripted actions built to hurt: deep, huge or impossible. Each one runs in a forked
// child under an address-space limit and a watchdog, and the action after it must
// still run.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "app/AppTestSupport.h"
#include "foundation/BoundedText.h"
#include "support/BoundedChild.h"
#include "support/HangGuard.h"

using apptest::AppTest;
using apptest::LogCapture;

namespace {

using apptest::LongestLine;

constexpr int kNoShow = 2;
constexpr int kLongLine = 3;
constexpr int kMissingLine = 4;
constexpr int kMostSteps = 40;

std::string Nested(const std::string& open, const std::string& close, int depth, const std::string& inner = "1") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

class HostileActions : public AppTest {
 protected:
  // In the child: runs `action`, then "show"; the status says what went wrong.
  int RunThenShow(const std::string& action, const std::string& expected) {
    LogCapture log;
    app.AddAction(action);
    app.AddAction(R"({"action":"show"})");
    // Each action takes a step or a few: one that is never done shows as a missing "show".
    int steps = 0;
    testsupport::WaitUntil(
        [&] {
          if (app.PendingActions().empty() || steps == kMostSteps) return true;
          Step();
          ++steps;
          return false;
        },
        testsupport::HangGuard(std::chrono::seconds(1)));
    const std::string& text = log.Text();
    std::fputs(text.substr(0, 4096).c_str(), stderr);
    if (backend.Count(AppBackend::EVENT_SHOW_WINDOW) != 1) return kNoShow;
    if (LongestLine(text) > 4 * bounded_text::kMessageCap) return kLongLine;
    if (!log.Logged(expected)) return kMissingLine;
    return 0;
  }
};

}  // namespace

TEST_F(HostileActions, StayBoundedAndTheNextActionRuns) {
  struct Case {
    const char* name;
    std::string action;
    std::string expected;
  };
  const Case cases[] = {
      // Refused where they enter, past the nesting of any action.
      {"size nested 5000 deep", R"({"action":"size","size":)" + Nested("[", "]", 5000) + "}",
       "ERROR:Parsing action '{\"action\":\"size\",\"size\":[[[["},
      {"name nested 5000 deep", R"({"action":)" + Nested("[", "]", 5000) + "}",
       "ERROR:Parsing action '{\"action\":[[[["},
      {"unknown action with a deep member", R"({"action":"nope","x":)" + Nested("{\"a\":", "}", 5000) + "}",
       "ERROR:Parsing action '{\"action\":\"nope\",\"x\":{\"a\":{"},
      {"spin system 200 deep", R"({"action":"time","time":0,"Spin System":)" + Nested("[", "]", 200) + "}",
       "ERROR:Parsing action '{\"action\":\"time\""},
      {"spin system 60 deep", R"({"action":"time","time":0,"Spin System":)" + Nested("[", "]", 60) + "}",
       "ERROR:invalid Simulation description: [[[["},
      {"name nested 60 deep", R"({"action":)" + Nested("[", "]", 60) + "}", "WARN:Malformed action:"},
      {"huge string member", R"({"action":"time","time":")" + std::string(4 << 20, 't') + R"("})",
       "ERROR:invalid action: "},
      {"size 0x0", R"({"action":"size","size":[0,0]})", "ERROR:invalid window size: "},
      {"size negative", R"({"action":"size","size":[-1,600]})", "ERROR:invalid window size: "},
      {"size 16384 square", R"({"action":"size","size":[16384,16384]})",
       "WARN:window size 16384x16384 is larger than the largest drawable 4096x4096; using 4096x4096"},
      {"size 32767 square", R"({"action":"size","size":[32767,32767]})", "WARN:window size 32767x32767 is larger"},
  };
  Attach();
  // What stays bounded is counted: the child's memory, its log lines, the steps it takes.
  boundedchild::Limits limits;
  limits.address_space_bytes = size_t(1) << 30;
  limits.file_bytes = size_t(16) << 20;
  for (const Case& c : cases) {
    const boundedchild::Outcome outcome =
        boundedchild::RunInChild([&] { return RunThenShow(c.action, c.expected); }, limits);
    EXPECT_TRUE(outcome.ExitedWith(0)) << c.name << ": " << outcome.Describe() << "\n" << outcome.output;
    EXPECT_TRUE(!boundedchild::AddressLimitApplies() || outcome.peak_rss_kb < 400 * 1024)
        << c.name << ": " << outcome.Describe();
  }
}

TEST_F(HostileActions, ASizeWithinTheLimitIsKept) {
  Attach();
  app.AddAction(R"({"action":"size","size":[4096,300]})");
  Step();
  EXPECT_EQ(app.GetWidth(), 4096);
  EXPECT_EQ(app.GetHeight(), 300);
}

// A window of no size draws no frame: every action that waits for frames gives up.
TEST_F(HostileActions, AnActionWaitingForAFrameThatNeverComesTimesOut) {
  Attach();
  app.SetFrameWaitTimeout(std::chrono::milliseconds(50));
  app.OnResized(0, 0);
  LogCapture log;
  for (const char* action : {R"({"action":"savepng","filename":"never.png"})",
                             R"({"action":"event","EventStr":"e:CLICK,id:nothing"})", R"({"action":"show"})"})
    app.AddAction(action);
  // The actions give up by the clock, so the steps go on until they have.
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] {
        if (app.PendingActions().empty()) return true;
        Step();
        return false;
      },
      testsupport::HangGuard(std::chrono::milliseconds(500))));
  EXPECT_EQ(log.CountOf("timed out"), 2) << log.Text();
  EXPECT_TRUE(log.Logged("ERROR:action timed out waiting for a frame: {\"action\":\"savepng\"")) << log.Text();
  EXPECT_TRUE(log.Logged("ERROR:action timed out waiting for a frame: {\"EventStr\":")) << log.Text();
  EXPECT_EQ(backend.Count(AppBackend::EVENT_SHOW_WINDOW), 1);
}
