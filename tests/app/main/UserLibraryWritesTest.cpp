// The user's library file is written as soon as a save has stored a sequence, a
// workspace left was stored or one deleted, and whenever the editor or the
// sequence explorer goes away, so that a crash before the end of the program
// loses nothing stored there. Each write is done when the action that asked for
// it returns. A write that fails is shown at once, once, and loses nothing in
// memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "app/main/MainFrame.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/windows/SequenceEditTable.h"
#include "app/windows/SequenceExplWindow.h"
#include "library/ObjectLibrary.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "support/FileText.h"
#include "support/ShownMessages.h"
#include "tb/tb_system.h"

namespace {

class UserLibraryWritesTest : public apptest::AppTest {
 protected:
  // The views need GL, and this test needs none.
  apptest::ScopedNoOperatorViews no_views_;

  UserLibraryWritesTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    apptest::EnsureStandardLibrary();
    apptest::AddOwnerOnce(UserFile(), "User", true);
    Attach(1280, 800);
    g_sim.setSequence(g_library.GetSequence("Standard/1Spin-PulseAcquire"), false);
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    Step();
    testsupport::TakeShownMessages();
  }
  ~UserLibraryWritesTest() override { delete frame; }

  std::string UserFile() const { return dir / "user/sequences.json"; }
  // The records of the user's library file as it is now.
  nlohmann::json Stored() const {
    const nlohmann::json library = nlohmann::json::parse(testsupport::ReadAll(UserFile()), nullptr, false);
    return library.is_array() ? library : nlohmann::json::array();
  }
  const nlohmann::json* StoredRecord(const std::string& name) {
    stored_ = Stored();
    for (const nlohmann::json& record : stored_)
      if (record.value("name", "") == name) return &record;
    return nullptr;
  }
  // A table of one delay, stored in memory only, as a save does.
  void StoreInMemory(const std::string& name) {
    auto table = std::make_shared<SequenceTable>(
        json{{"name", name}, {"table", json::array({{{"delay", {{"duration", 5}, {"unit", 1}}}}})}});
    ASSERT_TRUE(g_library.SaveSequence(name, table, false));
  }

  tb::TBWidget* Window(const char* id) { return app.GetRoot()->GetWidgetByID(tb::TBID(id)); }
  SequenceEditTable* OpenEditor() {
    frame->OpenWindow(tb::TBIDC("SequenceEditTable"), false);
    return frame->GetWidgetByIDAndType<SequenceEditTable>(tb::TBIDC("SequenceEditTable"));
  }
  void Click(tb::TBWidget* window, const char* button) {
    ASSERT_NE(window, nullptr) << button;
    tb::TBWidget* widget = window->GetWidgetByID(tb::TBID(button));
    ASSERT_NE(widget, nullptr) << button;
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    widget->InvokeEvent(click);
    Step();
  }

  MainFrame* frame = nullptr;

 private:
  nlohmann::json stored_;
  apptest::SimulationKeeper keeper_;
};

// The ways a tool window closes.
enum class Closing { CloseButton, Escape, CloseShortcut };

void Close(tb::TBWindow& window, Closing way) {
  switch (way) {
    case Closing::CloseButton: {
      tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
      window.GetCloseButton()->InvokeEvent(click);
      break;
    }
    case Closing::Escape: {
      tb::TBWidgetEvent escape(tb::EVENT_TYPE_KEY_DOWN);
      escape.special_key = tb::TB_KEY_ESC;
      window.InvokeEvent(escape);
      break;
    }
    case Closing::CloseShortcut: {
      tb::TBWidgetEvent close(tb::EVENT_TYPE_SHORTCUT);
      close.ref_id = tb::TBID("close");
      window.InvokeEvent(close);
      break;
    }
  }
}

const std::pair<const char*, Closing> kClosings[] = {
    {"close button", Closing::CloseButton}, {"Escape", Closing::Escape}, {"close shortcut", Closing::CloseShortcut}};

