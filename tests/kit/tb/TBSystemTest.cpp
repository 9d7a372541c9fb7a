#include <gtest/gtest.h>

#include <SDL.h>

#include "tb_message.h"
#include "tb_system.h"

using namespace tb;

TEST(TBSystem, DpiIsStoredUnchanged) {
    const int saved = TBSystem::GetDPI();
    TBSystem::SetDPI(-1);
    EXPECT_EQ(TBSystem::GetDPI(), -1);
    TBSystem::SetDPI(144);
    EXPECT_EQ(TBSystem::GetDPI(), 144);
    TBSystem::SetDPI(saved);
}

TEST(TBSystem, RootEndsWithSeparator) {
    TBSystem::SetRoot("/opt/quorvane");
    EXPECT_EQ(TBSystem::GetRoot(), "/opt/quorvane/");
    TBSystem::SetRoot("");
    EXPECT_EQ(TBSystem::GetRoot(), "");
}

TEST(TBSystem, ClockIsReplaceable) {
    TBSystem::SetTimeSource([] { return 42.0; });
    EXPECT_EQ(TBSystem::GetTimeMS(), 42.0);
    TBSystem::SetTimeSource(nullptr);
    const double a = TBSystem::GetTimeMS();
    const double b = TBSystem::GetTimeMS();
    EXPECT_LE(a, b);
}

// The SDL wake-up timer pushes one SDL_USEREVENT with code 3 when a message is due.
TEST(TBSystem, SdlTimerWakesTheMainLoopForDueMessages) {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        GTEST_SKIP() << "SDL timer unavailable: " << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    struct Receiver : TBMessageHandler {
        void OnMessageReceived(TBMessage*) override { ++received; }
        int received = 0;
    } receiver;
    receiver.PostMessageDelayed(TBIDC("wake"), nullptr, 5);

    SDL_Event event{};
    bool woke = false;
    // Generous bound: only that the event comes, not how fast.
    while (!woke && SDL_WaitEventTimeout(&event, 5000))
        woke = event.type == SDL_USEREVENT && event.user.code == TB_TIMER_USER_EVENT_CODE;
    ASSERT_TRUE(woke);
    TBMessageHandler::ProcessMessages();
    EXPECT_EQ(receiver.received, 1);
    EXPECT_EQ(TBMessageHandler::GetNextMessageFireTime(), TB_NOT_SOON);
    TBSystem::RescheduleTimer(TB_NOT_SOON);
    SDL_Quit();
}
