// The C preprocessor run over imported programs: bounded in time, memory and
// output, and kept inside the program's own folders. Whatever could hang or
// exhaust the machine runs in a bounded child.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "foundation/ProcessRunner.h"
#include "library/FakeSequenceKinds.h"
#include "library/ImportOffer.h"
#include "library/LibraryFixture.h"
#include "library/ProgramPreprocessor.h"
#include "support/BoundedChild.h"
#include "support/OutsideTools.h"

namespace {

using library_test::LibraryTest;
using library_test::QuietLog;
using testsupport::WriteAll;

// Processes whose command line mentions text (a test's own folder, say).
std::vector<std::string> processesMentioning(const std::string& text) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : cmdline)
      if (c == '\0') c = ' ';
    if (cmdline.find(text) != std::string::npos) found.push_back(pid + ": " + cmdline);
  }
  return found;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class PreprocessorBoundsTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    QV_REQUIRE_CPP();
    fs::create_directories(dir / "prog");
    WriteAll(dir / "secret.incl", "#define SECRET hunter2\n");
  }
  void TearDown() override {
    // cpp and cc1 carry the program's folder in their arguments.
    EXPECT_EQ(joined(processesMentioning(dir / "prog")), "") << "left running";
    LibraryTest::TearDown();
  }

  // Preprocesses text from the folder "prog" in a bounded child; the outcome's
  // output is the refusal (or "preprocessed" and the text).
  boundedchild::Outcome preprocessInChild(const std::string& text) {
    boundedchild::Limits limits;
    limits.address_space_bytes = size_t(1) << 30;
    limits.watchdog = testsupport::HangGuard(std::chrono::seconds(5));
    const std::string folder = dir / "prog";
    return boundedchild::RunInChild(
        [&] {
          const PreprocessedProgram result = preprocessProgram(text, "zg", folder, size_t(1) << 20);
          std::printf("%s", result.ok ? ("preprocessed\n" + result.text).c_str() : result.failure.c_str());
          std::fflush(stdout);
          return result.ok ? 0 : 1;
        },
        limits);
  }
};

TEST_F(PreprocessorBoundsTest, IncludesOutsideTheProgramsFoldersAreRefusedWithTheirPlace) {
  WriteAll(dir / "prog/inside.incl", "#define INSIDE 1\n");
  WriteAll(dir / "prog/nested.incl", "\n#include \"../secret.incl\"\n");
  ASSERT_EQ(::symlink((dir / "secret.incl").c_str(), (dir / "prog/link.incl").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "prog/fifo.incl").c_str(), 0600), 0);
  const std::string outside = ", which lies outside the program's folder and its include folders";
  struct Case {
    std::string text;
    std::string refusal;
  };
  const Case cases[] = {
      {"zg\n#include \"/proc/self/fd/1\"\n", "line 2: includes \"/proc/self/fd/1\"" + outside + " (an absolute name)"},
      {"#include </dev/zero>\nzg\n", "line 1: includes \"/dev/zero\"" + outside + " (an absolute name)"},
      {"zg\n\n #  include \"../secret.incl\"\n", "line 3: includes \"../secret.incl\"" + outside},
      {"#include <../secret.incl>\n", "line 1: includes \"../secret.incl\"" + outside},
      {"#include \"link.incl\"\n", "line 1: includes \"link.incl\"" + outside},
      {"#include \"inside.incl\"\n#include \"nested.incl\"\n",
       "nested.incl line 2: includes \"../secret.incl\"" + outside},
      {"%:include \\\n\"../secret.incl\"\n", "line 1: includes \"../secret.incl\"" + outside},
      // A name that only a macro spells is caught in what cpp entered.
      {"#define NAME \"" + dir / "secret.incl" + "\"\nzg\n#include NAME\nSECRET\n",
       "line 3: includes \"" + dir / "secret.incl" + "\"" + outside},
      {"#include \"fifo.incl\"\n", "line 1: includes \"fifo.incl\", which is not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const boundedchild::Outcome outcome = preprocessInChild(c.text);
    EXPECT_TRUE(outcome.ExitedWith(1)) << outcome.Describe();
    EXPECT_EQ(outcome.output, c.refusal);
    EXPECT_EQ(outcome.output.find("hunter2"), std::string::npos);
  }
}

// Names spelled by macros pass the first check; cpp itself is then stopped by its
// limits (reading its own output waits for ever, /dev/zero never ends).
TEST_F(PreprocessorBoundsTest, IncludesNamedByMacrosAreStoppedByTheLimits) {
  for (const char* device : {"/proc/self/fd/1", "/dev/zero"}) {
    SCOPED_TRACE(device);
    const boundedchild::Outcome outcome =
        preprocessInChild(std::string("#define NAME \"") + device + "\"\nzg\n#include NAME\n");
    EXPECT_TRUE(outcome.ExitedWith(1)) << outcome.Describe();
    EXPECT_TRUE(outcome.output.find("did not finish within 5 seconds") != std::string::npos ||
                outcome.output.find("needed more than 512 MB of memory") != std::string::npos)
        << outcome.output;
  }
}

