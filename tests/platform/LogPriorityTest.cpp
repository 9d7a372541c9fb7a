#include <SDL.h>
#include <gtest/gtest.h>

#include "foundation/debugx.h"
#include "platform/ToolkitLog.h"
#include "support/LogCapture.h"
#include "tb/tb_debug.h"

namespace {

class LogPriority : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_level_ = g_debug_level;
    RouteDebugLevelToSDL();
  }
  void TearDown() override {
    SetDebugLevel(saved_level_);
    SetDebugLevelListener(nullptr);
  }
  DebugLevel saved_level_ = WARN;
};

TEST_F(LogPriority, FollowsTheProgramLevelIncludingLevelsOutsideTheTable) {
  const struct {
    int level;
    SDL_LogPriority priority;
  } cases[] = {{MSG, SDL_LOG_PRIORITY_VERBOSE}, {ERROR, SDL_LOG_PRIORITY_ERROR},   {WARN, SDL_LOG_PRIORITY_WARN},
               {INFO, SDL_LOG_PRIORITY_INFO},   {INFO2, SDL_LOG_PRIORITY_VERBOSE}, {7, SDL_LOG_PRIORITY_INFO},
               {-1, SDL_LOG_PRIORITY_INFO}};
  for (const auto& c : cases) {
    SetDebugLevel(static_cast<DebugLevel>(c.level));
    EXPECT_EQ(g_debug_level, c.level);
    EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION), c.priority) << "level " << c.level;
  }
}

TEST_F(LogPriority, DirectWriteLeavesThePriority) {
  SetDebugLevel(ERROR);
  g_debug_level = INFO2;
  EXPECT_EQ(SDL_LogGetPriority(SDL_LOG_CATEGORY_APPLICATION), SDL_LOG_PRIORITY_ERROR);
}

// The toolkit's messages quote its files' names and contents; each reaches the log as
// one record, a plain one as it is.
TEST(ToolkitLog, EachToolkitMessageIsOneRecordWithWhatItQuotesEscaped) {
  RouteToolkitMessagesToLog();
  testsupport::LogCapture log;
  tb::TBDebugOut("Skin: sk\nERROR:src/forged.cpp:1 forged line: unreadable\n");
  tb::TBDebugOut("TBWidgetsReader: unknown widget \"Nothing\"\n");
  log.Text();
  tb::TBSetDebugSink(nullptr);
  EXPECT_TRUE(log.Has("WARN", R"("Skin: sk\nERROR:src/forged.cpp:1 forged line: unreadable")")) << log.Text();
  EXPECT_TRUE(log.HasMessage("TBWidgetsReader: unknown widget \"Nothing\"")) << log.Text();
  EXPECT_EQ(log.Messages().size(), 2u) << log.Text();
  EXPECT_TRUE(log.EveryMessageIsOneLine()) << log.Text();
}

}  // namespace
