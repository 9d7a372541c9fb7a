#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "foundation/AppPaths.h"
#include "platform/AppBackendSDL2.h"
#include "platform/PlatformTestSupport.h"
#include "platform/PortMain.h"
#include "platform/QuitSignals.h"
#include "support/Display.h"
#include "support/HangGuard.h"
#include "support/LogCapture.h"

namespace {

constexpr int kQuitSignals[] = {SIGHUP, SIGTERM, SIGINT};

// Restores the dispositions of the quit signals the test found.
class KeptQuitSignalDispositions {
 public:
  KeptQuitSignalDispositions() {
    for (int i = 0; i < 3; ++i) ::sigaction(kQuitSignals[i], nullptr, &kept_[i]);
  }
  ~KeptQuitSignalDispositions() {
    for (int i = 0; i < 3; ++i) ::sigaction(kQuitSignals[i], &kept_[i], nullptr);
  }
  KeptQuitSignalDispositions(const KeptQuitSignalDispositions&) = delete;
  KeptQuitSignalDispositions& operator=(const KeptQuitSignalDispositions&) = delete;

 private:
  struct sigaction kept_[3]{};
};

void (*HandlerOf(int signal_number))(int) {
  struct sigaction current {};
  ::sigaction(signal_number, nullptr, &current);
  return current.sa_handler;
}

// Any of them would end the program at once, unsaved; one its starter ignores (nohup,
// a background job's interrupt) stays ignored.
TEST(QuitSignals, TakenOverUnlessIgnored) {
  const KeptQuitSignalDispositions kept;
  for (const int signal_number : kQuitSignals) {
    SCOPED_TRACE(strsignal(signal_number));
    ::signal(signal_number, SIG_DFL);
    {
      const QuitOnSignals taken;
      EXPECT_NE(HandlerOf(signal_number), SIG_DFL);
      EXPECT_NE(HandlerOf(signal_number), SIG_IGN);
    }
    ::signal(signal_number, SIG_IGN);
    {
      const QuitOnSignals taken;
      EXPECT_EQ(HandlerOf(signal_number), SIG_IGN);
    }
  }
}

// The quit events waiting in SDL's queue, left there; from any thread.
int QueuedQuitEvents() {
  SDL_Event events[8];
  return SDL_PeepEvents(events, 8, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT);
}

// What blocks the main thread (a dialog's helper it waits for) must hear of each
// request before the event that the main thread would take only afterwards.
TEST(QuitSignals, EachRequestIsToldBeforeItsEventIsPosted) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  {
    const KeptQuitSignalDispositions kept;
    // Taken over even where the test's starter ignores one.
    for (const int signal_number : kQuitSignals) ::signal(signal_number, SIG_DFL);
    SDL_FlushEvent(SDL_QUIT);
    const std::thread::id test_thread = std::this_thread::get_id();
    std::atomic<int> told{0};
    std::atomic<int> queued_when_told{-1};
    std::atomic<bool> told_on_test_thread{false};
    const QuitOnSignals taken([&] {
      queued_when_told = QueuedQuitEvents();
      if (std::this_thread::get_id() == test_thread) told_on_test_thread = true;
      ++told;
    });
    for (const int signal_number : kQuitSignals) {
      SCOPED_TRACE(strsignal(signal_number));
      const int told_before = told;
      ::raise(signal_number);
      ASSERT_TRUE(testsupport::WaitUntil([] { return QueuedQuitEvents() > 0; },
                                         testsupport::HangGuard(std::chrono::seconds(1))));
      EXPECT_EQ(told, told_before + 1);
      EXPECT_EQ(queued_when_told, 0);
      SDL_FlushEvent(SDL_QUIT);
    }
    EXPECT_FALSE(told_on_test_thread);
  }
  SDL_FlushEvent(SDL_QUIT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A backend that takes a terminate signal the moment its start-up has taken the quit
// signals over, and waits until the signal's quit event is queued.
class SignalledAtStartUp : public AppBackendSDL2 {
 public:
  bool queued = false;

 protected:
  void OnQuitSignalsTaken() override {
    ::raise(SIGTERM);
    queued =
        testsupport::WaitUntil([] { return QueuedQuitEvents() > 0; }, testsupport::HangGuard(std::chrono::seconds(1)));
  }
};

// The rest of the start-up keeps the quit (setting SDL's event filter empties the
// queue): the program ends as it would at any later moment.
TEST(QuitSignals, OneTakenDuringStartUpIsKept) {
  QV_REQUIRE_DISPLAY();
  set_app_pref_path("");  // nothing of this test is saved
  const KeptQuitSignalDispositions kept;
  for (const int signal_number : kQuitSignals) ::signal(signal_number, SIG_DFL);
  auto counts = std::make_shared<AppCounts>();
  auto* backend = new SignalledAtStartUp();
  ASSERT_TRUE(backend->Init(new CountingApplication(1, 1, counts), false));
  EXPECT_TRUE(backend->queued) << "the signal posted no quit";
  EXPECT_EQ(QueuedQuitEvents(), 1) << "the start-up threw the quit away";
  DrainEvents(*backend);
  EXPECT_TRUE(backend->_quit);
  delete backend;
  EXPECT_EQ(counts->saves, 1);
}

// A signal the test has taken just before the main thread's next wait for the display.
struct SignalBeforeTheWait {
  std::atomic<int> number{0};
  std::atomic<bool> on_another_thread{false};
};
SignalBeforeTheWait signal_before_the_wait;

// SDL's wait for the X display: on the main thread, its one descriptor, no time limit.
bool IsTheMainLoopsWait(const pollfd* descriptors, nfds_t count, int timeout) {
  return timeout < 0 && count == 1 && (descriptors[0].events & POLLPRI) != 0 && ::gettid() == ::getpid();
}

}  // namespace

// The test program's poll, which SDL's wait reaches through the dynamic linker: it
// has the planned signal taken at the worst moment, after the event pump last looked
// for signals and before the wait begins.
extern "C" int poll(pollfd* descriptors, nfds_t count, int timeout) {
  using Poll = int (*)(pollfd*, nfds_t, int);
  static const auto system_poll = reinterpret_cast<Poll>(::dlsym(RTLD_NEXT, "poll"));
  if (IsTheMainLoopsWait(descriptors, count, timeout)) {
    if (const int number = signal_before_the_wait.number.exchange(0)) {
      if (signal_before_the_wait.on_another_thread)
        std::thread([number] { ::raise(number); }).join();
      else
        ::raise(number);
    }
  }
  return system_poll(descriptors, count, timeout);
}

namespace {

struct QuitSignalCase {
  int number;
  bool on_another_thread;
};

std::string CaseName(const QuitSignalCase& signal) {
  const char* name = signal.number == SIGHUP ? "Hangup" : signal.number == SIGTERM ? "Terminate" : "Interrupt";
  return std::string(name) + (signal.on_another_thread ? "OnAnotherThread" : "OnTheMainThread");
}
void PrintTo(const QuitSignalCase& signal, std::ostream* out) { *out << CaseName(signal); }

class QuitSignalJustBeforeTheWait : public ::testing::TestWithParam<QuitSignalCase> {};

// The signal wakes the idle loop, which ends as a quit does: the shut-down saves, and
// a hang-up says why the program ends.
TEST_P(QuitSignalJustBeforeTheWait, EndsTheLoopAndTheShutDownSaves) {
  QV_REQUIRE_DISPLAY();
  set_app_pref_path("");  // nothing of this test is saved
  auto counts = std::make_shared<AppCounts>();
  auto* app = new CountingApplication(1, 1, counts);
  AppBackendSDL2* backend = new AppBackendSDL2();
  ASSERT_TRUE(backend->Init(app, false));
  DrainEvents(*backend);

  signal_before_the_wait.on_another_thread = GetParam().on_another_thread;
  signal_before_the_wait.number = GetParam().number;
  std::atomic<bool> loop_ended{false};
  std::atomic<bool> woken_by_the_test{false};
  // Hang guard: a missed signal leaves the loop asleep until some event comes.
  std::thread guard([&] {
    if (testsupport::WaitUntil([&] { return loop_ended.load(); }, testsupport::HangGuard(std::chrono::seconds(1))))
      return;
    woken_by_the_test = true;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  testsupport::LogCapture log;
  const bool quit = RunEventLoop(*backend);
  loop_ended = true;
  guard.join();
  const bool told_why = log.HasMessage("Hang-up received; saving and ending the program");

  EXPECT_EQ(signal_before_the_wait.number.exchange(0), 0) << "the loop never waited";
  EXPECT_FALSE(woken_by_the_test) << "the signal was missed: the loop slept until the test woke it";
  EXPECT_TRUE(quit);
  EXPECT_EQ(told_why, GetParam().number == SIGHUP);
  EXPECT_TRUE(ShutDownProgram(*app, backend));
  EXPECT_EQ(counts->saves, 1);
}
INSTANTIATE_TEST_SUITE_P(EverySignalAndThread, QuitSignalJustBeforeTheWait,
                         ::testing::Values(QuitSignalCase{SIGHUP, false}, QuitSignalCase{SIGTERM, false},
                                           QuitSignalCase{SIGINT, false}, QuitSignalCase{SIGHUP, true},
                                           QuitSignalCase{SIGTERM, true}, QuitSignalCase{SIGINT, true}),
                         [](const ::testing::TestParamInfo<QuitSignalCase>& info) { return CaseName(info.param); });

}  // namespace
