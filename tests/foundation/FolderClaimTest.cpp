#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "foundation/FolderClaim.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

// A process that claims `folder`, starts a long-running helper program (which
// inherits nothing of the claim) and then waits to be killed. Answers its pid once
// the claim is held, and the helper's pid in `helper`.
pid_t ClaimInAnotherProcess(const std::string& folder, pid_t& helper) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(ready[0]);
    FolderClaim claim(folder);
    char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("1000"), nullptr};
    pid_t sleeper = -1;
    if (claim.outcome() != FolderClaim::Outcome::Claimed ||
        ::posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ) != 0)
      ::_exit(1);
    (void)!::write(ready[1], &sleeper, sizeof sleeper);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  if (::read(ready[0], &helper, sizeof helper) != sizeof helper) helper = -1;
  ::close(ready[0]);
  return holder;
}

}  // namespace

TEST(FolderClaim, OneHolderAtATimeWithinAProcess) {
  testsupport::TempDir dir;
  auto first = std::make_unique<FolderClaim>(dir.path());
  EXPECT_EQ(first->outcome(), FolderClaim::Outcome::Claimed);
  EXPECT_EQ(FolderClaim(dir.path()).outcome(), FolderClaim::Outcome::InUse);
  first.reset();
  EXPECT_EQ(FolderClaim(dir.path()).outcome(), FolderClaim::Outcome::Claimed);
}

// However the holder ends (here SIGKILL, which runs no code of its), its claim goes
// with it, though a program it started runs on.
TEST(FolderClaim, EndsWithTheProcessThatHoldsIt) {
  testsupport::TempDir dir;
  pid_t helper = -1;
  const pid_t holder = ClaimInAnotherProcess(dir.path(), helper);
  ASSERT_GT(holder, 0);
  ASSERT_GT(helper, 0) << "the holder could not claim the folder or start its helper";
  EXPECT_EQ(FolderClaim(dir.path()).outcome(), FolderClaim::Outcome::InUse);

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(::kill(helper, 0), 0) << "the helper should still run";
  EXPECT_EQ(FolderClaim(dir.path()).outcome(), FolderClaim::Outcome::Claimed);
  ::kill(helper, SIGKILL);
  ::waitpid(helper, nullptr, 0);
}

TEST(FolderClaim, AMissingFolderHoldsNothingAndSaysWhy) {
  testsupport::TempDir dir;
  const FolderClaim claim(dir / "missing");
  EXPECT_EQ(claim.outcome(), FolderClaim::Outcome::Unsupported);
  EXPECT_NE(claim.failure().find("open: "), std::string::npos) << claim.failure();
}