TEST_F(UserLibraryWritesTest, SaveAsInTheEditorWritesTheTableAtOnceAndAgainWhenItReplacesOne) {
  SequenceEditTable* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  Click(editor, "SETNew");
  Click(editor, "SETAddPulse");
  Click(editor, "SETSaveAs");
  ASSERT_NE(Window("get-saveas-name"), nullptr);
  Click(Window("get-saveas-name"), "GetNameWindow.ok");
  ASSERT_NE(OpenEditor(), nullptr) << "the editor stays open";
  const nlohmann::json* saved = StoredRecord("New Table");
  ASSERT_NE(saved, nullptr) << Stored().dump();
  EXPECT_EQ(saved->at("table").size(), 1u);

  // The same name again: written once the replacement is confirmed, not before.
  Click(editor, "SETAddDelay");
  Click(editor, "SETSaveAs");
  Click(Window("get-saveas-name"), "GetNameWindow.ok");
  ASSERT_NE(Window("confirm-overwrite-seq"), nullptr);
  EXPECT_EQ(StoredRecord("New Table")->at("table").size(), 1u);
  Click(Window("confirm-overwrite-seq"), "TBMessageWindow.ok");
  ASSERT_NE(StoredRecord("New Table"), nullptr);
  EXPECT_EQ(StoredRecord("New Table")->at("table").size(), 2u);
}

TEST_F(UserLibraryWritesTest, TheEditorWritesTheLibraryHoweverItCloses) {
  for (const auto& [name, way] : kClosings) {
    SCOPED_TRACE(name);
    SequenceEditTable* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    const std::string stored = std::string("Closed by ") + name;
    StoreInMemory("User/" + stored);
    EXPECT_EQ(StoredRecord(stored), nullptr) << "storing alone writes nothing";
    Close(*editor, way);
    Step();
    EXPECT_EQ(frame->GetWidgetByID(tb::TBIDC("SequenceEditTable")), nullptr);
    EXPECT_NE(StoredRecord(stored), nullptr) << Stored().dump();
  }
}

TEST_F(UserLibraryWritesTest, TheSequenceExplorerWritesTheLibraryWhenItCloses) {
  for (const auto& [name, way] : kClosings) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(frame->OpenWindow(tb::TBIDC("SequenceExplWindow"), false));
    auto* explorer = frame->GetWidgetByIDAndType<SequenceExplWindow>(tb::TBIDC("SequenceExplWindow"));
    ASSERT_NE(explorer, nullptr);
    const std::string stored = std::string("Explored then closed by ") + name;
    StoreInMemory("User/" + stored);
    Close(*explorer, way);
    Step();
    EXPECT_EQ(frame->GetWidgetByID(tb::TBIDC("SequenceExplWindow")), nullptr);
    EXPECT_NE(StoredRecord(stored), nullptr) << Stored().dump();
  }
}

TEST_F(UserLibraryWritesTest, SaveInTheEditorWritesTheTable) {
  SequenceEditTable* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  Click(editor, "SETNew");
  Click(editor, "SETAddPulse");
  Click(editor, "SETSaveAs");
  Click(Window("get-saveas-name"), "GetNameWindow.ok");
  Click(editor, "SETAddDelay");
  ASSERT_EQ(StoredRecord("New Table")->at("table").size(), 1u);

  // The shortcut from a cell of the editor, as the keyboard sends it.
  tb::TBWidgetEvent save(tb::EVENT_TYPE_SHORTCUT);
  save.ref_id = tb::TBID("save");
  save.modifierkeys = tb::TB_CTRL;
  tb::TBWidget* inside = editor->GetFirstChild();
  ASSERT_NE(inside, nullptr);
  inside->InvokeEvent(save);
  Step();
  if (tb::TBWidget* prompt = Window("get-saveas-name")) Click(prompt, "GetNameWindow.ok");
  if (tb::TBWidget* question = Window("confirm-overwrite-seq")) Click(question, "TBMessageWindow.ok");
  ASSERT_NE(StoredRecord("New Table"), nullptr) << Stored().dump();
  EXPECT_EQ(StoredRecord("New Table")->at("table").size(), 2u);
}

// The main window rebuilt (a change of display density, a scripted start) takes
// its tool windows with it: what they stored is written as when they close.
TEST_F(UserLibraryWritesTest, ARebuiltMainWindowWritesWhatItsToolWindowsStored) {
  for (const char* window : {"SequenceEditTable", "SequenceExplWindow"}) {
    SCOPED_TRACE(window);
    ASSERT_TRUE(frame->OpenWindow(tb::TBID(window), false));
    const std::string stored = std::string("Stored before a rebuild under ") + window;
    StoreInMemory("User/" + stored);
    frame->Die();
    EXPECT_NE(StoredRecord(stored), nullptr) << Stored().dump();
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    Step();
  }
  // Without them a rebuild writes nothing.
  StoreInMemory("User/Stored without a tool window");
  frame->Die();
  EXPECT_EQ(StoredRecord("Stored without a tool window"), nullptr);
  frame = new MainFrame;
  app.GetRoot()->AddChild(frame);
}