TEST_F(PreprocessorBoundsTest, IncludesInsideTheFoldersStillWork) {
  WriteAll(dir / "prog/sub/a.incl", "#include \"b.incl\"\n");
  WriteAll(dir / "prog/sub/b.incl", "#define D1 d1\n");
  const boundedchild::Outcome outcome =
      preprocessInChild("#include \"sub/a.incl\"\n#include <sub/../sub/b.incl>\nD1\n");
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
  EXPECT_NE(outcome.output.find("\nd1"), std::string::npos) << outcome.output;
}

// Each would run cpp without end; it is stopped within its limits and leaves no cc1 behind.
TEST_F(PreprocessorBoundsTest, MacrosThatExpandWithoutEndAreStopped) {
  std::string bomb = "#define A0 1\n";
  for (int i = 1; i <= 40; ++i)
    bomb += "#define A" + std::to_string(i) + " (A" + std::to_string(i - 1) + "+A" + std::to_string(i - 1) + ")\n";
  bomb += "#if A40\nzg\n#endif\n";
  const boundedchild::Outcome outcome = preprocessInChild(bomb);
  EXPECT_TRUE(outcome.ExitedWith(1)) << outcome.Describe();
  EXPECT_TRUE(outcome.output.find("did not finish within 5 seconds") != std::string::npos ||
              outcome.output.find("MB of memory") != std::string::npos)
      << outcome.output;
}

TEST_F(PreprocessorBoundsTest, DirectoryOwnerTextsStayInsideTheirFolders) {
  WriteAll(dir / "prog/user/pp", "#include \"../../secret.incl\"\nSECRET\n");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "prog/user", "mine", false));
  try {
    lib.GetObjectText("mine/pp", true);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("line 1: includes \"../../secret.incl\", which lies outside"),
              std::string::npos)
        << e.what();
  }
}

// "-o zg" from the program's folder: the include folder is that folder, not
// an empty argument that swallows the next one.
TEST_F(PreprocessorBoundsTest, ARelativeFileNameFindsItsIncludes) {
  WriteAll(dir / "prog/Local.incl", "#define SETTLE 10u\n");
  WriteAll(dir / "prog/zg", "#include <Local.incl>\n;zg\n1 ze\n  SETTLE\n  30m mc #0 to 1 F0(zd)\n");
  const std::string folder = dir / "prog";
  const boundedchild::Outcome outcome = boundedchild::RunInChild([&] {
    if (::chdir(folder.c_str()) != 0) return 3;
    test_kinds::registerFakeKinds();
    QuietLog quiet;
    try {
      const ImportOffer offer = offerImportFile(lib, "zg");
      std::printf("%s", jsonarray_to_string(offer.record.at("ppg")).c_str());
      return 0;
    } catch (const ImportRefused& e) {
      std::printf("%s", e.what());
      return 1;
    }
  });
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
  EXPECT_NE(outcome.output.find("  10u"), std::string::npos) << outcome.output;
}

TEST(ProcessRunnerLimits, TimeAddressSpaceAndWorkingDirectory) {
  ProcessOptions options;
  options.time_limit = std::chrono::milliseconds(300);
  // Sleeps of this process's own lengths, so that other runs of this test on the machine
  // are not mistaken for ours; each twice as long as the hang guard, so that waiting for
  // one, or its ending by itself, is told from a kill on any machine.
  const auto guard = testsupport::HangGuard(std::chrono::seconds(1));
  const std::string tag = std::to_string(::getpid());
  const std::string sleep = "sleep " + std::to_string(2 * guard.count() / 1000);
  const std::string hungCommand = sleep + ".25" + tag + " & " + sleep + ".5" + tag;
  const std::string strayCommand = sleep + ".75" + tag + " >/dev/null & echo done";
  const auto start = std::chrono::steady_clock::now();
  // The shell's children hold its output open, or leave it and run on: all are ended.
  const ProcessResult hung = runProgram({"sh", "-c", hungCommand}, 100, options);
  EXPECT_TRUE(hung.timed_out);
  EXPECT_FALSE(hung.succeeded());
  EXPECT_EQ(hung.describe(), "ran past its time limit");
  // What should end by itself is allowed the hang guard, not the short limit.
  options.time_limit = guard;
  const ProcessResult stray = runProgram({"sh", "-c", strayCommand}, 100, options);
  EXPECT_TRUE(stray.succeeded()) << stray.describe();
  EXPECT_EQ(stray.output, "done\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, guard) << "waited for the sleeps";
  // A killed orphan leaves the process table when it has died, a moment after the kill.
  std::string left;
  testsupport::WaitUntil(
      [&] {
        left = joined(processesMentioning(tag + " "));
        return left.empty();
      },
      guard);
  EXPECT_EQ(left, "");

  options.address_space_bytes = size_t(256) << 20;
  options.workdir = "/";
  const ProcessResult limited =
      runProgram({"sh", "-c", "pwd; grep 'Max address space' /proc/self/limits"}, 1000, options);
  EXPECT_TRUE(limited.succeeded()) << limited.describe();
  EXPECT_EQ(limited.output.substr(0, 2), "/\n");
  EXPECT_NE(limited.output.find(std::to_string(size_t(256) << 20)), std::string::npos) << limited.output;
}

}  // namespace
