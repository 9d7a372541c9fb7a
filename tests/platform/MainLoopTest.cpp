#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "foundation/debugx.h"
#include "platform/AppBackendSDL2.h"
#include "platform/PlatformTestSupport.h"
#include "platform/PortMain.h"

namespace {

class MainLoop : public ::testing::TestWithParam<int> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void SetUp() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    saved_level_ = g_debug_level;
    counts_ = std::make_shared<AppCounts>();
    app_ = new CountingApplication(800, 600, counts_);
    backend_ = new AppBackendSDL2();
    AppBackendSDL2TestAccess::Attach(*backend_, app_);
  }
  void TearDown() override {
    SetDebugLevel(saved_level_);
    if (backend_) ShutDownProgram(*app_, backend_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  DebugLevel saved_level_ = WARN;
  std::shared_ptr<AppCounts> counts_;
  CountingApplication* app_ = nullptr;
  AppBackendSDL2* backend_ = nullptr;
};

// At every log level an exception in event handling ends the loop in order, and
// the shut-down still saves what the user did.
TEST_P(MainLoop, AnExceptionEndsTheLoopAndTheShutDownSaves) {
  SetDebugLevel(static_cast<DebugLevel>(GetParam()));
  app_->during_process = [] { throw std::runtime_error("boom"); };
  backend_->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
  EXPECT_FALSE(RunEventLoop(*backend_));
  EXPECT_TRUE(ShutDownProgram(*app_, backend_));
  EXPECT_EQ(backend_, nullptr);
  EXPECT_EQ(counts_->shutdowns, 1);
  EXPECT_EQ(counts_->saves, 1);
}
INSTANTIATE_TEST_SUITE_P(EveryLevel, MainLoop, ::testing::Values(-1, 0, 1, 2, 4));

// The program's exit status comes from here: a save that fails at the end is told.
TEST_F(MainLoop, AFailedSaveAtTheEndIsReported) {
  app_->saves_succeed = false;
  EXPECT_FALSE(ShutDownProgram(*app_, backend_));
  EXPECT_EQ(backend_, nullptr);
  EXPECT_EQ(counts_->saves, 1);
}

TEST_F(MainLoop, AQuitRequestEndsTheLoopAfterItsEvent) {
  app_->during_process = [this] { backend_->OnAppEvent(AppBackend::EVENT_QUIT_REQUEST); };
  backend_->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
  EXPECT_TRUE(RunEventLoop(*backend_));
  EXPECT_EQ(counts_->processes, 1);
  EXPECT_EQ(QueuedUserEvents(USER_EVENT_QUIT_WAKE), 1) << "the wake-up is left unhandled";
}

// With SDL's event queue gone every wait fails: the loop reports it and ends
// instead of spinning.
TEST(MainLoopDeathTest, AFailingWaitEndsTheLoop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        AppBackendSDL2 backend;
        SDL_Quit();
        std::exit(RunEventLoop(backend) ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
