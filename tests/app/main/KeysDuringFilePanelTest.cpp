// Keys and text typed into the main window while a desktop file panel stands
// were meant for the panel: they never reach what the program shows after it
// (the import's name prompt, the export's message).
// A stand-in panel helper stands until the test's "user" has typed into the
// program's event queue from another thread, as the desktop delivers keys while
// the program waits for the panel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main/MainFrameWithDevices.h"
#include "support/HangGuard.h"

namespace {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class KeysDuringFilePanelTest : public apptest::MainFrameWithDevices {
 protected:
  KeysDuringFilePanelTest() {
    std::filesystem::create_directory(bin_);
    // The stand-in says it stands, waits for the go (a hang guard bounds the wait),
    // then answers with the file to import, as zenity prints the chosen path.
    const std::string standing = dir / "standing", go = dir / "go";
    testsupport::WriteAll(bin_ + "/zenity", "#!/bin/sh\n: > '" + standing + "'\ni=0\nwhile [ ! -e '" + go +
                                                "' ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done\n"
                                                "printf '%s\\n' '" +
                                                imported_ + "'\n");
    std::filesystem::permissions(bin_ + "/zenity", std::filesystem::perms::owner_all);
    testsupport::WriteAll(imported_, "1 ze\n  p1\n  d1\nexit\n");
    ::unsetenv("QV_DIALOGS_SCRIPT");
  }

  // Chooses the File menu's entry; while its panel stands, the keys are typed.
  void ChooseWhileTyping(const char* entry, const std::vector<const char*>& keys) {
    const std::string standing = dir / "standing", go = dir / "go";
    std::thread user([&] {
      if (!testsupport::WaitUntil([&] { return std::filesystem::exists(standing); },
                                  testsupport::HangGuard(std::chrono::seconds(5))))
        return;
      QueueKeyPresses(keys);
      testsupport::WriteAll(go, "");
    });
    apptest::ChooseInFileMenu(*frame, entry);
    user.join();
    Step();
  }

  static std::string Field(tb::TBWidget& prompt) {
    return prompt.GetWidgetByID(tb::TBID("GetNameWindow.edit"))->GetText().CStr();
  }

  std::string bin_ = dir / "bin";
  std::string imported_ = dir / "myinept";
  ScopedEnv path_{"PATH", bin_ + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
  ScopedEnv display_{"DISPLAY", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":99"};
};

TEST_F(KeysDuringFilePanelTest, KeysTypedWhileTheImportPanelStandsNeverReachTheNamePrompt) {
  ChooseWhileTyping("Import...", {"Z", "q", "Return"});
  ASSERT_TRUE(std::filesystem::exists(dir / "go")) << "the panel stood while the keys were typed";
  DeliverQueuedEvents();
  Step();
  tb::TBWidget* prompt = app.GetRoot()->GetWidgetByID(tb::TBID("Import Object Name"));
  ASSERT_NE(prompt, nullptr) << "a Return typed at the panel answered the prompt";
  EXPECT_EQ(Field(*prompt), "myinept");
  for (const std::string& name : g_library.GetOwnerSequences("User"))
    EXPECT_EQ(name.find("zq"), std::string::npos) << name;

  // Keys typed once the panel is gone reach the prompt as ever.
  PressKey("x");
  Step();
  EXPECT_EQ(Field(*prompt), "xmyinept");
}

// Nor do they answer what the program shows once the Export panel is gone: a
// Space typed at the panel does not dismiss the message that says where the
// workspace went.
TEST_F(KeysDuringFilePanelTest, KeysTypedWhileTheExportPanelStandsDoNotAnswerTheMessageAfterIt) {
  ASSERT_TRUE(g_sim.saveProjectAs("User/PanelKeys"));
  Step();
  ChooseWhileTyping("Export Workspace...", {"Space"});
  ASSERT_TRUE(std::filesystem::exists(dir / "go")) << "the panel stood while the keys were typed";
  Step();
  tb::TBWidgetSafePointer message(app.GetRoot()->GetWidgetByID(tb::TBID("error-win")));
  ASSERT_NE(message.Get(), nullptr) << "the export says where the workspace went";
  DeliverQueuedEvents();
  Step();
  EXPECT_TRUE(message.Get() && !message.Get()->GetIsDying()) << "a Space typed at the panel dismissed the message";
  PressKey("Space");
  Step();
  EXPECT_TRUE(!message.Get() || message.Get()->GetIsDying()) << "a key typed after the panel acts";
}

}  // namespace
