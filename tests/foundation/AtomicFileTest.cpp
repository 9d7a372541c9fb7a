#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/FileText.h"
#include "foundation/AtomicFile.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// Names in dir that a replace would have left behind.
int TemporariesIn(const std::string& dir) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    count += entry.path().filename().string().find(atomic_file::kTempInfix) != std::string::npos;
  return count;
}

}  // namespace

TEST(AtomicFile, ReplacesWholeKeepingPermissions) {
  testsupport::TempDir dir;
  const std::string path = dir / "out.bin";
  WriteAll(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::string error;
  const std::string bytes("new\0bytes\n", 10);
  ASSERT_TRUE(atomic_file::replace(path, bytes, error)) << error;
  EXPECT_EQ(ReadAll(path), bytes);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(TemporariesIn(dir.path()), 0);
}

TEST(AtomicFile, TargetsThatAreNotWritableFilesAreRefusedAndKept) {
  testsupport::TempDir dir;
  const std::string readonly = dir / "readonly.qvw";
  WriteAll(readonly, "previous workspace");
  ASSERT_EQ(::chmod(readonly.c_str(), 0444), 0);
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string folder = dir / "folder";
  std::filesystem::create_directory(folder);
  const std::string device = dir / "null";
  const bool has_device = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;

  struct Case {
    std::string path;
    const char* reason;
  };
  std::vector<Case> cases{{readonly, "the file is read-only"},
                          {fifo, "not a regular file"},
                          {folder, "not a regular file"},
                          {std::string("a\0b", 3), "NUL"}};
  if (has_device) cases.push_back({device, "not a regular file"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(atomic_file::replace(c.path, "new", error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_EQ(ReadAll(readonly), "previous workspace");
  struct stat st;
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  if (has_device) {
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
  }
  EXPECT_EQ(TemporariesIn(dir.path()), 0);
}

// A file-size limit makes the write fail (EFBIG once SIGXFSZ is ignored, as the
// program does); the previous file must survive whole.
TEST(AtomicFile, AFileSizeLimitLeavesThePreviousFileWhole) {
  testsupport::TempDir dir;
  const std::string path = dir / "shot.png";
  const std::string previous(3000, 'p');
  WriteAll(path, previous);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    std::string error;
    const bool written = atomic_file::replace(path, std::string(100000, 'n'), error);
    ::_exit(written ? 1 : error.find("File too large") != std::string::npos ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(path), previous);
  EXPECT_EQ(TemporariesIn(dir.path()), 0);
}

// The pid of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(AtomicFile, OnlyTheProgramsOwnLeftoversOfEndedProcessesAreRemoved) {
  testsupport::TempDir dir;
  const std::string path = dir / "prefs.json";
  WriteAll(path, "{}");
  const std::string ended = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getpid());
  const std::string leftover = "prefs.json.quorvane-tmp-" + ended + "-0";
  const std::string locked = "prefs.json.quorvane-tmp-" + ended + "-1";
  // The user's own names, however close to a temporary one, and files of a process still running.
  const std::vector<std::string> kept{"prefs.json",
                                      "prefs.json.tmp-old123",
                                      "prefs.json.tmp-backup",
                                      "sequences.json.tmp-backup",
                                      "prefs.json.quorvane-tmp-" + alive + "-0",
                                      "prefs.json.quorvane-tmp-" + ended + "-0-copy",
                                      "prefs.json.quorvane-tmp-" + ended,
                                      "prefs.json.quorvane-tmp-x" + ended + "-0",
                                      "other.json.quorvane-tmp-" + ended + "-0",
                                      locked};
  for (const std::string& name : kept) WriteAll(dir / name, "partial");
  WriteAll(dir / leftover, "partial");
  std::filesystem::create_directory(dir / ("prefs.json.quorvane-tmp-" + ended + "-2"));
  // A replace in another process (a pid of another namespace, say) holds its temporary file locked.
  const int in_use = ::open((dir / locked).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(in_use, 0);
  ASSERT_EQ(::flock(in_use, LOCK_EX), 0);

  EXPECT_EQ(atomic_file::removeLeftovers(path), 1);
  ::close(in_use);
  EXPECT_FALSE(std::filesystem::exists(dir / leftover));
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
  EXPECT_EQ(atomic_file::removeLeftovers(dir / "missing/prefs.json"), 0);
}

// The temporaries of a library reached through a link lie beside the file it points to.
TEST(AtomicFile, LeftoversBesideALinkedFileAreFound) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "synced");
  std::filesystem::create_directories(dir / "prefs");
  WriteAll(dir / "synced/sequences.json", "[]");
  std::filesystem::create_symlink(dir / "synced/sequences.json", dir / "prefs/sequences.json");
  const std::string leftover = dir / ("synced/sequences.json.quorvane-tmp-" + std::to_string(EndedProcess()) + "-7");
  WriteAll(leftover, "partial");
  EXPECT_EQ(atomic_file::removeLeftovers(dir / "prefs/sequences.json"), 1);
  EXPECT_FALSE(std::filesystem::exists(leftover));
}

// A link whose file does not exist yet is written through, and stays a link;
// a loop of links is refused and left as it is.
TEST(AtomicFile, DanglingLinksAreWrittenThroughAndLoopsRefused) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "synced");
  const std::string link = dir / "sequences.json";
  std::filesystem::create_symlink("synced/sequences.json", link);
  std::string error;
  ASSERT_TRUE(atomic_file::replace(link, "[]", error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadAll(dir / "synced/sequences.json"), "[]");

  const std::string first = dir / "prefs.json";
  std::filesystem::create_symlink(dir / "loop.json", first);
  std::filesystem::create_symlink(first, dir / "loop.json");
  EXPECT_FALSE(atomic_file::replace(first, "{}", error));
  EXPECT_EQ(error, "it is a symbolic link that loops");
  EXPECT_TRUE(std::filesystem::is_symlink(first));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "loop.json"));

  const std::string nowhere = dir / "lost.json";
  std::filesystem::create_symlink(dir / "gone/lost.json", nowhere);
  EXPECT_FALSE(atomic_file::replace(nowhere, "{}", error));
  EXPECT_NE(error.find("unable to create a temporary file in '" + (dir / "gone") + "'"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(nowhere));
  EXPECT_EQ(TemporariesIn(dir.path()) + TemporariesIn(dir / "synced"), 0);
}
