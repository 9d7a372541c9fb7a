#include <gtest/gtest.h>

#include <SDL.h>

#include "support/Display.h"
#include "support/HangGuard.h"
#include "testing/tb_test_support.h"
#include "tb_color.h"
#include "tb_font.h"
#include "tb_language.h"
#include "tb_message.h"
#include "tb_skin.h"
#include "tb_system.h"
#include "tb_widget.h"
#include "tb_widgets_reader.h"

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
    QV_SKIP_OR_FAIL(std::string("SDL timer unavailable: ") + SDL_GetError());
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
  const int guard_ms = int(testsupport::HangGuard(std::chrono::milliseconds(5)).count());
  while (receiver.received == 0 && wake_ups < 100 && SDL_WaitEventTimeout(&event, guard_ms)) {
    if (event.type != SDL_USEREVENT || event.user.code != TB_TIMER_USER_EVENT_CODE) continue;
    ++wake_ups;
    TBMessageHandler::ProcessMessages();
    const double next = TBMessageHandler::GetNextMessageFireTime();
    if (next != TB_NOT_SOON) TBSystem::RescheduleTimer(next);
  }
  EXPECT_EQ(receiver.received, 1);
  EXPECT_EQ(TBMessageHandler::GetNextMessageFireTime(), TB_NOT_SOON);
  TBSystem::RescheduleTimer(TB_NOT_SOON);
  SDL_Quit();
}

TEST(TBCore, InitMakesServicesAndShutdownRemovesThem) {
  EXPECT_EQ(g_color_manager, nullptr);  // the program tests this before core init
  EXPECT_FALSE(tb_core_is_initialized());
  tbtest::RecordingRenderer renderer;
  {
    // Widgets may exist before the core: nothing they do at construction needs it.
    TBWidget early;
    early.SetRect(TBRect(0, 0, 10, 10));
    early.SetSkinBg(TBID("Anything"));
    EXPECT_EQ(early.GetSkinBgElement(), nullptr);
    EXPECT_EQ(early.GetPaddingRect(), TBRect(0, 0, 10, 10));

    ASSERT_TRUE(tb_core_init(&renderer));
    EXPECT_EQ(g_renderer, &renderer);
    EXPECT_NE(g_tb_skin, nullptr);
    EXPECT_NE(g_font_manager, nullptr);
    EXPECT_NE(g_tb_lng, nullptr);
    EXPECT_NE(g_color_manager, nullptr);
    EXPECT_NE(g_widgets_reader, nullptr);
    // Without a font renderer there is no face: widgets then draw no text.
    EXPECT_EQ(early.GetFont(), nullptr);
  }
  tb_core_shutdown();
  g_renderer = nullptr;
  EXPECT_EQ(g_color_manager, nullptr);
  EXPECT_EQ(g_tb_skin, nullptr);
  EXPECT_FALSE(tb_core_is_initialized());
}
