#include <gtest/gtest.h>

#include <memory>

#include "platform/AppBackendSDL2.h"
#include "platform/PlatformTestSupport.h"

namespace {

class LifecycleFilter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
  void TearDown() override {
    AppBackendSDL2TestAccess::Detach(backend_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  static SDL_Event Event(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
  }

  CountingApplication app_;
  AppBackendSDL2 backend_;
};

TEST_F(LifecycleFilter, LifeCycleEventsAreDroppedOthersPass) {
  AppBackendSDL2TestAccess::Attach(backend_, &app_);
  for (Uint32 type = SDL_APP_TERMINATING; type <= SDL_APP_DIDENTERFOREGROUND; ++type) {
    const SDL_Event event = Event(type);
    EXPECT_EQ(FilterAppEvents(&backend_, const_cast<SDL_Event*>(&event)), 0) << type;
  }
  for (Uint32 type : {Uint32(SDL_QUIT), Uint32(SDL_WINDOWEVENT), Uint32(SDL_KEYDOWN), Uint32(SDL_USEREVENT)}) {
    const SDL_Event event = Event(type);
    EXPECT_EQ(backend_.HandleAppEvents(&event), 1) << type;
  }
}

TEST_F(LifecycleFilter, TheBackgroundSaveRunsOnTheMainThreadOncePerEvent) {
  AppBackendSDL2TestAccess::Attach(backend_, &app_);
  const SDL_Event background = Event(SDL_APP_WILLENTERBACKGROUND);
  backend_.HandleAppEvents(&background);
  backend_.HandleAppEvents(&background);
  EXPECT_EQ(app_.saves, 0) << "the filter only posts";
  EXPECT_EQ(QueuedUserEvents(USER_EVENT_SAVE_STATE), 2);
  DrainEvents(backend_);
  EXPECT_EQ(app_.saves, 2);
  EXPECT_EQ(app_.processes, 0) << "a save is no frame step";
}

TEST_F(LifecycleFilter, WithoutAnApplicationTheEventIsDropped) {
  const SDL_Event background = Event(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_EQ(backend_.HandleAppEvents(&background), 0);
  EXPECT_EQ(QueuedUserEvents(USER_EVENT_SAVE_STATE), 0);
}

}  // namespace
