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

    // The backend's loop: on each wake-up process what is due and rearm for the
    // rest (the timer may fire up to 1 ms before the due time). Generous bound:
    // only that the message comes, not how fast.
    SDL_Event event{};
    int wake_ups = 0;
    while (receiver.received == 0 && wake_ups < 100 && SDL_WaitEventTimeout(&event, 5000)) {
        if (event.type != SDL_USEREVENT || event.user.code != TB_TIMER_USER_EVENT_CODE)
            continue;
        ++wake_ups;
        TBMessageHandler::ProcessMessages();
        const double next = TBMessageHandler::GetNextMessageFireTime();
        if (next != TB_NOT_SOON)
            TBSystem::RescheduleTimer(next);
    }
    EXPECT_EQ(receiver.received, 1);
    EXPECT_EQ(TBMessageHandler::GetNextMessageFireTime(), TB_NOT_SOON);
    TBSystem::RescheduleTimer(TB_NOT_SOON);
    SDL_Quit();
}
