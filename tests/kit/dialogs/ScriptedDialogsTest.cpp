#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialogs/dialogs.h"
#include "support/FileText.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Points the scripted back-end at a fresh answer file for one test.
class ScriptedDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = dir_ / "asked.log";
    setenv("QV_DIALOGS_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QV_DIALOGS_SCRIPT");
    unsetenv("QV_DIALOGS_LOG");
  }
  void Answers(const std::string& lines) {
    const fs::path script = dir_ / "answers.txt";
    std::ofstream(script) << lines;
    setenv("QV_DIALOGS_SCRIPT", script.c_str(), 1);
  }
  std::string Asked() const { return testsupport::ReadAll(log_); }

  testsupport::TempDir temp_;
  fs::path dir_ = temp_.path();
  fs::path log_;
};

TEST_F(ScriptedDialogs, AnswersInOrderThenCancels) {
  Answers("/tmp/a b.qvw\ncancel\n/tmp/in.json\n");
  EXPECT_EQ(dialogs::ActiveBackend(), dialogs::Backend::Script);
  EXPECT_EQ(dialogs::SaveFile("Export Workspace", "Default.qvw"), "/tmp/a b.qvw");
  EXPECT_EQ(dialogs::OpenFile("Select file to import...", ""), std::nullopt);
  EXPECT_EQ(dialogs::OpenFile("Select file to import...", ""), "/tmp/in.json");
  EXPECT_EQ(dialogs::OpenFile("Select file to import...", ""), std::nullopt) << "no lines left";
  EXPECT_EQ(Asked(),
            "save\tExport Workspace\nopen\tSelect file to import...\nopen\tSelect file to import...\n"
            "open\tSelect file to import...\n");
}

TEST_F(ScriptedDialogs, MessageInputAndColour) {
  Answers("yes\nno\nNew name\n#10ff80\nnot a colour\n");
  EXPECT_TRUE(dialogs::Message("Q", "Really?", dialogs::Icon::Question, dialogs::Buttons::YesNo));
  EXPECT_FALSE(dialogs::Message("Q", "Really?", dialogs::Icon::Question, dialogs::Buttons::YesNo));
  EXPECT_EQ(dialogs::Input("Name", "Workspace name", "x"), "New name");
  EXPECT_EQ(dialogs::Color("Colour", {}), (dialogs::Rgb{0x10, 0xff, 0x80}));
  EXPECT_EQ(dialogs::Color("Colour", {}), std::nullopt);
}

TEST_F(ScriptedDialogs, AFileNameWithANulByteIsRefusedWithAMessage) {
  Answers(std::string("/tmp/victim\0name.qvw\nok\n/tmp/in\0x\nok\n", 37));
  EXPECT_EQ(dialogs::SaveFile("Export Workspace", "Default.qvw"), std::nullopt);
  EXPECT_EQ(dialogs::OpenFile("Select file to import...", ""), std::nullopt);
  EXPECT_EQ(Asked(),
            "save\tExport Workspace\nmessage\tExport Workspace\n"
            "open\tSelect file to import...\nmessage\tSelect file to import...\n");
}

// The desktop helper answers with the name and one line break; a line break
// inside the name once made the panel name another file.
TEST_F(ScriptedDialogs, AHelperAnswerWithALineBreakIsRefusedNotCut) {
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  const fs::path asked = dir_ / "helper.log";
  {
    std::ofstream helper(bin / "zenity");
    helper << "#!/bin/sh\n"
           << "echo \"$1\" >> '" << asked.string() << "'\n"
           << "case \"$2\" in --save) printf 'victim\\nname.qvw\\n';; *) printf '/tmp/plain.json\\n';; esac\n";
  }
  fs::permissions(bin / "zenity", fs::perms::owner_all);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  const char* old_display = std::getenv("DISPLAY");
  const std::string saved_display = old_display ? old_display : "";
  setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
  setenv("DISPLAY", ":99", 1);
  ASSERT_EQ(dialogs::ActiveBackend(), dialogs::Backend::Helper);
  const auto saved = dialogs::SaveFile("Export Workspace", "Default.qvw");
  const auto opened = dialogs::OpenFile("Select file to import...", "");
  setenv("PATH", old_path.c_str(), 1);
  if (old_display)
    setenv("DISPLAY", saved_display.c_str(), 1);
  else
    unsetenv("DISPLAY");
  EXPECT_EQ(saved, std::nullopt);
  EXPECT_EQ(opened, "/tmp/plain.json");
  EXPECT_EQ(testsupport::ReadAll(asked), "--file-selection\n--error\n--file-selection\n")
      << "the refusal is shown to the user";
}

TEST(ParseColor, AcceptsTheHelperFormsOnly) {
  struct Case {
    const char* text;
    std::optional<dialogs::Rgb> expected;
  };
  const Case cases[] = {
      {"#000000", dialogs::Rgb{0, 0, 0}},
      {"#FfA001", dialogs::Rgb{255, 160, 1}},
      {"rgb(1,2,3)", dialogs::Rgb{1, 2, 3}},
      {"rgba(255,0,7,0.5)", dialogs::Rgb{255, 0, 7}},
      {"#12345", std::nullopt},
      {"#1234567", std::nullopt},
      {"rgb(256,0,0)", std::nullopt},
      {"rgb(1,2,3) trailing", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dialogs::ParseColor(c.text), c.expected) << c.text;
  EXPECT_EQ(dialogs::FormatColor({255, 160, 1}), "#ffa001");
}

}  // namespace
