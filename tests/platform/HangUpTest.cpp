#include <gtest/gtest.h>

#include <signal.h>

#include "platform/HangUp.h"

namespace {

// Restores the hang-up disposition the test found.
class KeptHangUpDisposition {
 public:
  KeptHangUpDisposition() { ::sigaction(SIGHUP, nullptr, &kept_); }
  ~KeptHangUpDisposition() { ::sigaction(SIGHUP, &kept_, nullptr); }
  KeptHangUpDisposition(const KeptHangUpDisposition&) = delete;
  KeptHangUpDisposition& operator=(const KeptHangUpDisposition&) = delete;

 private:
  struct sigaction kept_ {};
};

void (*HangUpHandler())(int) {
  struct sigaction current {};
  ::sigaction(SIGHUP, nullptr, &current);
  return current.sa_handler;
}

// A hang-up would end the program at once, unsaved; one its starter ignores (nohup) stays ignored.
TEST(HangUp, TakenOverUnlessIgnored) {
  const KeptHangUpDisposition kept;
  ::signal(SIGHUP, SIG_DFL);
  QuitOnHangUp();
  EXPECT_NE(HangUpHandler(), SIG_DFL);
  EXPECT_NE(HangUpHandler(), SIG_IGN);

  ::signal(SIGHUP, SIG_IGN);
  QuitOnHangUp();
  EXPECT_EQ(HangUpHandler(), SIG_IGN);
}

}  // namespace
