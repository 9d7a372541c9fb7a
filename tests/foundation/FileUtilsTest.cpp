#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "support/FileText.h"
#include "support/TempDir.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"

namespace {

using testsupport::WriteAll;

// Runs the call with stdout captured and returns what the log printed.
template <typename F>
std::string logged(F&& call) {
  testing::internal::CaptureStdout();
  call();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDebugLevel(WARN); }
  testsupport::TempDir dir;
};

TEST_F(FileUtilsTest, ReadFileStringWholeEmptyAndMissing) {
  WriteAll(dir / "a.txt", "line1\r\n\tline2\n");
  WriteAll(dir / "empty", "");
  std::string text = "old";
  EXPECT_TRUE(readFileString(dir / "a.txt", text));
  EXPECT_EQ(text, "line1\r\n\tline2\n");
  EXPECT_TRUE(readFileString(dir / "empty", text));
  EXPECT_EQ(text, "");
  text = "keep";
  const std::string log = logged([&] { EXPECT_FALSE(readFileString(dir / "missing", text)); });
  EXPECT_EQ(text, "keep");
  EXPECT_NE(log.find("WARN:"), std::string::npos);
  EXPECT_NE(log.find("unable to open '" + dir / "missing" + "'"), std::string::npos);
}

TEST_F(FileUtilsTest, ReadFileBytesKeepsWhitespaceAndReplaces) {
  WriteAll(dir / "b", std::string(" \t\r\n\0x", 6));
  std::vector<char> bytes{'z', 'z', 'z', 'z', 'z', 'z', 'z', 'z'};
  ASSERT_TRUE(readFileBytes(dir / "b", bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(" \t\r\n\0x", 6));
  std::vector<unsigned char> ubytes;
  ASSERT_TRUE(readFileBytes(dir / "b", ubytes));
  ASSERT_TRUE(readFileBytes(dir / "b", ubytes));
  EXPECT_EQ(ubytes.size(), 6u);
  EXPECT_EQ(ubytes[5], 'x');
}

// A directory cannot be read as a file; /proc/self/mem opens but fails its first
// read: both are failures with a warning, never an empty or partial success.
TEST_F(FileUtilsTest, UnreadableFilesFailWithWarning) {
  std::vector<std::string> paths{dir.path()};
  if (is_regular_file("/proc/self/mem")) paths.push_back("/proc/self/mem");
  for (const auto& path : paths) {
    std::string text = "keep";
    std::vector<char> bytes{'k'};
    const std::string log = logged([&] {
      EXPECT_FALSE(readFileString(path, text)) << path;
      EXPECT_FALSE(readFileBytes(path, bytes)) << path;
    });
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(bytes.size(), 1u);
    EXPECT_NE(log.find("WARN:"), std::string::npos) << path;
  }
}

// A FIFO would block the open and cannot be sized: both readers refuse it at once.
TEST_F(FileUtilsTest, SpecialFilesAreRefusedWithoutBlocking) {
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<char> bytes{'k'};
  std::string text = "keep";
  const std::string log = logged([&] {
    EXPECT_FALSE(readFileBytes(fifo, bytes));
    EXPECT_FALSE(readFileString(fifo, text));
  });
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(bytes.size(), 1u);
  EXPECT_NE(log.find("WARN:"), std::string::npos);
  EXPECT_NE(log.find("unable to read '" + fifo + "'"), std::string::npos);
}

TEST_F(FileUtilsTest, FileTypeTests) {
  WriteAll(dir / "f", "x");
  ASSERT_EQ(::symlink(dir.path().c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);
  EXPECT_TRUE(is_regular_file(dir / "f"));
  EXPECT_FALSE(is_regular_file(dir.path()));
  EXPECT_TRUE(is_directory(dir.path()));
  EXPECT_TRUE(is_directory(dir / "link"));
  EXPECT_FALSE(is_directory(dir / "dangling"));
  EXPECT_FALSE(is_regular_file(dir / "dangling"));
  EXPECT_FALSE(is_directory(""));
  EXPECT_FALSE(is_directory(dir / "missing"));
}

TEST_F(FileUtilsTest, GlobSortedWithoutDotFiles) {
  WriteAll(dir / "b.json", "");
  WriteAll(dir / "a.json", "");
  WriteAll(dir / ".hidden", "");
  EXPECT_EQ(cxx_glob(dir / "*"), (std::vector<std::string>{dir / "a.json", dir / "b.json"}));
  EXPECT_TRUE(cxx_glob(dir / "*.none").empty());
  EXPECT_EQ(cxx_glob(dir / ".h*"), (std::vector<std::string>{dir / ".hidden"}));
}

TEST_F(FileUtilsTest, ExecCollectsOutput) {
  EXPECT_EQ(cxx_exec_argv({"printf", "one\\ntwo\\n"}), "one\ntwo\n");
  const std::string long_line(300, 'q');
  EXPECT_EQ(cxx_exec_argv({"printf", long_line + "\\n"}), long_line + "\n");
  EXPECT_EQ(cxx_exec_argv({"true"}), "");
}

TEST_F(FileUtilsTest, ExecArgvPassesArgumentsVerbatim) {
  // Shell syntax in an argument stays text: nothing is run or expanded.
  const std::string hostile = "x'; touch " + dir / "pwned" + "; echo '$HOME";
  EXPECT_EQ(cxx_exec_argv({"printf", "%s|", hostile, "b c"}), hostile + "|b c|");
  EXPECT_FALSE(is_regular_file(dir / "pwned"));
  EXPECT_THROW(cxx_exec_argv({"/nonexistent/program"}), std::runtime_error);
  EXPECT_THROW(cxx_exec_argv({}), std::runtime_error);
}

TEST(PathTest, BasenameAndDirname) {
  const std::pair<const char*, const char*> basenames[] = {{"/usr/lib/", "lib"}, {"/usr/lib", "lib"}, {"file", "file"},
                                                           {"dir/", "dir"},      {"/", ""},           {"", ""},
                                                           {"/a/b//", ""}};
  for (const auto& [in, out] : basenames) EXPECT_EQ(cxx_basename(in), out) << in;
  EXPECT_EQ(cxx_basename(std::string("/x/y")), "y");
  const std::pair<const char*, const char*> dirnames[] = {{"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"},
                                                          {"/", "/"},     {"a/b", "a"},    {"/a/b//", "/a/b"},
                                                          {"", ""},       {"ab", ""},      {"ab/", ""}};
  for (const auto& [in, out] : dirnames) EXPECT_EQ(cxx_dirname(in), out) << in;
}

TEST_F(FileUtilsTest, MkpathCreatesParentsAndRejectsFiles) {
  EXPECT_TRUE(mkpath(dir / "x/y/z"));
  EXPECT_TRUE(is_directory(dir / "x/y/z"));
  EXPECT_TRUE(mkpath(dir / "x/y"));
  EXPECT_TRUE(mkpath(dir / "p/q/"));  // trailing "/" as the per-user path has
  EXPECT_TRUE(is_directory(dir / "p/q"));
  WriteAll(dir / "plain", "x");
  EXPECT_FALSE(mkpath(dir / "plain"));
  EXPECT_FALSE(mkpath(dir / "plain/sub"));
  EXPECT_FALSE(mkpath(""));
  if (::geteuid() != 0) {
    ASSERT_TRUE(mkpath(dir / "ro"));
    ::chmod((dir / "ro").c_str(), 0555);
    EXPECT_FALSE(mkpath(dir / "ro/sub/deeper"));
    ::chmod((dir / "ro").c_str(), 0775);
  }
}

}  // namespace
