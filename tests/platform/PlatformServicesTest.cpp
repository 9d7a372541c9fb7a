#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/PlatformServices.h"
#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/TempDir.h"

namespace {

TEST(PlatformDPI, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(RoundPlatformDPI(109.5f), 110);
  EXPECT_EQ(RoundPlatformDPI(109.49f), 109);
  EXPECT_EQ(RoundPlatformDPI(96.f), 96);
}

TEST(OpenUrl, OnlyPlainWebAddressesReachTheOpener) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"https://example.org/help/index.html", true},
      {"HTTP://example.org", true},
      {"http://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"-https://example.org", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << (c.url ? c.url : "(null)");
  EXPECT_EQ(OpenUrl("ftp://example.org"), 0);
}

// Local addresses reach the opener only for existing HTML pages, with their
// escapes decoded before the file is looked at.
TEST(OpenUrl, LocalAddressesOnlyForExistingHtmlPages) {
  const testsupport::TempDir temp;
  const std::string dir = temp / "help pages";
  testsupport::WriteAll(dir + "/faq.html", "<html></html>");
  testsupport::WriteAll(dir + "/notes.txt", "text");
  const std::string base = "file://" + dir;
  std::string encoded_base = "file://";
  for (const char c : dir) encoded_base += c == ' ' ? std::string("%20") : std::string(1, c);
  struct Case {
    std::string url;
    bool openable;
  };
  const Case cases[] = {
      {encoded_base + "/faq.html", true}, {encoded_base + "/missing.html", false}, {encoded_base + "/notes.txt", false},
      {base + "/faq.html", false},  // a raw blank
      {encoded_base + "/faq%2", false},   {encoded_base + "/faq%00.html", false},  {"file://relative/faq.html", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableUrl(c.url.c_str()), c.openable) << c.url;
}

// The panels through the scripted dialogs.
class FilePanels : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("QV_DIALOGS_SCRIPT"); }
  void Answers(const std::string& lines) {
    testsupport::WriteAll(script_, lines);
    setenv("QV_DIALOGS_SCRIPT", script_.c_str(), 1);
  }
  testsupport::TempDir dir_;
  std::string script_ = dir_ / "answers";
};

TEST_F(FilePanels, AChosenPathOrNone) {
  Answers("/tmp/Default.qvw\ncancel\n/tmp/in.json\n");
  ::testing::internal::CaptureStderr();
  const char* saved = tinyfd_saveFileDialog("Export Workspace", "Default.qvw", 0, nullptr, nullptr);
  EXPECT_EQ(tinyfd_openFileDialog("Select file to import...", nullptr, 0, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "doSaveAs OK\ndoSaveAs filename = /tmp/Default.qvw\ndoOpen\ndoOpen got Cancel\n");
  ASSERT_NE(saved, nullptr);
  EXPECT_STREQ(saved, "/tmp/Default.qvw");
  EXPECT_EQ(saved, tinyfd_response);
  EXPECT_STREQ(tinyfd_openFileDialog("Select file to import...", nullptr, 0, nullptr, nullptr, 0), "/tmp/in.json");
}

TEST_F(FilePanels, APathTooLongForTheBufferIsRefusedNotCut) {
  const std::string longest_fitting = "/" + std::string(sizeof tinyfd_response - 2, 'a');
  const std::string too_long = longest_fitting + "b";
  Answers(too_long + "\n" + longest_fitting + "\n");
  EXPECT_EQ(tinyfd_openFileDialog("Open", nullptr, 0, nullptr, nullptr, 0), nullptr);
  const char* fitting = tinyfd_openFileDialog("Open", nullptr, 0, nullptr, nullptr, 0);
  ASSERT_NE(fitting, nullptr);
  EXPECT_EQ(std::string(fitting), longest_fitting);
}

// A stand-in opener first in PATH records its arguments and where its standard
// output goes, then runs the script body given in the environment.
class FakeOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string opener = dir_ / "xdg-open";
    testsupport::WriteAll(
        opener,
        "#!/bin/sh\nd=\"$(dirname \"$0\")\"\no=$(readlink /proc/$$/fd/1)\necho \"$o\" > \"$d/stdout\"\n"
        "printf '%s' \"$1\" > \"$d/asked.part\" && mv \"$d/asked.part\" \"$d/asked\"\n"
        "eval \"$FAKE_OPENER_BODY\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir_.path() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("FAKE_OPENER_BODY");
  }
  // The opener runs on after OpenUrl returned: wait for what it writes. "asked"
  // appears by a rename, whole, after "stdout" was written.
  std::string WrittenByOpener(const char* name) const {
    const std::string path = dir_ / name;
    testsupport::WaitUntil([&path] { return std::filesystem::exists(path); },
                           testsupport::HangGuard(std::chrono::milliseconds(500)));
    return testsupport::ReadAll(path);
  }
  // The opener of each test writes into the test's own folder; the folder's removal
  // outlasts a file the opener makes meanwhile.
  testsupport::TempDir dir_;
  std::string old_path_;
};

TEST_F(FakeOpener, TheAddressIsOneArgumentUntouchedByAnyShell) {
  const std::string url = "https://example.org/$(touch${IFS}made)`id`;x";
  EXPECT_EQ(OpenUrl(url.c_str()), 1);
  EXPECT_EQ(WrittenByOpener("asked"), url);
  EXPECT_FALSE(std::filesystem::exists("made"));
  EXPECT_EQ(WrittenByOpener("stdout"), "/dev/null\n") << "no pipe or terminal of ours reaches the opener";
}

// An opener that waits for the browser it starts (here: sleeps) does not hold
// up the caller, even when the browser keeps running in the background.
TEST_F(FakeOpener, ReturnsOnceTheOpenerRunsNotWhenItEnds) {
  // As long as the hang guard: a caller that waits for them takes at least that long.
  const auto guard = testsupport::HangGuard(std::chrono::seconds(1));
  const std::string sleep = "sleep " + std::to_string(guard.count() / 1000);
  setenv("FAKE_OPENER_BODY", (sleep + " & " + sleep + "; touch \"$d/finished\"").c_str(), 1);
  EXPECT_EQ(OpenUrl("https://example.org/help.html"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "finished"));
  // What it writes at its start, before the test's folder goes.
  EXPECT_EQ(WrittenByOpener("asked"), "https://example.org/help.html");
}

TEST(OpenUrlWithoutOpener, SaysSo) {
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const testsupport::TempDir empty;
  setenv("PATH", empty.path().c_str(), 1);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(OpenUrl("https://example.org/help.html"), 0);
  const std::string log = ::testing::internal::GetCapturedStdout();
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_NE(log.find("no program to open web pages was found (xdg-open is not installed)"), std::string::npos) << log;
}

}  // namespace
