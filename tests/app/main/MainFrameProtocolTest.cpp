#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/main/MainFrame.h"
#include "app/windows/GetNameWindow.h"
#include "foundation/AppPaths.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "platform/Registration.h"
#include "sim/Simulation.h"
#include "support/FileText.h"
#include "support/FolderWatch.h"
#include "support/ShownMessages.h"
#include "tb/tb_editfield.h"
#include "tb/tb_message_window.h"

namespace {

constexpr char kEcho[] = "Standard/1Spin-SpinEcho";
constexpr char kOneSpin[] = "Standard/1Spin-PulseAcquire";
constexpr char kTwoSpin[] = "Standard/2Spin-INEPT";
constexpr char kChain[] = "Standard/3Chain-INEPT";
constexpr char kTriangle[] = "Standard/3Tri-DQF";

// A table sequence whose record cannot be written: every save of it fails.
class UnsavableSequence : public Sequence {
 public:
  UnsavableSequence() { set_name("User/Unsavable"); }
  ObjectType type() const override { return OBJ_TABLE; }
  void to_json(json&) const override { throw std::runtime_error("disk full"); }
  void from_json(const json&) override {}
  void compile(Simulation&) override {}
  std::set<std::string> dependent_vars() const override { return {}; }
};

// The user's library is shared by the tests of this program: each starts without user sequences.
void EnsureLibrary(const std::string& user_file) {
  std::ofstream(user_file) << "[]";
  RegisterProgramKinds();
  apptest::AddOwnerOnce(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json", "Standard", false);
  apptest::AddOwnerOnce(user_file, "User", true);
  for (const auto& list : {g_library.GetOwnerSequences("User"), g_library.GetOwnerProjects("User")})
    for (const std::string& name : list) g_library.DeleteObject(name);
}

class ProtocolTest : public apptest::AppTest {
 protected:
  ProtocolTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    EnsureLibrary(dir / "user-sequences.json");
    Attach(1280, 800);
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    g_prefs.SetValue("Current Layout", 1, false);
  }
  ~ProtocolTest() override { delete frame; }

  // Makes `name` current and gives it unsaved changes.
  std::shared_ptr<Sequence> CurrentModified(const std::string& name) {
    std::shared_ptr<Sequence> sequence = g_library.GetSequence(name);
    frame->TryLoadSequence(sequence, true);
    sequence->set_modified(true);
    return sequence;
  }
  std::shared_ptr<Sequence> UserCopy(const std::string& source, const std::string& name) {
    std::shared_ptr<Sequence> sequence = g_library.GetSequence(source);
    EXPECT_TRUE(g_library.SaveSequence(name, sequence, false));
    return sequence;
  }
  tb::TBWidget* Window(const char* id) { return app.GetRoot()->GetWidgetByID(tb::TBID(id)); }
  // Presses `button` of the open window `id`, as the user would.
  void Press(const char* id, const char* button) {
    tb::TBWidget* window = Window(id);
    ASSERT_NE(window, nullptr) << id;
    tb::TBWidget* widget = window->GetWidgetByID(tb::TBID(button));
    ASSERT_NE(widget, nullptr) << button;
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    widget->InvokeEvent(click);
    Step();
  }
  void TypeName(const std::string& text) {
    tb::TBWidget* prompt = Window("get-saveas-name");
    ASSERT_NE(prompt, nullptr);
    prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->SetText(text.c_str());
  }
  std::string SaveAsField() {
    tb::TBWidget* prompt = Window("get-saveas-name");
    return prompt ? prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->GetText().CStr() : "<no prompt>";
  }
  bool Current(const std::shared_ptr<Sequence>& sequence) const { return g_sim.getSequence() == sequence; }
  // Closes the messages shown and queued (the views' own, where GL is missing),
  // whose boxes would hold the keyboard's shortcuts back.
  void DismissMessages() {
    Step();
    testsupport::TakeShownMessages();
    while (tb::TBWidget* box = Window("error-win")) {
      box->Die();
      Step();
    }
  }

  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

TEST_F(ProtocolTest, AsksOnlyWhenAnotherSequenceWouldReplaceUnsavedChanges) {
  const std::shared_ptr<Sequence> current = CurrentModified(kEcho);
  EXPECT_TRUE(frame->NeedsSave());

  frame->TryLoadSequence(current, false);  // the same object: no question
  EXPECT_EQ(Window("confirm-save-seq"), nullptr);
  EXPECT_TRUE(Current(current));
  EXPECT_TRUE(current->is_modified());

  const std::shared_ptr<Sequence> other = g_library.GetSequence(kOneSpin);
  frame->TryLoadSequence(other, true);  // forced: no question
  EXPECT_EQ(Window("confirm-save-seq"), nullptr);
  EXPECT_TRUE(Current(other));
  EXPECT_FALSE(frame->NeedsSave());

  frame->TryLoadSequence(kEcho);  // nothing unsaved: no question
  EXPECT_EQ(Window("confirm-save-seq"), nullptr);
  EXPECT_EQ(g_sim.getSequence()->fullname(), kEcho);
}

TEST_F(ProtocolTest, SaveQuestionShowsTheSequenceAndItsText) {
  CurrentModified(kEcho);
  frame->TryLoadSequence(kOneSpin);
  tb::TBWidget* question = Window("confirm-save-seq");
  ASSERT_NE(question, nullptr);
  EXPECT_STREQ(question->GetText().CStr(), kEcho);
  EXPECT_EQ(tb::TBID(static_cast<uint32_t>(question->data.GetInt())), tb::TBID("load-sequence"));
  for (const char* button : {"TBMessageWindow.yes", "TBMessageWindow.no", "TBMessageWindow.cancel"})
    EXPECT_NE(question->GetWidgetByID(tb::TBID(button)), nullptr) << button;
}

// Each answer to the save question, for a sequence that can be saved in place.
TEST_F(ProtocolTest, AnswersToTheSaveQuestion) {
  struct Case {
    const char* button;
    bool loads;
    bool saved;
  };
  const Case cases[] = {
      {"TBMessageWindow.yes", true, true},
      {"TBMessageWindow.no", true, false},
      {"TBMessageWindow.cancel", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const std::shared_ptr<Sequence> mine = UserCopy(kEcho, "User/Mine");
    frame->TryLoadSequence(mine, true);
    mine->set_modified(true);
    frame->TryLoadSequence(kTwoSpin);
    EXPECT_TRUE(Current(mine));
    Press("confirm-save-seq", c.button);
    EXPECT_EQ(Window("confirm-save-seq"), nullptr);
    EXPECT_EQ(Window("get-saveas-name"), nullptr);
    EXPECT_EQ(g_sim.getSequence()->fullname(), c.loads ? kTwoSpin : "User/Mine");
    EXPECT_EQ(mine->is_modified(), !c.saved);
    g_library.DeleteObject("User/Mine");
  }
}

TEST_F(ProtocolTest, CancelKeepsTheRequestSoALaterLoadCommandStillRunsIt) {
  const std::shared_ptr<Sequence> current = CurrentModified(kEcho);
  frame->TryLoadSequence(kTwoSpin);
  Press("confirm-save-seq", "TBMessageWindow.cancel");
  EXPECT_TRUE(Current(current));
  EXPECT_TRUE(current->is_modified());
  frame->DoPostAction(tb::TBID("load-sequence"));
  EXPECT_EQ(g_sim.getSequence()->fullname(), kTwoSpin);
}

TEST_F(ProtocolTest, StaleLoadCommandWithNothingPendingChangesNothing) {
  const std::shared_ptr<Sequence> current = CurrentModified(kEcho);
  EXPECT_TRUE(frame->DoPostAction(tb::TBID("load-sequence")));
  EXPECT_TRUE(Current(current));
  frame->TryLoadSequence(kTwoSpin);
  Press("confirm-save-seq", "TBMessageWindow.no");
  EXPECT_EQ(g_sim.getSequence()->fullname(), kTwoSpin);
  const std::shared_ptr<Sequence> loaded = g_sim.getSequence();
  frame->DoPostAction(tb::TBID("load-sequence"));  // delivered twice
  EXPECT_TRUE(Current(loaded));
}

TEST_F(ProtocolTest, YesForAReadOnlySequenceSavesUnderTheUserOwnerThenLoads) {
  CurrentModified(kEcho);
  frame->TryLoadSequence(kTwoSpin);
  Press("confirm-save-seq", "TBMessageWindow.yes");
  EXPECT_EQ(SaveAsField(), "1Spin-SpinEcho");
  Press("get-saveas-name", "GetNameWindow.ok");
  EXPECT_EQ(Window("get-saveas-name"), nullptr);
  EXPECT_EQ(g_library.GetObjectType("User/1Spin-SpinEcho"), ObjectLibraryThing::OBJ_TABLE);
  EXPECT_EQ(g_library.GetObjectGroups("User/1Spin-SpinEcho"), std::vector<std::string>{"User"});
  EXPECT_EQ(g_library.GetObjectMenuPath("User/1Spin-SpinEcho"),
            (std::vector<std::string>{"User Sequences", "1Spin-SpinEcho"}));
  EXPECT_EQ(g_sim.getSequence()->fullname(), kTwoSpin);
}

// Names typed into the save-as prompt that cannot be saved: an error, and the
// load that waited for the save does not happen.
TEST_F(ProtocolTest, RefusedSaveAsNamesKeepTheModifiedSequence) {
  struct Case {
    const char* typed;
    const char* logged;
  };
  const Case cases[] = {
      {"Standard/Mine", "ERROR:Cant save to 'Standard/Mine'"},
      {"Nowhere/Mine", "ERROR:Cant save to 'Nowhere/Mine'"},
      {"", "ERROR:Cant save to 'User/'"},
      {"User/a/b", "ERROR:Unknown save error while saving 'User/a/b': names cannot hold '/'"},
      {"Tail~",
       "ERROR:Cant save to 'User/Tail~': names ending in '~' are kept for backups and are not listed; choose "
       "another name"},
      {"line one\nline two",
       "ERROR:Unknown save error while saving \"User/line one\\nline two\": names cannot hold control characters, "
       "such as a line break or a tab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    apptest::LogCapture log;
    const std::shared_ptr<Sequence> current = CurrentModified(kEcho);
    frame->TryLoadSequence(kTwoSpin);
    Press("confirm-save-seq", "TBMessageWindow.yes");
    TypeName(c.typed);
    Press("get-saveas-name", "GetNameWindow.ok");
    EXPECT_TRUE(log.Logged(c.logged)) << log.Text();
    EXPECT_EQ(Window("get-saveas-name"), nullptr);
    EXPECT_TRUE(Current(current));
    EXPECT_TRUE(current->is_modified());
  }
}

// The menus and the explorer leave out names ending in '~' (the library's backups):
// the editor's Save As and the main window's refuse them, saying why, so that what
// the user saves can be found again. Another name is stored and written at once.
TEST_F(ProtocolTest, SaveAsRefusesANameThatWouldNotBeListed) {
  ASSERT_TRUE(g_sim.loadProject("User/Default"));
  ASSERT_TRUE(frame->OpenWindow(tb::TBID("SequenceEditTable"), false));
  Press("SequenceEditTable", "SETNew");
  Press("SequenceEditTable", "SETAddPulse");
  const std::string user_file = dir / "user-sequences.json";
  const auto listed = [this](const std::string& fullname) {
    for (const auto& [id, name] : frame->SequenceTable())
      if (name == fullname) return true;
    return false;
  };
  struct Case {
    const char* from;
    std::function<void()> ask;
  };
  const Case cases[] = {
      {"the editor", [this] { Press("SequenceEditTable", "SETSaveAs"); }},
      {"the main window", [this] { frame->AskSaveAs(tb::TBID("nothing")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    DismissMessages();
    const std::string before = testsupport::ReadAll(user_file);
    apptest::LogCapture log;
    c.ask();
    TypeName("Tail~");
    Press("get-saveas-name", "GetNameWindow.ok");
    EXPECT_TRUE(
        log.Logged("ERROR:Cant save to 'User/Tail~': names ending in '~' are kept for backups and are not "
                   "listed; choose another name"))
        << log.Text();
    EXPECT_EQ(g_library.GetObjectType("User/Tail~"), ObjectLibraryThing::OBJ_NONE);
    frame->rebuildSequenceMenu();
    EXPECT_FALSE(listed("User/Tail~"));
    EXPECT_EQ(testsupport::ReadAll(user_file), before) << "nothing is written";

    DismissMessages();
    const std::string name = std::string("Tail from ") + c.from;
    c.ask();
    TypeName(name);
    Press("get-saveas-name", "GetNameWindow.ok");
    EXPECT_EQ(g_library.GetObjectType("User/" + name), ObjectLibraryThing::OBJ_TABLE);
    EXPECT_TRUE(listed("User/" + name));
    EXPECT_NE(testsupport::ReadAll(user_file).find("\"" + name + "\""), std::string::npos) << "written at once";
  }
}

// A workspace or a pulse of the name is not asked about: a sequence over it
// would lose it, and the workspace could no longer be saved.
TEST_F(ProtocolTest, SaveAsNeverStoresASequenceOverAnotherKind) {
  ASSERT_TRUE(g_sim.loadProject("User/Default"));
  ASSERT_TRUE(g_library.CreateObject("User/A Pulse", ObjectLibraryThing::OBJ_PULSE));
  ASSERT_TRUE(frame->OpenWindow(tb::TBID("SequenceEditTable"), false));
  Press("SequenceEditTable", "SETNew");
  Press("SequenceEditTable", "SETAddPulse");
  for (const auto& [typed, kind] : {std::pair{"Default", "a workspace"}, std::pair{"A Pulse", "a shaped pulse"}}) {
    SCOPED_TRACE(typed);
    const nlohmann::json before = g_library.GetObjectJson(std::string("User/") + typed);
    DismissMessages();
    apptest::LogCapture log;
    Press("SequenceEditTable", "SETSaveAs");
    TypeName(typed);
    Press("get-saveas-name", "GetNameWindow.ok");
    EXPECT_TRUE(
        log.Logged("ERROR:'User/" + std::string(typed) + "' is " + kind + "; choose another name for the sequence"))
        << log.Text();
    EXPECT_EQ(Window("confirm-overwrite-seq"), nullptr);
    EXPECT_EQ(g_library.GetObjectJson(std::string("User/") + typed), before);
  }
  // Another name is taken as before.
  DismissMessages();
  Press("SequenceEditTable", "SETSaveAs");
  TypeName("Mine");
  Press("get-saveas-name", "GetNameWindow.ok");
  EXPECT_EQ(g_library.GetObjectType("User/Mine"), ObjectLibraryThing::OBJ_TABLE);
  EXPECT_EQ(app.OnWillEnterBackground(), SaveOutcome::Saved) << "the workspace is saved at the end";
  EXPECT_EQ(g_library.GetObjectJson("User/Default").at("project").value("Sequence", ""), "User/Mine");
}

TEST_F(ProtocolTest, SaveAsOverAnExistingNameAsksToReplaceIt) {
  for (const char* button : {"TBMessageWindow.ok", "TBMessageWindow.cancel"}) {
    SCOPED_TRACE(button);
    const bool replace = std::string(button) == "TBMessageWindow.ok";
    UserCopy(kOneSpin, "User/Taken");
    const std::shared_ptr<Sequence> current = CurrentModified(kEcho);
    frame->TryLoadSequence(kTwoSpin);
    Press("confirm-save-seq", "TBMessageWindow.yes");
    TypeName("Taken");
    Press("get-saveas-name", "GetNameWindow.ok");
    EXPECT_EQ(Window("get-saveas-name"), nullptr);
    tb::TBWidget* question = Window("confirm-overwrite-seq");
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(question->GetText().CStr(), "User/Taken");
    Press("confirm-overwrite-seq", button);
    EXPECT_EQ(g_sim.getSequence()->fullname(), replace ? kTwoSpin : kEcho);
    EXPECT_EQ(g_library.GetSequence("User/Taken")->spin_system(),
              g_library.GetSequence(replace ? kEcho : kOneSpin)->spin_system());
    g_library.DeleteObject("User/Taken");
  }
}

// Every way of saving fails for this sequence: each says so and none loads.
TEST_F(ProtocolTest, FailedSavesAreReportedAndNeverFollowedByTheLoad) {
  struct Case {
    const char* name;
    bool record_exists;  // the sequence's own record: saved in place
    const char* typed;   // the save-as name otherwise
    const char* logged;
  };
  const Case cases[] = {
      {"in place", true, nullptr, "ERROR:Unable to save sequence 'User/Unsavable'"},
      {"new name", false, "Fresh", "ERROR:Unknown save error while saving 'User/Fresh'"},
      {"replace", false, "Other", "ERROR:Unable to save sequence 'User/Other'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::string name : {"User/Unsavable", "User/Other"}) {
      if (g_library.GetObjectType(name) != ObjectLibraryThing::OBJ_NONE) g_library.DeleteObject(name);
      if (name == "User/Other" || c.record_exists) {
        ASSERT_EQ(g_library.ImportObject(std::string(R"({"table":[]})"), name), 0);
      }
    }
    apptest::LogCapture log;
    auto broken = std::make_shared<UnsavableSequence>();
    frame->TryLoadSequence(broken, true);
    broken->set_modified(true);
    frame->TryLoadSequence(kTwoSpin);
    Press("confirm-save-seq", "TBMessageWindow.yes");
    if (c.typed) {
      TypeName(c.typed);
      Press("get-saveas-name", "GetNameWindow.ok");
      if (Window("confirm-overwrite-seq")) Press("confirm-overwrite-seq", "TBMessageWindow.ok");
    }
    EXPECT_TRUE(log.Logged(c.logged)) << log.Text();
    EXPECT_TRUE(Current(broken));
    EXPECT_TRUE(broken->is_modified());
    EXPECT_EQ(g_library.GetObjectType("User/Fresh"), ObjectLibraryThing::OBJ_NONE);
  }
}

// Reopened (as at the next start), a workspace's sequence is the one it was saved
// with: Ctrl+S saves it where it came from, as before, and a shipped one still asks.
TEST_F(ProtocolTest, CtrlSSavesAReopenedWorkspacesSequenceWhereItCameFrom) {
  const json oneDelay = json::parse(R"([{"delay":{"duration":10,"unit":1}}])");
  const json twoDelays = json::parse(R"([{"delay":{"duration":10,"unit":1}},{"delay":{"duration":20,"unit":1}}])");
  std::string stored = "User/keepme";
  ASSERT_EQ(g_library.ImportObject(json{{"table", oneDelay}}, stored), 0);
  const auto reopen = [&](const std::string& sequence) {
    const std::string workspace = "User/Reopened";
    if (g_library.GetObjectType(workspace) != ObjectLibraryThing::OBJ_NONE) g_library.DeleteObject(workspace);
    EXPECT_TRUE(g_library.CreateObject(workspace, ObjectLibraryThing::OBJ_PROJECT));
    g_library.GetObjectJson(workspace, false)["project"] = {
        {"Sequence", sequence},
        {"Sequence Obj",
         {{"name", sequence.substr(sequence.find('/') + 1)}, {"type", 2}, {"modified", true}, {"table", twoDelays}}}};
    EXPECT_TRUE(g_sim.loadProject(workspace));
  };
  const auto pressCtrlS = [&] {
    tb::TBWidgetEvent save(tb::EVENT_TYPE_SHORTCUT);
    save.target = frame;
    save.ref_id = tb::TBID("save");
    frame->OnEvent(save);
    Step();
  };

  reopen("User/keepme");
  pressCtrlS();
  EXPECT_EQ(Window("get-saveas-name"), nullptr);
  EXPECT_EQ(g_library.GetObjectJson("User/keepme").at("table"), twoDelays);
  EXPECT_FALSE(g_sim.getSequence()->is_modified());
  ASSERT_TRUE(g_sim.saveProject());
  EXPECT_EQ(g_library.GetObjectJson("User/Reopened").at("project").at("Sequence"), "User/keepme");

  reopen(kEcho);
  pressCtrlS();
  EXPECT_EQ(SaveAsField(), "1Spin-SpinEcho");
  Press("get-saveas-name", "GetNameWindow.cancel");
  EXPECT_EQ(g_sim.getSequence()->fullname(), kEcho);
  g_sim.forgetProject();
}

TEST_F(ProtocolTest, SaveCommandsWithoutASequence) {
  frame->TryLoadSequence(nullptr, true);
  EXPECT_FALSE(frame->NeedsSave());
  {
    apptest::LogCapture log;
    frame->TrySave(tb::TBID("nothing"));
    EXPECT_TRUE(log.Logged("ERROR:No sequence to save"));
  }
  EXPECT_EQ(Window("get-saveas-name"), nullptr);

  apptest::LogCapture log;
  frame->AskSaveAs(tb::TBID("nothing"));
  EXPECT_EQ(SaveAsField(), "");
  TypeName("Orphan");
  Press("get-saveas-name", "GetNameWindow.ok");
  EXPECT_TRUE(log.Logged("ERROR:Unknown save error while saving 'User/Orphan'"));
}

TEST_F(ProtocolTest, DoPostActionOfTheEmptyIdDeliversNothing) {
  EXPECT_FALSE(frame->DoPostAction(tb::TBID()));
  EXPECT_TRUE(frame->DoPostAction(tb::TBID("nothing")));
}

TEST_F(ProtocolTest, LoadedSequenceChoosesTheLayoutForItsSpins) {
  struct Case {
    const char* sequence;
    int layout_before;
    int layout_after;
  };
  const Case cases[] = {
      {kOneSpin, 4, 1}, {kTwoSpin, 1, 2}, {kTriangle, 2, 4}, {kChain, 3, 3}, {kTriangle, 3, 3}, {kChain, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence);
    g_prefs.SetValue("Current Layout", c.layout_before, true);
    frame->TryLoadSequence(c.sequence);
    EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), c.layout_after);
  }
}

TEST_F(ProtocolTest, WorkspaceLoadAsksFirstOnlyForUnsavedSequenceChanges) {
  struct Case {
    const char* button;  // nullptr: nothing unsaved, no question
    bool loads;
  };
  const Case cases[] = {
      {nullptr, true},
      {"TBMessageWindow.yes", true},
      {"TBMessageWindow.no", true},
      {"TBMessageWindow.cancel", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button ? c.button : "unmodified");
    g_library.DeleteObject("User/Mine");
    const std::shared_ptr<Sequence> current = UserCopy(kEcho, "User/Mine");
    frame->TryLoadSequence(current, true);
    ASSERT_TRUE(g_sim.saveProjectAs("User/Here"));
    if (c.button) current->set_modified(true);
    frame->TryLoadProject("Standard/Workspace-2Spin-WeakHomo", false);
    EXPECT_EQ(Window("confirm-save-seq") != nullptr, c.button != nullptr);
    if (c.button) Press("confirm-save-seq", c.button);
    EXPECT_EQ(g_sim.getProjectName(), c.loads ? "Standard/Workspace-2Spin-WeakHomo" : "User/Here");
    EXPECT_EQ(current->is_modified(), c.button && std::string(c.button) != "TBMessageWindow.yes");
    // Leaving a read-only workspace stores nothing and still switches.
    frame->TryLoadProject("User/Here", true);
    EXPECT_EQ(g_sim.getProjectName(), "User/Here");
  }
}

TEST_F(ProtocolTest, FailedWorkspaceSaveDoesNotSwitchWorkspaces) {
  ASSERT_TRUE(g_sim.saveProjectAs("User/Target"));
  ASSERT_TRUE(g_sim.saveProjectAs("User/Blocked"));
  // A sequence now holds the current workspace's name: its state cannot be stored.
  g_library.DeleteObject("User/Blocked");
  std::string name = "User/Blocked";
  ASSERT_EQ(g_library.ImportObject(std::string(R"({"table":[]})"), name), 0);
  apptest::LogCapture log;
  frame->TryLoadProject("User/Target", true);
  EXPECT_TRUE(log.Logged("ERROR:Unable to save workspace 'User/Blocked', 'User/Target' not loaded")) << log.Text();
  EXPECT_EQ(g_sim.getProjectName(), "User/Blocked");
}

// Changes to a shipped workspace were lost at quit with only a console line.
class ShippedWorkspaceTest : public ProtocolTest {
 protected:
  static constexpr char kShipped[] = "Standard/Workspace-1Spin-Echo";
  void SetUp() override {
    ASSERT_TRUE(g_sim.loadProject(kShipped));
    ASSERT_FALSE(frame->NeedsWorkspaceSave()) << "just loaded";
    g_sim.setTick(g_sim.timeline().maxFrameTicks() / 2);
    ASSERT_FALSE(frame->NeedsWorkspaceSave()) << "the time shown is no change";
    g_sim.setRhoInitialExpr("I1x");
    ASSERT_TRUE(frame->NeedsWorkspaceSave());
  }
  bool Quit() {
    tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
    quit.ref_id = tb::TBID("quit");
    const bool held = frame->InvokeEvent(quit);
    Step();
    return held;
  }
  int QuitRequests() const { return backend.Count(AppBackend::EVENT_QUIT_REQUEST); }
  void AnswerPrompt(const std::string& name, const char* proposed = "Workspace-1Spin-Echo") {
    tb::TBWidget* prompt = Window("get-saveas-workspace");
    ASSERT_NE(prompt, nullptr);
    EXPECT_STREQ(prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->GetText().CStr(), proposed);
    prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->SetText(name.c_str());
    Press("get-saveas-workspace", "GetNameWindow.ok");
  }
  static std::string SavedState(const std::string& name) {
    return g_library.GetObjectJson(name).at("project").at("Initial State").get<std::string>();
  }
};

TEST_F(ShippedWorkspaceTest, QuitAsksAndOffersSavingUnderUser) {
  ASSERT_TRUE(Quit());
  tb::TBWidget* question = Window("confirm-save-workspace");
  ASSERT_NE(question, nullptr);
  EXPECT_STREQ(question->GetText().CStr(), kShipped);
  EXPECT_EQ(QuitRequests(), 0);

  Press("confirm-save-workspace", "TBMessageWindow.cancel");
  EXPECT_EQ(QuitRequests(), 0);
  EXPECT_TRUE(frame->NeedsWorkspaceSave());

  ASSERT_TRUE(Quit());
  Press("confirm-save-workspace", "TBMessageWindow.yes");
  AnswerPrompt("Echo Mine");
  EXPECT_EQ(SavedState("User/Echo Mine"), "I1x");
  EXPECT_EQ(g_sim.getProjectName(), "User/Echo Mine");
  EXPECT_EQ(g_prefs.GetString("Project", "", false), "User/Echo Mine");
  EXPECT_EQ(QuitRequests(), 1);
}

TEST_F(ShippedWorkspaceTest, QuitWithoutSavingAndRefusedNamesKeepTheChanges) {
  ASSERT_TRUE(Quit());
  Press("confirm-save-workspace", "TBMessageWindow.yes");
  {
    apptest::LogCapture log;
    AnswerPrompt("Standard/Elsewhere");
    EXPECT_TRUE(log.Logged("ERROR:Cant save to 'Standard/Elsewhere'")) << log.Text();
  }
  EXPECT_EQ(QuitRequests(), 0) << "a refused name drops the quit";
  EXPECT_EQ(g_sim.getProjectName(), kShipped);

  // No list would show it.
  ASSERT_TRUE(Quit());
  Press("confirm-save-workspace", "TBMessageWindow.yes");
  {
    apptest::LogCapture log;
    AnswerPrompt("Echo~");
    EXPECT_TRUE(
        log.Logged("ERROR:Cant save to 'User/Echo~': names ending in '~' are kept for backups and are not "
                   "listed; choose another name"))
        << log.Text();
  }
  EXPECT_EQ(g_library.GetObjectType("User/Echo~"), ObjectLibraryThing::OBJ_NONE);
  EXPECT_EQ(QuitRequests(), 0);

  ASSERT_TRUE(g_library.CreateObject("User/Taken", ObjectLibraryThing::OBJ_TABLE));
  ASSERT_TRUE(Quit());
  Press("confirm-save-workspace", "TBMessageWindow.yes");
  {
    apptest::LogCapture log;
    AnswerPrompt("Taken");
    EXPECT_TRUE(log.Logged("ERROR:Cant save to 'User/Taken': another kind of object has that name")) << log.Text();
  }
  EXPECT_EQ(QuitRequests(), 0);

  ASSERT_TRUE(Quit());
  Press("confirm-save-workspace", "TBMessageWindow.no");
  EXPECT_EQ(QuitRequests(), 1);
  EXPECT_FALSE(Quit()) << "once answered, quit goes on to the root";
}

TEST_F(ShippedWorkspaceTest, ReplacingAUserWorkspaceAsksFirst) {
  ASSERT_TRUE(g_sim.saveProjectAs("User/Echo"));
  g_library.GetObjectJson("User/Echo", true)["project"]["Initial State"] = "I1z";
  ASSERT_TRUE(g_sim.loadProject(kShipped));
  g_sim.setRhoInitialExpr("I1y");
  for (const char* button : {"TBMessageWindow.cancel", "TBMessageWindow.ok"}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(Quit());
    Press("confirm-save-workspace", "TBMessageWindow.yes");
    AnswerPrompt("Echo");
    tb::TBWidget* question = Window("confirm-overwrite-workspace");
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(question->GetText().CStr(), "User/Echo");
    Press("confirm-overwrite-workspace", button);
  }
  EXPECT_EQ(SavedState("User/Echo"), "I1y");
  EXPECT_EQ(QuitRequests(), 1);
}

TEST_F(ShippedWorkspaceTest, SwitchingWorkspacesAsksAfterTheSequenceQuestion) {
  struct Case {
    const char* button;
    const char* now_current;
  };
  const Case cases[] = {
      {"TBMessageWindow.cancel", kShipped},
      {"TBMessageWindow.no", "Standard/Workspace-2Spin-WeakHomo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(g_sim.loadProject(kShipped));
    g_sim.setRhoInitialExpr("I1x");
    g_sim.getSequence()->set_modified(true);
    frame->TryLoadProject("Standard/Workspace-2Spin-WeakHomo", false);
    Press("confirm-save-seq", "TBMessageWindow.no");
    ASSERT_NE(Window("confirm-save-workspace"), nullptr);
    Press("confirm-save-workspace", c.button);
    EXPECT_EQ(g_sim.getProjectName(), c.now_current);
  }
  // Saved under "User", then switched.
  g_sim.setRhoInitialExpr("I1x + I2x");
  frame->TryLoadProject(kShipped, false);
  Press("confirm-save-workspace", "TBMessageWindow.yes");
  AnswerPrompt("Weak Homo Changed", "Workspace-2Spin-WeakHomo");
  EXPECT_EQ(g_sim.getProjectName(), kShipped);
  EXPECT_TRUE(g_library.GetObjectType("User/Weak Homo Changed") == ObjectLibraryThing::OBJ_PROJECT);
  EXPECT_EQ(QuitRequests(), 0);
}

// A signal or a lost display ended the program with the change to a shipped
// workspace dropped, though the program said it saved.
class UnaskedEndTest : public ShippedWorkspaceTest {
 protected:
  static constexpr char kKept[] = "User/Workspace-1Spin-Echo";
  // The program ends as a signal or a lost display ends it: nobody is asked.
  SaveOutcome EndWithoutAsking() {
    app.OnEndWithoutAsking();
    return app.OnWillEnterBackground();
  }
  // Opens the shipped workspace again, changed, with only `user_objects` of the user's.
  void ShippedChangedBeside(const std::vector<std::pair<std::string, ObjectLibraryThing::ObjectType>>& user_objects) {
    for (const auto& list : {g_library.GetOwnerSequences("User"), g_library.GetOwnerProjects("User")})
      for (const std::string& name : list) g_library.DeleteObject(name);
    for (const auto& [name, kind] : user_objects) {
      ASSERT_TRUE(g_library.CreateObject(name, kind)) << name;
      if (kind == ObjectLibraryThing::OBJ_PROJECT)
        g_library.GetObjectJson(name, false)["project"]["Initial State"] = "I1z";
    }
    ASSERT_TRUE(g_sim.loadProject(kShipped));
    g_sim.setRhoInitialExpr("I1x");
  }
  static std::string ProjectPreference() { return g_prefs.GetString("Project", "", false); }
};

TEST_F(UnaskedEndTest, OnlyAnEndThatCouldNotAskKeepsTheChange) {
  EXPECT_EQ(app.OnWillEnterBackground(), SaveOutcome::Saved) << "as after the scripted quit";
  EXPECT_TRUE(g_library.GetOwnerProjects("User").empty());
  EXPECT_EQ(ProjectPreference(), kShipped);
  {
    apptest::LogCapture log;
    EXPECT_EQ(EndWithoutAsking(), SaveOutcome::Saved);
    EXPECT_EQ(log.CountOf("kept as"), 1) << log.Text();
    EXPECT_TRUE(log.Logged("WARN:Nobody could be asked about the changes to workspace '" + std::string(kShipped) +
                           "'; they are kept as '" + kKept + "'"))
        << log.Text();
  }
  EXPECT_EQ(SavedState(kKept), "I1x");
  EXPECT_EQ(g_sim.getProjectName(), kKept);
  EXPECT_EQ(ProjectPreference(), kKept);
  EXPECT_EQ(g_library.GetObjectJson(kKept).at("project").at("Prefs").value("Current Layout", 0), 1);

  // Once the user answered "No", a later end keeps nothing.
  ASSERT_TRUE(g_sim.loadProject(kShipped));
  g_sim.setRhoInitialExpr("I1y");
  ASSERT_TRUE(Quit());
  Press("confirm-save-workspace", "TBMessageWindow.no");
  EXPECT_EQ(EndWithoutAsking(), SaveOutcome::Saved);
  EXPECT_EQ(g_library.GetOwnerProjects("User"), std::vector<std::string>{kKept});
  EXPECT_EQ(SavedState(kKept), "I1x");
  EXPECT_EQ(ProjectPreference(), kShipped);
}

TEST_F(UnaskedEndTest, TheKeptCopyNeverReplacesAnObjectOfTheUsers) {
  using Kind = ObjectLibraryThing::ObjectType;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Kind>> user_objects;
    const char* kept_as;
  };
  const Case cases[] = {
      {"a workspace of that name", {{kKept, Kind::OBJ_PROJECT}}, "User/Workspace-1Spin-Echo 2"},
      {"a sequence of that name, a workspace of the next",
       {{kKept, Kind::OBJ_TABLE}, {"User/Workspace-1Spin-Echo 2", Kind::OBJ_PROJECT}},
       "User/Workspace-1Spin-Echo 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShippedChangedBeside(c.user_objects);
    std::vector<nlohmann::json> before;
    for (const auto& object : c.user_objects) before.push_back(g_library.GetObjectJson(object.first));
    EXPECT_EQ(EndWithoutAsking(), SaveOutcome::Saved);
    EXPECT_EQ(SavedState(c.kept_as), "I1x");
    EXPECT_EQ(ProjectPreference(), c.kept_as);
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(g_library.GetObjectJson(c.user_objects[i].first), before[i]) << c.user_objects[i].first;
  }
}

TEST_F(UnaskedEndTest, AnEndWhileTheQuitQuestionStandsKeepsTheChange) {
  struct Case {
    const char* name;
    std::function<void()> ask;
    const char* standing;
    const char* cancel;
  };
  const Case cases[] = {
      {"the question", [this] { ASSERT_TRUE(Quit()); }, "confirm-save-workspace", "TBMessageWindow.cancel"},
      {"its Save As prompt",
       [this] {
         ASSERT_TRUE(Quit());
         Press("confirm-save-workspace", "TBMessageWindow.yes");
       },
       "get-saveas-workspace", "GetNameWindow.cancel"},
      {"its overwrite question",
       [this] {
         ASSERT_TRUE(Quit());
         Press("confirm-save-workspace", "TBMessageWindow.yes");
         AnswerPrompt("Echo");
       },
       "confirm-overwrite-workspace", "TBMessageWindow.cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShippedChangedBeside({{"User/Echo", ObjectLibraryThing::OBJ_PROJECT}});
    c.ask();
    ASSERT_NE(Window(c.standing), nullptr);
    EXPECT_EQ(EndWithoutAsking(), SaveOutcome::Saved);
    EXPECT_EQ(SavedState(kKept), "I1x");
    EXPECT_EQ(SavedState("User/Echo"), "I1z");
    EXPECT_EQ(ProjectPreference(), kKept);
    EXPECT_EQ(QuitRequests(), 0);
    Press(c.standing, c.cancel);
  }
}

// What cannot be kept is reported as a failed save; the rest is saved all the same.
TEST_F(UnaskedEndTest, AKeepThatFailsFailsTheSaveAndLeavesTheRest) {
  frame->TryLoadSequence(std::make_shared<UnsavableSequence>(), true);
  ASSERT_TRUE(frame->NeedsWorkspaceSave());
  g_prefs.SetValue("Changed Before The End", 7, false);
  {
    apptest::LogCapture log;
    EXPECT_EQ(EndWithoutAsking(), SaveOutcome::Failed);
    EXPECT_TRUE(log.Contains("Unable to save project '" + std::string(kKept) + "'")) << log.Text();
    EXPECT_FALSE(log.Contains("kept as")) << log.Text();
  }
  EXPECT_EQ(g_library.GetObjectType(kKept), ObjectLibraryThing::OBJ_NONE) << "nothing half written";
  EXPECT_EQ(g_sim.getProjectName(), kShipped);
  EXPECT_EQ(ProjectPreference(), kShipped);
  const nlohmann::json prefs = nlohmann::json::parse(testsupport::ReadAll(dir / "user/prefs.json"), nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  EXPECT_EQ(prefs.value("/Default/Changed Before The End/value"_json_pointer, nlohmann::json()), 7) << prefs.dump();
  EXPECT_EQ(nlohmann::json::parse(testsupport::ReadAll(dir / "user-sequences.json")), nlohmann::json::array());
}

// The library file cannot take the kept workspace: "Project" goes on naming what
// it named, on disk too, so the next start opens that, and one line says why the
// change was not kept. As the library goes first, an end stopped between its
// writes leaves "Project" as it was too.
TEST_F(UnaskedEndTest, AKeepTheLibraryFileCannotTakeIsNotNamed) {
  const std::string library_file = dir / "user-sequences.json";
  std::filesystem::remove(library_file);
  std::filesystem::create_directories(library_file + "/in the way");
  {
    apptest::LogCapture log;
    EXPECT_EQ(EndWithoutAsking(), SaveOutcome::Failed);
    EXPECT_FALSE(log.Contains("kept as")) << log.Text();
    EXPECT_EQ(log.CountOf("could not be kept"), 1) << log.Text();
    EXPECT_TRUE(log.Logged("WARN:Nobody could be asked about the changes to workspace '" + std::string(kShipped) +
                           "', and they could not be kept: Unable to save library 'User' to '" + library_file +
                           "': it is not a regular file"))
        << log.Text();
  }
  EXPECT_EQ(ProjectPreference(), kShipped);
  const nlohmann::json prefs = nlohmann::json::parse(testsupport::ReadAll(dir / "user/prefs.json"), nullptr, false);
  EXPECT_EQ(prefs.value("/Default/Project/value"_json_pointer, nlohmann::json()), kShipped) << prefs.dump();
  apptest::LogCapture next_start;
  EXPECT_TRUE(g_sim.loadProject(ProjectPreference()));
  EXPECT_FALSE(next_start.Contains("ERROR")) << next_start.Text();
  std::filesystem::remove_all(library_file);
}

// Every end writes the user's library before the preferences, so that an end cut
// short between the two never leaves "Project" naming a workspace the file lacks.
TEST_F(UnaskedEndTest, EveryEndWritesTheLibraryBeforeThePreferences) {
  std::string library_file;
  ASSERT_TRUE(g_library.GetOwnerPath("User/", library_file));
  const std::filesystem::path library(library_file);
  const std::string prefs_folder = std::filesystem::path(app_pref_path()).lexically_normal().string();
  struct Case {
    const char* name;
    std::function<void()> end;
  };
  const Case cases[] = {
      {"AnEndThatAsks",
       [this] {
         ASSERT_TRUE(g_sim.saveProjectAs("User/New One"));
         g_prefs.SetValue("Project", "User/New One", false);
         EXPECT_EQ(app.OnWillEnterBackground(), SaveOutcome::Saved);
       }},
      {"AnEndThatKeeps",
       [this] {
         ASSERT_TRUE(g_sim.loadProject(kShipped));
         g_sim.setRhoInitialExpr("I1x");
         EXPECT_EQ(EndWithoutAsking(), SaveOutcome::Saved);
         EXPECT_EQ(ProjectPreference(), kKept);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::FolderWatch watch({library.parent_path().string(), prefs_folder}, IN_MOVED_TO);
    if (!watch.Works()) GTEST_SKIP() << "inotify cannot watch the folders here";
    c.end();
    const std::vector<std::string> renamed = watch.Names();
    const auto last = [&renamed](const std::string& name) {
      return std::find(renamed.rbegin(), renamed.rend(), name).base() - renamed.begin();
    };
    ASSERT_GT(last(library.filename().string()), 0);
    ASSERT_GT(last("prefs.json"), 0);
    EXPECT_LT(last(library.filename().string()), last("prefs.json"));
  }
}

TEST_F(UnaskedEndTest, WithNothingSavedNoKeepIsClaimed) {
  const std::string storage = app_pref_path();
  set_app_pref_path("");
  apptest::LogCapture log;
  EXPECT_EQ(EndWithoutAsking(), SaveOutcome::Saved);
  set_app_pref_path(storage);
  EXPECT_FALSE(log.Contains("kept as")) << log.Text();
  EXPECT_TRUE(log.Logged("WARN:Nobody could be asked about the changes to workspace '" + std::string(kShipped) +
                         "', and they could not be kept: nothing is saved in this run"))
      << log.Text();
  EXPECT_TRUE(g_library.GetOwnerProjects("User").empty());
  EXPECT_EQ(ProjectPreference(), kShipped);
}

TEST_F(ProtocolTest, UnchangedOrWritableWorkspacesQuitWithoutAQuestion) {
  tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
  quit.ref_id = tb::TBID("quit");
  ASSERT_TRUE(g_sim.loadProject("Standard/Workspace-1Spin-Echo"));
  EXPECT_FALSE(frame->InvokeEvent(quit));
  ASSERT_TRUE(g_sim.saveProjectAs("User/Mine"));
  g_sim.setRhoInitialExpr("I1y");
  EXPECT_FALSE(frame->NeedsWorkspaceSave());
  EXPECT_FALSE(frame->InvokeEvent(quit));
  EXPECT_EQ(Window("confirm-save-workspace"), nullptr);
}

// A save at quit that failed was only logged: the program ended as if all was kept.
TEST_F(ProtocolTest, AFailedSaveAtQuitAsksToTryAgainQuitAnywayOrCancel) {
  const std::filesystem::path in_the_way = dir / "user/prefs.json";
  std::filesystem::create_directories(in_the_way / "a folder");
  frame->SetQuitSave([] { return g_prefs.SaveUserPrefs(); });
  ASSERT_TRUE(g_sim.saveProjectAs("User/Quitting"));  // no shipped workspace left changed by an earlier test
  const auto quit = [this] {
    tb::TBWidgetEvent event(tb::EVENT_TYPE_SHORTCUT);
    event.ref_id = tb::TBID("quit");
    const bool held = frame->InvokeEvent(event);
    Step();
    return held;
  };
  const auto requests = [this] { return backend.Count(AppBackend::EVENT_QUIT_REQUEST); };
  {
    apptest::LogCapture log;
    ASSERT_TRUE(quit());
    EXPECT_TRUE(log.Contains("Unable to save preferences to '")) << log.Text();
  }
  tb::TBWidget* question = Window("confirm-quit-unsaved");
  ASSERT_NE(question, nullptr);
  EXPECT_STREQ(question->GetWidgetByID(tb::TBID("TBMessageWindow.yes"))->GetText().CStr(), "Try Again");
  EXPECT_STREQ(question->GetWidgetByID(tb::TBID("TBMessageWindow.no"))->GetText().CStr(), "Quit Without Saving");
  Press("confirm-quit-unsaved", "TBMessageWindow.cancel");
  EXPECT_EQ(requests(), 0);

  ASSERT_TRUE(quit());
  Press("confirm-quit-unsaved", "TBMessageWindow.yes");  // still in the way: asked again
  EXPECT_EQ(requests(), 0);
  std::filesystem::remove_all(in_the_way);
  Press("confirm-quit-unsaved", "TBMessageWindow.yes");
  EXPECT_EQ(requests(), 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(in_the_way));

  std::filesystem::remove(in_the_way);
  std::filesystem::create_directories(in_the_way / "a folder");
  ASSERT_TRUE(quit());
  Press("confirm-quit-unsaved", "TBMessageWindow.no");
  EXPECT_EQ(requests(), 2);
  EXPECT_FALSE(quit()) << "once the user chose, quit goes on to the root";
  std::filesystem::remove_all(in_the_way);
}

// The error that says why the save at quit failed is read together with the
// question, and each new attempt replaces it rather than piling up another.
TEST_F(ProtocolTest, TheFailedSaveErrorStandsBesideTheQuestionAndTryAgainReplacesIt) {
  const std::filesystem::path in_the_way = dir / "user/prefs.json";
  std::filesystem::create_directories(in_the_way / "a folder");
  frame->SetQuitSave([] { return g_prefs.SaveUserPrefs(); });
  ASSERT_TRUE(g_sim.saveProjectAs("User/Quitting"));  // no shipped workspace left changed by an earlier test
  const auto open_errors = [this] {
    std::vector<tb::TBWidget*> errors;
    for (tb::TBWidget* w = app.GetRoot()->GetFirstChild(); w; w = w->GetNext())
      if (w->GetID() == tb::TBID("error-win") && !w->GetIsDying()) errors.push_back(w);
    return errors;
  };
  const auto says_why = [](tb::TBWidget* error) {
    for (tb::TBWidget* w = error; w; w = w->GetNextDeep(error))
      if (w->IsOfType<tb::TBEditField>() && std::string(w->GetText().CStr()).find("Unable to save preferences") == 0)
        return true;
    return false;
  };
  // Whatever the views reported while they were made is not this test's subject.
  Steps(2);
  std::string earlier;
  DebugLevel level = MSG;
  while (GetNextErrorMsg(earlier, level)) {}
  for (tb::TBWidget* error : open_errors()) error->Die();
  Step();
  tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
  quit.ref_id = tb::TBID("quit");
  ASSERT_TRUE(frame->InvokeEvent(quit));
  Steps(6);  // every queued message shown
  const tb::TBRect screen = app.GetRoot()->GetRect();
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    const tb::TBWidget* question = Window("confirm-quit-unsaved");
    ASSERT_NE(question, nullptr);
    const std::vector<tb::TBWidget*> errors = open_errors();
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(), says_why), 1);
    for (const tb::TBWidget* error : errors) {
      EXPECT_FALSE(error->GetRect().Intersects(question->GetRect()));
      EXPECT_EQ(error->GetRect().Clip(screen), error->GetRect());
    }
    EXPECT_EQ(question->GetRect().Clip(screen), question->GetRect());
    Press("confirm-quit-unsaved", "TBMessageWindow.yes");
    Steps(6);
  }
  std::filesystem::remove_all(in_the_way);
}

TEST_F(ProtocolTest, SaveStateStoresTheRate) {
  frame->SetRate(0.5);
  frame->SaveState();
  EXPECT_EQ(g_prefs.GetFloat("TimeWarp", 0.0f, false), 0.5f);
}

}  // namespace