// A folder stands where the library file goes: the write fails, the failure is
// shown at once, once, and the next write succeeds.
TEST_F(UserLibraryWritesTest, AFailedWriteIsShownOnceAndLosesNothing) {
  std::filesystem::create_directories(UserFile() + "/in the way");
  StoreInMemory("User/Kept");
  SequenceEditTable* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  Close(*editor, Closing::Escape);
  const std::vector<std::string> shown = testsupport::TakeShownMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Unable to save library 'User' to '" + UserFile() + "': it is not a regular file\n");
  EXPECT_EQ(g_library.GetObjectType("User/Kept"), ObjectLibraryThing::OBJ_TABLE);

  std::filesystem::remove_all(UserFile());
  ASSERT_NE(OpenEditor(), nullptr);
  Close(*frame->GetWidgetByIDAndType<SequenceEditTable>(tb::TBIDC("SequenceEditTable")), Closing::Escape);
  EXPECT_NE(StoredRecord("Kept"), nullptr) << Stored().dump();
  EXPECT_TRUE(testsupport::TakeShownMessages().empty());
}

// The main window's saves, with no tool window open, are written as they are made:
// a write that fails is shown at once, once, and the next save writes.
TEST_F(UserLibraryWritesTest, TheMainWindowsSavesAreWrittenAtOnce) {
  std::filesystem::create_directories(UserFile() + "/in the way");
  frame->AskSaveAs(tb::TBID("nothing"));
  tb::TBWidget* prompt = Window("get-saveas-name");
  ASSERT_NE(prompt, nullptr);
  prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->SetText("Mine");
  // Without a frame processed after it, the message waits in the queue to be shown.
  tb::TBWidgetEvent ok(tb::EVENT_TYPE_CLICK);
  prompt->GetWidgetByID(tb::TBID("GetNameWindow.ok"))->InvokeEvent(ok);
  const std::vector<std::string> shown = testsupport::TakeShownMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Unable to save library 'User' to '" + UserFile() + "': it is not a regular file\n");
  EXPECT_EQ(g_library.GetObjectType("User/Mine"), ObjectLibraryThing::OBJ_TABLE);

  std::filesystem::remove_all(UserFile());
  g_sim.getSequence()->set_modified(true);
  tb::TBWidgetEvent save(tb::EVENT_TYPE_SHORTCUT);
  save.ref_id = tb::TBID("save");
  frame->InvokeEvent(save);
  EXPECT_NE(StoredRecord("Mine"), nullptr) << Stored().dump();
  EXPECT_TRUE(testsupport::TakeShownMessages().empty());
}

// Leaving a workspace stores it, and Delete Workspace removes one: each is written
// at once, as a save is; a failure is shown at once, once, and the next write
// tries again.
TEST_F(UserLibraryWritesTest, LeavingAndDeletingAWorkspaceAreWrittenAtOnce) {
  constexpr char kShipped[] = "Standard/Workspace-1Spin-Echo";
  const std::string shown_failure = "Unable to save library 'User' to '" + UserFile() + "': it is not a regular file\n";
  const auto left_with = [](const std::string& state) {
    ASSERT_TRUE(g_sim.saveProjectAs("User/Left"));
    g_sim.setRhoInitialExpr(state);
  };
  std::filesystem::create_directories(UserFile() + "/in the way");
  left_with("I1y");
  frame->TryLoadProject(kShipped, false);
  EXPECT_EQ(g_sim.getProjectName(), kShipped);
  EXPECT_EQ(testsupport::TakeShownMessages(), std::vector<std::string>{shown_failure});
  EXPECT_EQ(g_library.GetObjectJson("User/Left").at("project").at("Initial State"), "I1y");

  std::filesystem::remove_all(UserFile());
  ASSERT_TRUE(g_sim.loadProject("User/Left"));
  g_sim.setRhoInitialExpr("I1z");
  frame->TryLoadProject(kShipped, false);
  const nlohmann::json* left = StoredRecord("Left");
  ASSERT_NE(left, nullptr) << Stored().dump();
  EXPECT_EQ(left->at("project").at("Initial State"), "I1z");
  EXPECT_TRUE(testsupport::TakeShownMessages().empty());

  ASSERT_TRUE(g_sim.loadProject("User/Left"));
  apptest::ChooseInFileMenu(*frame, "Delete Workspace...");
  Step();
  Click(Window("delete-proj-confirm"), "TBMessageWindow.ok");
  EXPECT_EQ(g_library.GetObjectType("User/Left"), ObjectLibraryThing::OBJ_NONE);
  EXPECT_EQ(StoredRecord("Left"), nullptr) << Stored().dump();
  EXPECT_TRUE(testsupport::TakeShownMessages().empty());
}

}  // namespace
