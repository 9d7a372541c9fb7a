#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/PlatformServices.h"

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
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("help pages " + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "faq.html") << "<html></html>";
  std::ofstream(dir / "notes.txt") << "text";
  const std::string base = "file://" + dir.string();
  std::string encoded_base = "file://";
  for (const char c : dir.string()) encoded_base += c == ' ' ? std::string("%20") : std::string(1, c);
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
  std::filesystem::remove_all(dir);
}

// The panels through the scripted dialogs.
class FilePanels : public ::testing::Test {
 protected:
  void SetUp() override {
    script_ =
        std::filesystem::temp_directory_path() /
        ("panels_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    unsetenv("QV_DIALOGS_SCRIPT");
    std::filesystem::remove(script_);
  }
  void Answers(const std::string& lines) {
    std::ofstream(script_) << lines;
    setenv("QV_DIALOGS_SCRIPT", script_.c_str(), 1);
  }
  std::filesystem::path script_;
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

// A stand-in opener first in PATH records its arguments and answers with the
// status given in the environment.
class FakeOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("opener_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    const auto opener = dir_ / "xdg-open";
    std::ofstream(opener)
        << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/asked\"\nexit \"$FAKE_OPENER_STATUS\"\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("FAKE_OPENER_STATUS");
    std::filesystem::remove_all(dir_);
  }
  std::string Asked() const {
    std::ifstream in(dir_ / "asked");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir_;
  std::string old_path_;
};

TEST_F(FakeOpener, SuccessOnlyWhenTheOpenerAccepts) {
  const std::string url = "https://example.org/$(touch${IFS}made)`id`;x";
  setenv("FAKE_OPENER_STATUS", "0", 1);
  EXPECT_EQ(OpenUrl(url.c_str()), 1);
  EXPECT_EQ(Asked(), url) << "one argument, untouched by any shell";
  EXPECT_FALSE(std::filesystem::exists("made"));
  setenv("FAKE_OPENER_STATUS", "3", 1);
  EXPECT_EQ(OpenUrl("https://example.org/help.html"), 0);
}

}  // namespace
