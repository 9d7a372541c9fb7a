#include <gtest/gtest.h>

#include <memory>

#include "platform/AppBackendSDL2.h"
#include "platform/PlatformTestSupport.h"

namespace {

// A backend with an attached counting application and no window: requests and
// user events need only SDL's event queue.
class BackendRequests : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void SetUp() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    backend_ = std::make_unique<AppBackendSDL2>();
    AppBackendSDL2TestAccess::Attach(*backend_, &app_);
  }
  void TearDown() override {
    AppBackendSDL2TestAccess::Detach(*backend_);
    backend_.reset();
    SDL_SetEventFilter(nullptr, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  CountingApplication app_;
  std::unique_ptr<AppBackendSDL2> backend_;
};

TEST_F(BackendRequests, RepaintRequestsCoalesceIntoOneFrame) {
  for (int i = 0; i < 10; ++i) backend_->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
  EXPECT_EQ(QueuedUserEvents(USER_EVENT_FRAME), 1);
  DrainEvents(*backend_);
  EXPECT_EQ(app_.processes, 1);
  EXPECT_EQ(app_.frames, 1);
  EXPECT_FALSE(AppBackendSDL2TestAccess::PaintPending(*backend_));
}

TEST_F(BackendRequests, ARequestDuringTheStepGivesExactlyOneMoreFrame) {
  app_.during_process = [this] {
    if (app_.processes == 1) {
      backend_->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
      backend_->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
    }
  };
  backend_->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
  DrainEvents(*backend_);
  EXPECT_EQ(app_.frames, 2);
}

TEST_F(BackendRequests, WakeUpWithoutAPendingPaintDrawsNothing) {
  ASSERT_EQ(backend_->QueueUserEvent(USER_EVENT_QUIT_WAKE, nullptr, nullptr), 1);
  ASSERT_EQ(backend_->QueueUserEvent(2, nullptr, nullptr), 1);
  DrainEvents(*backend_);
  EXPECT_EQ(app_.processes, 0);
}

TEST_F(BackendRequests, QuitSetsTheFlagAndWakesTheLoop) {
  backend_->OnAppEvent(AppBackend::EVENT_QUIT_REQUEST);
  EXPECT_TRUE(backend_->_quit);
  EXPECT_EQ(QueuedUserEvents(USER_EVENT_QUIT_WAKE), 1);
}

TEST_F(BackendRequests, AZeroSizedApplicationIsProcessedButNotDrawn) {
  app_.OnResized(0, 600);
  backend_->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
  DrainEvents(*backend_);
  EXPECT_EQ(app_.processes, 1);
  EXPECT_EQ(app_.frames, 0);
  backend_->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
  EXPECT_EQ(QueuedUserEvents(USER_EVENT_FRAME), 1) << "the flag was cleared";
}

TEST_F(BackendRequests, ARefusedFrameEventDoesNotStallPainting) {
  SDL_SetEventFilter([](void*, SDL_Event*) { return 0; }, nullptr);
  backend_->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
  EXPECT_FALSE(AppBackendSDL2TestAccess::PaintPending(*backend_));
  SDL_SetEventFilter(nullptr, nullptr);
  backend_->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
  EXPECT_EQ(QueuedUserEvents(USER_EVENT_FRAME), 1);
}

TEST(AppEventName, NamesEveryRequestAndUnknown) {
  EXPECT_STREQ(AppBackend::AppEventName(AppBackend::EVENT_PAINT_REQUEST), "EVENT_PAINT_REQUEST");
  EXPECT_STREQ(AppBackend::AppEventName(AppBackend::EVENT_TITLE_CHANGED), "EVENT_TITLE_CHANGED");
  EXPECT_STREQ(AppBackend::AppEventName(static_cast<AppBackend::APP_EVENT>(6)), "UNKNOWN");
}

}  // namespace
