#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/FileText.h"
#include "support/BoundedChild.h"
#include "support/Display.h"
#include "support/ReferenceImage.h"
#include "app/AppTestSupport.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/BuiltProgram.h"
#include "CorpusDir.h"
#include "app/main/MainFrame.h"
#include "app/windows/GetNameWindow.h"
#include "foundation/BoundedText.h"
#include "support/OutsideTools.h"
#include "foundation/cxx_utils.h"
#include "library/ObjectLibrary.h"
#include "support/TempDir.h"
#include "library/Sequence.h"
#include "platform/Registration.h"
#include "sim/Simulation.h"
#include "tb/tb_editfield.h"
#include "tb/tb_animation.h"
#include "tb/tb_menu_window.h"
#include "tb/tb_message_window.h"
#include "tb/tb_select_list.h"
#include "testing/tb_test_support.h"

namespace {

using apptest::LongestLine;
using testsupport::ReadAll;

constexpr char kPulseProgram[] =
    ";a one-pulse experiment\n"
    "\"d1=1s\"\n"
    "\"ns=1\"\n"
    "1 ze\n"
    "2 d1\n"
    "  p1 ph1\n"
    "  go=2 ph31\n"
    "exit\n"
    "ph1=0 2 2 0 1 3 3 1\n"
    "ph31=0 2 2 0 1 3 3 1\n";

constexpr char kShape[] =
    "##TITLE= Rectangle\n"
    "##JCAMP-DX= 5.00 Bruker JCAMP library\n"
    "##DATA TYPE= Shape Data\n"
    "##ORIGIN= Quorvane tests\n"
    "##OWNER= public\n"
    "##MINX= 100.0\n"
    "##MAXX= 100.0\n"
    "##MINY= 0.0\n"
    "##MAXY= 0.0\n"
    "##$SHAPE_INTEGFAC= 1.0\n"
    "##NPOINTS= 4\n"
    "##XYPOINTS= (XY..XY)\n"
    "100.0, 0.0\n"
    "100.0, 0.0\n"
    "100.0, 0.0\n"
    "100.0, 0.0\n"
    "##END=\n";

using testsupport::WriteAll;

class WorkspaceTest : public apptest::AppTest {
 protected:
  apptest::ScopedNoOperatorViews no_operator_views;  // before the main window
  WorkspaceTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    RegisterProgramKinds();
    apptest::AddOwnerOnce(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json", "Standard", false);
    WriteAll(dir / "user-sequences.json", "[]");
    apptest::AddOwnerOnce(dir / "user-sequences.json", "User", true);
    // The user's library is shared by the tests of this program: each starts empty.
    for (const auto& list :
         {g_library.GetOwnerProjects("User"), g_library.GetOwnerSequences("User"), g_library.GetOwnerPulses("User")})
      for (const std::string& name : list) g_library.DeleteObject(name);
    Attach(1280, 800);
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    g_sim.setSequence(g_library.GetSequence("Standard/1Spin-SpinEcho"), true);
    g_sim.saveProjectAs("User/Default");
    g_prefs.SetValue("Project", "User/Default", false);
    setenv("QV_DIALOGS_SCRIPT", (dir / "dialogs.txt").c_str(), 1);
  }
  ~WorkspaceTest() override {
    unsetenv("QV_DIALOGS_SCRIPT");
    delete frame;
  }

  // The answers of the file panels, in order ("cancel" cancels).
  void ScriptDialogs(const std::string& lines) { WriteAll(dir / "dialogs.txt", lines); }
  // A choice in the File menu, as the pop-up menu reports it.
  bool ChooseFile(const char* entry) {
    const bool handled = apptest::ChooseInFileMenu(*frame, entry);
    Step();
    return handled;
  }
  std::vector<tb::TBWidget*> Windows(const char* id) {
    std::vector<tb::TBWidget*> found;
    for (tb::TBWidget* child = app.GetRoot()->GetFirstChild(); child; child = child->GetNext())
      if (child->GetID() == tb::TBID(id)) found.push_back(child);
    return found;
  }
  tb::TBWidget* Window(const char* id) { return app.GetRoot()->GetWidgetByID(tb::TBID(id)); }
  static std::string Field(tb::TBWidget* prompt) {
    return prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->GetText().CStr();
  }
  void Answer(tb::TBWidget* window, const char* button, const std::string& name = {}) {
    if (!name.empty()) window->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->SetText(name.c_str());
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    window->GetWidgetByID(tb::TBID(button))->InvokeEvent(click);
    Step();
  }
  void NewWorkspace(const std::string& name) {
    ChooseFile("New Workspace...");
    Answer(Window("New Workspace Name"), "GetNameWindow.ok", name);
  }
  void Drop(const std::vector<std::string>& files) {
    tb::TBWidgetEventFileDrop drop;
    drop.target = frame;
    drop.files = files;
    frame->InvokeEvent(drop);
    Step();
  }
  // Closes the message windows shown and drops the messages still queued.
  void DismissMessages() {
    std::string message;
    DebugLevel level;
    while (GetNextErrorMsg(message, level)) {}
    while (tb::TBWidget* shown = app.GetRoot()->GetWidgetByID(tb::TBID("error-win"))) {
      shown->Die();
      Step();
    }
  }
  bool Listed(const std::string& workspace) {
    const std::vector<std::string> names = g_library.GetOwnerProjects("User");
    return std::find(names.begin(), names.end(), workspace) != names.end();
  }

  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

// A click with the pointer on the name prompt's blank area, 28 px below Ok,
// leaves the prompt open with its text; Ok then makes the workspace or the import.
TEST_F(WorkspaceTest, AClickOnTheNamePromptsBlankAreaLeavesItOpen) {
  const std::string program = dir / "clicked.ppg";
  WriteAll(program, "1 ze\n  p1\n  d1\nexit\n");
  struct Case {
    const char* prompt;
    std::function<void()> open;
    const char* typed;
  };
  const Case cases[] = {{"New Workspace Name", [this] { ChooseFile("New Workspace..."); }, "Clicked Beside"},
                        {"Import Object Name", [&] { Drop({program}); }, "Clicked Import"}};
  tb::TBWidget& root = *app.GetRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    c.open();
    tb::TBWidget* prompt = Window(c.prompt);
    ASSERT_NE(prompt, nullptr);
    prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->SetText(c.typed);
    tb::TBWidget* ok = prompt->GetWidgetByID(tb::TBID("GetNameWindow.ok"));
    int x = ok->GetRect().w / 2, y = ok->GetRect().h + 28;
    ok->ConvertToRoot(x, y);
    root.InvokePointerMove(x, y, tb::TB_MODIFIER_NONE, false);
    root.InvokePointerDown(x, y, 1, tb::TB_MODIFIER_NONE, false);
    root.InvokePointerUp(x, y, 1, tb::TB_MODIFIER_NONE, false);
    Step();
    ASSERT_EQ(Window(c.prompt), prompt) << "the click closed the prompt";
    EXPECT_EQ(Field(prompt), c.typed);
    tbtest::ClickWidget(*ok);
    Step();
    EXPECT_EQ(Window(c.prompt), nullptr);
    EXPECT_NE(g_library.GetObjectType(std::string("User/") + c.typed), ObjectLibraryThing::OBJ_NONE);
  }
}

TEST_F(WorkspaceTest, NewWorkspacePromptNames) {
  struct Case {
    const char* typed;
    const char* created;  // nullptr: none
    const char* logged;
  };
  const Case cases[] = {
      {"Spin Echo", "User/Spin Echo", nullptr},
      {"User/Second", "User/Second", nullptr},
      {"", nullptr, "Empty name, project not created."},
      {"Nowhere/Third", nullptr, "ERROR:Unable to save project 'Nowhere/Third'"},
      {"Hidden~", nullptr,
       "ERROR:Cant save to 'User/Hidden~': names ending in '~' are kept for backups and are not listed; choose "
       "another name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    apptest::LogCapture log;
    const std::string project_before = g_prefs.GetString("Project", "", false);
    const std::string file_before = ReadAll(dir / "user-sequences.json");
    ChooseFile("New Workspace...");
    tb::TBWidget* prompt = Window("New Workspace Name");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(Field(prompt), "");
    if (*c.typed)
      Answer(prompt, "GetNameWindow.ok", c.typed);
    else
      Answer(prompt, "GetNameWindow.ok");
    EXPECT_EQ(Window("New Workspace Name"), nullptr);
    EXPECT_EQ(g_prefs.GetString("Project", "", false), c.created ? c.created : project_before);
    if (c.created) {
      EXPECT_TRUE(Listed(c.created));
    } else {
      EXPECT_EQ(ReadAll(dir / "user-sequences.json"), file_before) << "nothing is written";
    }
    if (c.logged) {
      EXPECT_TRUE(log.Logged(c.logged)) << log.Text();
    }
  }
  EXPECT_EQ(g_library.GetObjectType("User/Hidden~"), ObjectLibraryThing::OBJ_NONE);
  ChooseFile("New Workspace...");
  Answer(Window("New Workspace Name"), "GetNameWindow.cancel", "Cancelled");
  EXPECT_EQ(Window("New Workspace Name"), nullptr);
  EXPECT_FALSE(Listed("User/Cancelled"));
}

// A workspace of the user's under the typed name is replaced only after the
// user's Ok: Cancel, Escape or an end while the question stands keep it.
TEST_F(WorkspaceTest, NewWorkspaceOverAWorkspaceOfTheUsersAsksFirst) {
  const auto stored_state = [](const std::string& name) {
    return g_library.GetObjectJson(name).at("project").at("Initial State").get<std::string>();
  };
  g_sim.setRhoInitialExpr("I1y");
  NewWorkspace("Mine");
  ASSERT_TRUE(g_sim.loadProject("User/Default"));
  g_sim.setRhoInitialExpr("I1x");
  ASSERT_TRUE(g_sim.saveProject());
  ASSERT_EQ(stored_state("User/Mine"), "I1y");

  const auto ask = [this](const char* typed) {
    NewWorkspace(typed);
    tb::TBWidget* question = Window("confirm-overwrite-workspace");
    EXPECT_EQ(Window("New Workspace Name"), nullptr);
    return question;
  };
  struct Refusal {
    const char* name;
    std::function<void(tb::TBWidget*)> refuse;
  };
  const Refusal refusals[] = {
      {"Cancel", [this](tb::TBWidget* question) { Answer(question, "TBMessageWindow.cancel"); }},
      {"Escape",
       [this](tb::TBWidget*) {
         tbtest::PressKey(*app.GetRoot(), 0, tb::TB_KEY_ESC);
         Step();
       }},
      {"EndWhileAsked",
       [this](tb::TBWidget* question) {
         app.OnEndWithoutAsking();
         app.OnWillEnterBackground();
         Answer(question, "TBMessageWindow.cancel");
       }},
  };
  for (const char* typed : {"Mine", "User/Mine", "Default"}) {
    for (const Refusal& refusal : refusals) {
      SCOPED_TRACE(std::string(typed) + ", " + refusal.name);
      const std::string target =
          std::string(typed).find('/') == std::string::npos ? "User/" + std::string(typed) : typed;
      g_sim.setRhoInitialExpr("I1z");
      tb::TBWidget* question = ask(typed);
      ASSERT_NE(question, nullptr);
      EXPECT_STREQ(question->GetText().CStr(), target.c_str());
      refusal.refuse(question);
      EXPECT_EQ(Window("confirm-overwrite-workspace"), nullptr);
      EXPECT_EQ(stored_state("User/Mine"), "I1y");
      EXPECT_EQ(g_sim.getProjectName(), "User/Default");
      EXPECT_EQ(g_prefs.GetString("Project", "", false), "User/Default");
    }
  }

  // The open workspace's own name asks too; Ok replaces it with what is shown.
  ASSERT_TRUE(g_sim.loadProject("User/Mine"));
  g_sim.setRhoInitialExpr("I1z");
  tb::TBWidget* question = ask("Mine");
  ASSERT_NE(question, nullptr);
  Answer(question, "TBMessageWindow.ok");
  EXPECT_EQ(stored_state("User/Mine"), "I1z");
  g_sim.setRhoInitialExpr("-I1z");
  Answer(ask("Default"), "TBMessageWindow.ok");
  EXPECT_EQ(stored_state("User/Default"), "-I1z");
  EXPECT_EQ(stored_state("User/Mine"), "I1z");
  EXPECT_EQ(g_sim.getProjectName(), "User/Default");
  EXPECT_EQ(g_prefs.GetString("Project", "", false), "User/Default");

  // Another kind of object under the name is refused without a question.
  ASSERT_TRUE(g_library.SaveSequence("User/A Table", g_sim.getSequence(), false));
  apptest::LogCapture log;
  NewWorkspace("A Table");
  EXPECT_EQ(Window("confirm-overwrite-workspace"), nullptr);
  EXPECT_TRUE(log.Logged("ERROR:Unable to save project 'User/A Table', an object of another kind has that name"))
      << log.Text();
  EXPECT_EQ(g_library.GetObjectType("User/A Table"), ObjectLibraryThing::OBJ_TABLE);
  DismissMessages();
}

TEST_F(WorkspaceTest, TheDetailTextNamesTheNewWorkspaceAtOnce) {
  g_prefs.SetValue("Show Details", true, false);
  frame->update_details();
  NewWorkspace("Lesson One");
  const std::string details = frame->GetWidgetByID(tb::TBID("sim_details"))->GetText().CStr();
  EXPECT_NE(details.find("Workspace: User/Lesson One\n"), std::string::npos) << details;
  g_prefs.SetValue("Show Details", false, false);
}

TEST_F(WorkspaceTest, ExportDeleteAndImportRoundTrip) {
  NewWorkspace("Round Trip");
  const std::string path = dir / "round.qvw";
  ScriptDialogs(path + "\n" + path + "\n");
  {
    apptest::LogCapture log;
    EXPECT_TRUE(ChooseFile("Export Workspace..."));
    EXPECT_TRUE(log.Logged("MSG:Saved project 'User/Round Trip' to file '" + path + "'")) << log.Text();
  }
  const std::string exported = ReadAll(path);
  EXPECT_EQ(exported.find('\n'), std::string::npos);
  const json record = json::parse(exported);
  EXPECT_EQ(record, g_library.GetObjectJson("User/Round Trip"));

  ChooseFile("Delete Workspace...");
  tb::TBWidget* question = Window("delete-proj-confirm");
  ASSERT_NE(question, nullptr);
  EXPECT_STREQ(question->GetText().CStr(), "User/Round Trip");
  Answer(question, "TBMessageWindow.ok");
  EXPECT_FALSE(Listed("User/Round Trip"));
  EXPECT_EQ(g_sim.getProjectName(), "User/Default");

  ChooseFile("Import...");
  tb::TBWidget* prompt = Window("Import Object Name");
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(Field(prompt), "Round Trip");
  Answer(prompt, "GetNameWindow.ok");
  ASSERT_TRUE(Listed("User/Round Trip"));
  json imported = g_library.GetObjectJson("User/Round Trip");
  imported.erase("type");  // the library records the kind it recognised
  EXPECT_EQ(imported, record);
}

// A shipped workspace cannot be saved in place; its export once held the shipped
// file's old content, and said it could not save.
TEST_F(WorkspaceTest, ExportingAChangedShippedWorkspaceExportsWhatTheUserSees) {
  constexpr char kShipped[] = "Standard/Workspace-1Spin-Echo";
  ASSERT_TRUE(g_sim.loadProject(kShipped));
  const json shipped = g_library.GetObjectJson(kShipped);
  ASSERT_NE(shipped.at("project").at("Initial State"), "I1x");
  g_sim.setRhoInitialExpr("I1x");
  const std::string path = dir / "shipped.qvw";
  ScriptDialogs(path + "\n");
  apptest::LogCapture log;
  ChooseFile("Export Workspace...");
  const std::string& text = log.Text();
  EXPECT_TRUE(log.Logged("MSG:Saved project '" + std::string(kShipped) + "' to file '" + path + "'")) << text;
  EXPECT_FALSE(log.Contains("ERROR")) << text;
  const json exported = json::parse(ReadAll(path));
  EXPECT_EQ(exported.at("name"), shipped.at("name"));
  EXPECT_EQ(exported.at("project").at("Initial State"), "I1x");
  json system;
  g_sim.to_json(system);
  EXPECT_EQ(exported.at("project").at("Spin System"), system);
  EXPECT_EQ(g_library.GetObjectJson(kShipped), shipped);
}

TEST_F(WorkspaceTest, DeleteAsksAndNeverDeletesTheDefault) {
  {
    apptest::LogCapture log;
    ChooseFile("Delete Workspace...");
    EXPECT_TRUE(log.Logged("ERROR:Can't delete the Default workspace!"));
  }
  EXPECT_EQ(Window("delete-proj-confirm"), nullptr);
  NewWorkspace("Kept");
  ChooseFile("Delete Workspace...");
  // The safe answer has the keyboard: Enter keeps the workspace.
  ASSERT_NE(tb::TBWidget::focused_widget, nullptr);
  EXPECT_EQ(tb::TBWidget::focused_widget->GetID(), tb::TBID("TBMessageWindow.cancel"));
  Answer(Window("delete-proj-confirm"), "TBMessageWindow.cancel");
  EXPECT_TRUE(Listed("User/Kept"));
  EXPECT_EQ(g_sim.getProjectName(), "User/Kept");
}

TEST_F(WorkspaceTest, FailedExportsSayWhere) {
  struct Case {
    const char* name;
    const char* logged;  // nullptr: nothing
  };
  const std::string unwritable = dir / "missing-folder/out.qvw";
  const Case cases[] = {
      {"cancelled", nullptr},
      {"unwritable", "ERROR:Unable to export project 'User/Default' to file '"},
  };
  ScriptDialogs("cancel\n" + unwritable + "\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::LogCapture log;
    ChooseFile("Export Workspace...");
    EXPECT_FALSE(log.Contains("Saved project")) << log.Text();
    if (c.logged) {
      EXPECT_TRUE(log.Logged(c.logged)) << log.Text();
      EXPECT_TRUE(log.Contains(unwritable)) << log.Text();
    } else {
      EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
    }
  }
}

// Import and Export choose their file in the panels, whose trace lines say what the
// user answered, a cancel as well as a chosen path.
TEST_F(WorkspaceTest, TheFilePanelsTraceEveryAnswer) {
  struct Case {
    const char* entry;
    std::string answer;
    std::string traced;
  };
  const std::string exported = dir / "traced.qvw";
  const Case cases[] = {
      {"Export Workspace...", "cancel", "doSaveAs Cancel\n"},
      {"Export Workspace...", exported, "doSaveAs OK\ndoSaveAs filename = " + exported + "\n"},
      {"Import...", "cancel", "doOpen\ndoOpen got Cancel\n"},
      {"Import...", exported, "doOpen\ndoOpen got OK\ndoOpen filename = " + exported + "\n"},
  };
  std::string answers;
  for (const Case& c : cases) answers += c.answer + "\n";
  ScriptDialogs(answers);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " " + c.answer);
    ::testing::internal::CaptureStderr();
    ChooseFile(c.entry);
    std::istringstream written(::testing::internal::GetCapturedStderr());
    std::string traced;
    for (std::string line; std::getline(written, line);)
      if (line.rfind("do", 0) == 0) traced += line + "\n";
    EXPECT_EQ(traced, c.traced);
  }
  EXPECT_NE(Window("Import Object Name"), nullptr) << "the chosen file is offered for import";
}

// A failed export must leave the file it was to replace as it was, byte for
// byte: once it opened the target with truncate and a full disk left half a file.
TEST_F(WorkspaceTest, AFailedExportLeavesThePreviousFileWhole) {
  const std::string previous = R"({"name":"Earlier","type":1,"project":{}})";
  const std::string readonly = dir / "readonly.qvw";
  WriteAll(readonly, previous);
  ASSERT_EQ(::chmod(readonly.c_str(), 0444), 0);
  const std::string fifo = dir / "fifo.qvw";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string folder = dir / "folder.qvw";
  std::filesystem::create_directory(folder);
  const std::string limited = dir / "limited.qvw";
  WriteAll(limited, previous);
  ScriptDialogs(readonly + "\n" + fifo + "\n" + folder + "\n" + limited + "\n");
  for (const std::string& target : {readonly, fifo, folder}) {
    SCOPED_TRACE(target);
    apptest::LogCapture log;
    ChooseFile("Export Workspace...");
    EXPECT_TRUE(log.Logged("ERROR:Unable to export project 'User/Default' to file '" + target + "': ")) << log.Text();
    EXPECT_FALSE(log.Contains("Saved project")) << log.Text();
  }
  EXPECT_EQ(ReadAll(readonly), previous);
  struct stat st;
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // Past a file-size limit (the program ignores SIGXFSZ, so the write fails). The
  // user's message queue is read before a frame shows it, since captured output
  // could not pass the limit either.
  boundedchild::Limits limits;
  limits.file_bytes = 16;
  const boundedchild::Outcome outcome = boundedchild::RunInChild(
      [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        std::string message;
        DebugLevel level = MSG;
        while (GetNextErrorMsg(message, level)) {}
        apptest::ChooseInFileMenu(*frame, "Export Workspace...");
        bool reported = false;
        while (GetNextErrorMsg(message, level))
          reported |= level == ERROR &&
                      message.rfind("Unable to export project 'User/Default' to file '" + limited + "': ", 0) == 0;
        return reported ? 0 : 1;
      },
      limits);
  EXPECT_TRUE(outcome.ExitedWith(0)) << "the failure was not reported: " << outcome.Describe();
  EXPECT_EQ(ReadAll(limited), previous);
}

TEST_F(WorkspaceTest, ImportNames) {
  const std::string file = dir / "echo.json";
  WriteAll(file, R"({"table":[],"name":"Proposed"})");
  struct Case {
    const char* typed;
    const char* logged;
  };
  const Case cases[] = {
      {"Echo", nullptr},
      {"Echo", "ERROR:Import failed, object 'User/Echo' already exists."},
      {"a:b", "ERROR:Invalid Name 'a:b', names may not contain"},
      {"a;b", "ERROR:Invalid Name 'a;b'"},
      {"User/Echo2", "ERROR:Invalid Name 'User/Echo2'"},
      {"", "ERROR:Invalid Name ''"},
      {"Imp~",
       "ERROR:Cant save to 'User/Imp~': names ending in '~' are kept for backups and are not listed; choose another "
       "name"},
  };
  std::string script;
  for (size_t i = 0; i < std::size(cases); ++i) script += file + "\n";
  ScriptDialogs(script);
  json first_import;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    apptest::LogCapture log;
    ChooseFile("Import...");
    tb::TBWidget* prompt = Window("Import Object Name");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(Field(prompt), "Proposed");
    prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->SetText(c.typed);
    const std::string file_before = ReadAll(dir / "user-sequences.json");
    Answer(prompt, "GetNameWindow.ok");
    EXPECT_EQ(Window("Import Object Name"), nullptr);
    if (c.logged) {
      EXPECT_TRUE(log.Logged(c.logged)) << log.Text();
      EXPECT_EQ(ReadAll(dir / "user-sequences.json"), file_before) << "nothing is written";
    } else {
      EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
    }
    // Refused imports leave the object of the first one as it was.
    if (first_import.is_null()) first_import = g_library.GetObjectJson("User/Echo");
    EXPECT_EQ(g_library.GetObjectJson("User/Echo"), first_import);
  }
  EXPECT_EQ(g_library.GetObjectType("User/Imp~"), ObjectLibraryThing::OBJ_NONE);
}

TEST_F(WorkspaceTest, DroppedPulseProgramAndShapeAreImportedAndUsable) {
  const std::string program = dir / "onepulse";
  const std::string shape = dir / "rect.shape";
  WriteAll(program, kPulseProgram);
  WriteAll(shape, kShape);
  Drop({program, dir / "missing", shape});
  const std::vector<tb::TBWidget*> prompts = Windows("Import Object Name");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(Field(prompts[0]), "onepulse");
  EXPECT_EQ(Field(prompts[1]), "rect.shape");
  Answer(prompts[1], "GetNameWindow.ok", "Rect");
  EXPECT_EQ(Windows("Import Object Name").size(), 1u);
  Answer(prompts[0], "GetNameWindow.ok");

  const std::shared_ptr<Sequence> sequence = g_library.GetSequence("User/onepulse");
  ASSERT_NE(sequence, nullptr);
  EXPECT_TRUE(sequence->get_errors().empty());
  frame->TryLoadSequence("User/onepulse");
  ASSERT_NE(g_sim.getSequence(), nullptr);
  EXPECT_EQ(g_sim.getSequence()->fullname(), "User/onepulse");
  EXPECT_GT(g_sim.timeline().numFrames(), 0u);
  EXPECT_NE(g_library.GetPulse("User/Rect"), nullptr);
}

// A workspace of a later version keeps what this one does not know, and a
// preference of a form this one cannot read is repaired when read, never used.
TEST_F(WorkspaceTest, AnOpenedWorkspaceKeepsUnknownMembersAndRepairsItsPrefs) {
  json record = g_library.GetObjectJson("User/Default");
  record["name"] = "Later";
  record["zzz"] = {{"from", "a later version"}};
  record["project"]["Extra"] = json::array({1, 2});
  record["project"]["Prefs"] = {{"Current Layout", {{"rows", 2}}}, {"NoSuchPref", "kept"}};
  const std::string path = dir / "later.qvw";
  WriteAll(path, record.dump());
  frame->ImportAndOpen(path);
  tb::TBWidget* prompt = Window("Import Object Name");
  ASSERT_NE(prompt, nullptr);
  Answer(prompt, "GetNameWindow.ok");
  Steps(3);
  EXPECT_EQ(g_sim.getProjectName(), "User/Later");
  EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), 4);
  EXPECT_EQ(g_prefs.GetPref("Current Layout").at("value"), 4);
  EXPECT_EQ(g_prefs.GetPref("NoSuchPref").at("value"), "kept");
  const json& stored = g_library.GetObjectJson("User/Later");
  EXPECT_EQ(stored.at("zzz"), record["zzz"]);
  EXPECT_EQ(stored.at("project").at("Extra"), record["project"]["Extra"]);
  for (const char* name : {"Current Layout", "NoSuchPref"}) g_prefs.SetProject(name, false);
  g_prefs.DeletePref("NoSuchPref");
  DismissMessages();
}

// Real shape files of both formats are offered for import and land as pulses.
TEST_F(WorkspaceTest, DroppedCorpusShapesAreImportedAsPulses) {
  QV_SKIP_WITHOUT_CORPUS();
  for (const char* file : {"shapes/Rect100.1", "shapes/Crp60,1,20.1", "rf/gauss.RF", "rf/hard.RF"}) {
    SCOPED_TRACE(file);
    Drop({corpus_test::corpusDir() + "/" + file});
    const std::vector<tb::TBWidget*> prompts = Windows("Import Object Name");
    ASSERT_EQ(prompts.size(), 1u);
    const std::string name = "User/" + Field(prompts[0]);
    Answer(prompts[0], "GetNameWindow.ok");
    EXPECT_EQ(g_library.GetObjectType(name), ObjectLibraryThing::OBJ_PULSE);
    EXPECT_NE(g_library.GetPulse(name), nullptr);
  }
}

// Files that are none of the importable kinds are refused before any prompt,
// each saying why, and what the library holds stays as it was.
TEST_F(WorkspaceTest, DroppedFilesOfOtherKindsAreRefused) {
  struct Case {
    const char* file;
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"notes.txt", "Shopping list: eggs, milk\n",
       "it is not a workspace, sequence, pulse program or pulse shape file"},
      {"numbers.json", "[1, 2, 3]", "it is JSON, but not a workspace, sequence or pulse record"},
      {"other.json", R"({"colour":"red"})", "it is JSON, but not a workspace, sequence or pulse record"},
      {"empty", "", "it is empty"},
      {"comments.ppg", ";only a comment\n\n", "it is not a workspace, sequence, pulse program or pulse shape file"},
      {"conflict.qvw", "<<<<<<< HEAD\n{\"name\":\"W\",\"project\":{}}\n=======\n{\"name\":\"V\"}\n>>>>>>> other\n",
       "it is not a workspace, sequence, pulse program or pulse shape file (as a pulse shape, Line:1 error: "
       "merge-conflict marker"},
      {"broken.ppg", ";a one-pulse experiment\n1 ze\n  d1 )\nexit\n",
       "it was taken for a pulse program (line 2 reads as a statement), but it does not parse: Line 3:"},
      {"ir.dx", "##TITLE= IR\n##DATA TYPE= INFRARED SPECTRUM\n##XYDATA=(X++(Y..Y))\n1 2 3\n##END=\n",
       "it is a JCAMP-DX spectrum (DATA TYPE= INFRARED SPECTRUM), not a pulse shape"},
  };
  const json before = g_library.GetObjectJson("User/Default");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteAll(dir / c.file, c.text);
    apptest::LogCapture log;
    Drop({dir / c.file});
    EXPECT_TRUE(Windows("Import Object Name").empty());
    EXPECT_TRUE(log.Logged(std::string("ERROR:Unable to import '") + c.file + "': " + c.reason)) << log.Text();
  }
  EXPECT_EQ(g_library.GetOwnerSequences("User").size(), 0u);
  EXPECT_EQ(g_library.GetOwnerPulses("User").size(), 0u);
  EXPECT_EQ(g_library.GetObjectJson("User/Default"), before);
}

// A workspace is read as its open reads it, its own sequence and spin system too,
// before any prompt: one that would not open is refused naming the member, and
// nothing of it is stored.
TEST_F(WorkspaceTest, WorkspacesThatWouldNotOpenAreRefusedNamingTheMember) {
  const json table = json::parse(R"([{"f1":{"angle":90,"phase":0}},{"delay":{"duration":10,"unit":1}}])");
  const json sound = {{"name", "Own"}, {"type", 2}, {"table", table}};
  const json unnamed = {{"Channels", "x"}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {0}}};
  const std::string unnamedReason = "no entry of \"Channels\" names the nucleus 'n1'";
  const auto withSequence = [&](const char* member, const json& value) {
    json sequence = sound;
    sequence[member] = value;
    return sequence;
  };
  const struct Case {
    const char* member;
    json value;
    std::string reason;
  } cases[] = {
      {"Sequence Obj", withSequence("table", "x"), "\"Sequence Obj\": it does not read as a sequence: "},
      {"Sequence Obj", withSequence("table", json::array({5})), "\"Sequence Obj\": it does not read as a sequence: "},
      {"Sequence Obj", withSequence("menu_path", 5), "\"Sequence Obj\": its \"menu_path\" is not an array of texts"},
      {"Sequence Obj", withSequence("name", 5), "\"Sequence Obj\": its \"name\" is not text"},
      {"Sequence Obj", withSequence("type", 2.5),
       "\"Sequence Obj\": its \"type\" is not a whole number from 0 to 2147483647"},
      {"Sequence Obj", withSequence("Spin System", unnamed),
       "\"Sequence Obj\": its \"Spin System\" cannot be applied: " + unnamedReason},
      {"Sequence Obj", 5, "\"Sequence Obj\": it is not a sequence record (a JSON object)"},
      {"Sequence Obj", "x", "\"Sequence Obj\": it is not a sequence record (a JSON object)"},
      {"Spin System", 5, "\"Spin System\": "},
      {"Spin System", unnamed, "\"Spin System\": " + unnamedReason},
  };
  const json before = g_library.GetObjectJson("User/Default");
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    json project = {{"Sequence", "User/Own"}, {"Sequence Obj", sound}};
    project[c.member] = c.value;
    const std::string file = "w" + std::to_string(index++) + ".qvw";
    WriteAll(dir / file, json{{"name", "W"}, {"type", 1}, {"project", project}}.dump());
    apptest::LogCapture log;
    frame->ImportAndOpen(dir / file);
    EXPECT_TRUE(Windows("Import Object Name").empty());
    EXPECT_TRUE(
        log.Logged("ERROR:Unable to import '" + file + "': it is a workspace that cannot be opened: " + c.reason))
        << log.Text();
    DismissMessages();
  }
  // A sequence on its own is attached with its spin system just the same.
  WriteAll(dir / "seq.json", withSequence("Spin System", unnamed).dump());
  {
    apptest::LogCapture log;
    Drop({dir / "seq.json"});
    EXPECT_TRUE(Windows("Import Object Name").empty());
    EXPECT_TRUE(
        log.Logged("ERROR:Unable to import 'seq.json': its \"Spin System\" cannot be applied: " + unnamedReason))
        << log.Text();
    DismissMessages();
  }
  EXPECT_TRUE(g_library.GetOwnerSequences("User").empty());
  EXPECT_EQ(g_library.GetOwnerProjects("User"), std::vector<std::string>{"User/Default"});
  EXPECT_EQ(g_sim.getProjectName(), "User/Default");
  EXPECT_EQ(g_library.GetObjectJson("User/Default"), before);

  // One that reads opens clean with its own sequence, and the save at the end
  // writes back that sequence, not the one open before.
  WriteAll(dir / "sound.qvw",
           json{{"name", "W"}, {"type", 1}, {"project", {{"Sequence", "User/Own"}, {"Sequence Obj", sound}}}}.dump());
  frame->ImportAndOpen(dir / "sound.qvw");
  tb::TBWidget* prompt = Window("Import Object Name");
  ASSERT_NE(prompt, nullptr);
  apptest::LogCapture log;
  Answer(prompt, "GetNameWindow.ok");
  Steps(3);
  EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
  EXPECT_FALSE(log.Contains("WARN")) << log.Text();
  EXPECT_EQ(g_sim.getProjectName(), "User/W");
  ASSERT_NE(g_sim.getSequence(), nullptr);
  EXPECT_EQ(g_sim.getSequence()->fullname(), "User/Own");
  ASSERT_TRUE(g_sim.saveProject());
  EXPECT_EQ(g_library.GetObjectJson("User/W").at("project").at("Sequence Obj").at("table"), table);
  EXPECT_EQ(g_library.GetObjectJson("User/W").at("project").at("Sequence"), "User/Own");
}

// A parser's message that quotes a byte which is not UTF-8 shows it escaped: the
// refusal stays one line of valid UTF-8.
TEST_F(WorkspaceTest, ARefusalQuotingABrokenByteShowsItEscaped) {
  WriteAll(dir / "broken-byte.json", "{\"name\":\"a\xff\"}");
  apptest::LogCapture log;
  Drop({dir / "broken-byte.json"});
  EXPECT_TRUE(Windows("Import Object Name").empty());
  log.Text();
  EXPECT_TRUE(log.Logged("ERROR:Unable to import 'broken-byte.json': \"it is not valid JSON: ")) << log.Text();
  EXPECT_TRUE(log.Contains("\\xff")) << log.Text();
  EXPECT_FALSE(log.Contains("\xff")) << log.Text();
  for (const std::string& message : log.Messages()) EXPECT_FALSE(bounded_text::NeedsEscaping(message)) << message;
  DismissMessages();
}

// A refusal quotes what it refuses, but never more than a glance of it, however
// long the file's line or the proposed name.
TEST_F(WorkspaceTest, RefusalsQuotingTheFileStayShort) {
  const std::string huge(100000, 'w');
  struct Case {
    const char* file;
    std::string text;
    std::string reason;
  };
  const Case cases[] = {
      {"long-type.dx", "##TITLE= IR\n##DATA TYPE= " + huge + "\n##XYDATA=(X++(Y..Y))\n1 2 3\n##END=\n",
       "it is a JCAMP-DX data set (DATA TYPE= www"},
      {"open-string.json", R"({"name":")" + huge, "it is not valid JSON: "},
      {"long-word.ppg", "1 ze\n  " + huge + " )\nexit\n",
       "it was taken for a pulse program (line 1 reads as a statement), but it does not parse: Line 2:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteAll(dir / c.file, c.text);
    apptest::LogCapture log;
    Drop({dir / c.file});
    EXPECT_TRUE(Windows("Import Object Name").empty());
    const std::string& text = log.Text();
    EXPECT_TRUE(log.Logged(std::string("ERROR:Unable to import '") + c.file + "': " + c.reason))
        << text.substr(0, 2000);
    EXPECT_LT(LongestLine(text), 4 * bounded_text::kMessageCap);
  }

  // A proposed name the prompt refuses.
  WriteAll(dir / "long-name.json", json{{"table", json::array()}, {"name", "a:" + huge}}.dump());
  Drop({dir / "long-name.json"});
  const std::vector<tb::TBWidget*> prompts = Windows("Import Object Name");
  ASSERT_EQ(prompts.size(), 1u);
  apptest::LogCapture log;
  Answer(prompts[0], "GetNameWindow.ok");
  const std::string& text = log.Text();
  EXPECT_TRUE(log.Logged("ERROR:Invalid Name 'a:www")) << text.substr(0, 2000);
  EXPECT_LT(LongestLine(text), 4 * bounded_text::kMessageCap);
  EXPECT_TRUE(g_library.GetOwnerSequences("User").empty());
}

// A file over the import limit is refused by its size: no prompt, and no read.
TEST_F(WorkspaceTest, OversizedFilesAreRefusedBeforeTheNamePrompt) {
  const std::string big = dir / "huge.ppg";
  WriteAll(big, "");
  std::filesystem::resize_file(big, (size_t(16) << 20) + 1);  // sparse: nothing to read
  apptest::LogCapture log;
  Drop({big});
  EXPECT_TRUE(Windows("Import Object Name").empty());
  EXPECT_TRUE(log.Logged("ERROR:Unable to import 'huge.ppg': the file is 16.0 MB, more than the 16 MB")) << log.Text();
}

// A value of /proc/self/status ("VmRSS:", "VmHWM:") in bytes.
size_t StatusBytes(const std::string& wanted) {
  std::ifstream status("/proc/self/status");
  std::string key;
  size_t kilobytes = 0;
  while (status >> key)
    if (key == wanted && status >> kilobytes) return kilobytes << 10;
  return 0;
}

// The files are written a line at a time: text built whole in the test program
// would leave its heap mapped, and the child could then reuse it unbudgeted.
void WriteProgram(const std::string& path, int lines) {
  std::ofstream out(path, std::ios::binary);
  out << ";three hundred thousand lines\n1 ze\n";
  for (int line = 0; line < lines; ++line) out << (line % 2 ? "  d1\n" : "  p1\n");
  out << "exit\n";
}

// A JCAMP-DX shape just under the import limit: long numbers, as many as fit.
void WriteLargestJcampShape(const std::string& path) {
  constexpr int kPoints = 790000;
  std::ofstream out(path, std::ios::binary);
  out << "##TITLE= Largest\n##JCAMP-DX= 5.00\n##DATA TYPE= Shape Data\n##NPOINTS= " << kPoints
      << "\n##XYPOINTS= (XY..XY)\n";
  for (int i = 0; i < kPoints; ++i) out << fmt("%10.6f, %8.6f\n", 50.0 + (i % 500) * 0.1, 0.0);
  out << "##END=\n";
}

// A Varian RF table with the most points, padded with comments to the import limit.
void WriteLargestVarianShape(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < (8 << 20) / 64; ++i) out << "# padding of a comment line, as long as such a line may be .....\n";
  for (int i = 0; i < (1 << 18); ++i) out << fmt("%13.6f %13.6f 1\n", (i % 360) * 1.0, 1023.0);
}

// Whatever is offered is imported once its name is confirmed: the record that
// the prompt carries is longer than the file, and no size bound refuses it then.
TEST_F(WorkspaceTest, LargeFilesOfferedAreImportedAfterThePrompt) {
  const std::string shape = dir / "large.jdx";
  {
    std::ofstream out(shape, std::ios::binary);
    out << "##TITLE= Large\n##JCAMP-DX= 5.00\n##DATA TYPE= Shape Data\n##XYPOINTS= (XY..XY)\n";
    for (int i = 0; i < 650000; ++i) out << fmt("%10.6f, %8.6f\n", 50.0 + (i % 500) * 0.1, (i % 360) * 1.0);
    out << "##END=\n";
  }
  ASSERT_GT(std::filesystem::file_size(shape), size_t(13) << 20);
  const std::string program = dir / "long.ppg";
  WriteProgram(program, 2200000);
  ASSERT_GT(std::filesystem::file_size(program), size_t(10) << 20);
  const std::pair<std::string, ObjectLibraryThing::ObjectType> cases[] = {{shape, ObjectLibraryThing::OBJ_PULSE},
                                                                          {program, ObjectLibraryThing::OBJ_PPG}};
  for (const auto& [path, kind] : cases) {
    SCOPED_TRACE(path);
    frame->HandleImportFile(path);
    const std::vector<tb::TBWidget*> prompts = Windows("Import Object Name");
    ASSERT_EQ(prompts.size(), 1u);
    const std::string name = "User/" + Field(prompts[0]);
    apptest::LogCapture log;
    Answer(prompts[0], "GetNameWindow.ok");
    for (const char* failure : {"Unable to import", "Import failed"})
      EXPECT_EQ(log.Text().find(failure), std::string::npos) << log.Text().substr(0, 2000);
    EXPECT_EQ(g_library.GetObjectType(name), kind);
  }
}

// Hostile files, each imported in a forked child under an address-space budget far
// below what an unbounded reader would take, with a watchdog; after it the window
// must still take the next import.
TEST_F(WorkspaceTest, ImportsStayWithinAMemoryBudget) {
  if (!boundedchild::AddressLimitApplies())
    GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under an address-space limit";
  struct Case {
    const char* file;
    std::function<void(const std::string&)> write;
    size_t budget;        // address space the child may add
    const char* refusal;  // nullptr: offered under its file name
  };
  const Case cases[] = {
      {"long.ppg", [](const std::string& path) { WriteProgram(path, 300000); }, size_t(56) << 20, nullptr},
      {"largest.jdx", WriteLargestJcampShape, size_t(128) << 20, nullptr},
      {"largest.RF", WriteLargestVarianShape, size_t(64) << 20, nullptr},
      {"huge.txt",
       [](const std::string& path) {
         WriteAll(path, "");
         std::filesystem::resize_file(path, size_t(100) << 20);  // sparse: nothing to read
       },
       size_t(32) << 20, "ERROR:Unable to import 'huge.txt': the file is 100.0 MB"},
  };
  const std::string next = dir / "onepulse";
  WriteAll(next, kPulseProgram);
  for (const Case& c : cases) {
    const std::string path = dir / c.file;
    c.write(path);
    const boundedchild::Limits limits{c.budget, size_t(16) << 20, testsupport::HangGuard(std::chrono::seconds(6))};
    const boundedchild::Outcome outcome = boundedchild::RunInChild(
        [&] {
          malloc_trim(0);
          const size_t resident = StatusBytes("VmRSS:");
          apptest::LogCapture log;
          frame->HandleImportFile(path);
          const size_t grown = StatusBytes("VmHWM:") - std::min(resident, StatusBytes("VmHWM:"));
          const std::vector<tb::TBWidget*> prompts = Windows("Import Object Name");
          const bool answered =
              c.refusal ? prompts.empty() && log.Logged(c.refusal) : prompts.size() == 1 && Field(prompts[0]) == c.file;
          frame->HandleImportFile(next);
          const bool next_answered = Windows("Import Object Name").size() == prompts.size() + 1;
          std::printf("the import's peak grew by %zu MB\n%s\n", grown >> 20, log.Text().substr(0, 2000).c_str());
          return answered && next_answered ? 0 : 1;
        },
        limits);
    EXPECT_TRUE(outcome.ExitedWith(0)) << c.file << ": " << outcome.Describe() << "\n" << outcome.output;
    std::filesystem::remove(path);
  }
}

// The text of the message window the main window shows, or "" without one.
std::string MessageShown(tb::TBWidget* root) {
  auto* window = root->GetWidgetByIDAndType<tb::TBMessageWindow>(tb::TBID("error-win"));
  if (!window) return "";
  std::string text;
  std::function<void(tb::TBWidget*)> visit = [&](tb::TBWidget* widget) {
    if (auto* field = tb::TBSafeCast<tb::TBEditField>(widget)) text += field->GetText().CStr();
    for (tb::TBWidget* child = widget->GetFirstChild(); child; child = child->GetNext()) visit(child);
  };
  visit(window);
  return text;
}

std::string DetailText(tb::TBWidget* frame) {
  auto* details = frame->GetWidgetByIDAndType<tb::TBEditField>(tb::TBID("sim_details"));
  return details && details->GetVisibility() == tb::WIDGET_VISIBILITY_VISIBLE ? details->GetText().CStr() : "";
}

// The corpus's zg includes <Avance.incl> from its own folder: it comes in as a
// pulse program, and choosing it says where it stops, in the window.
TEST_F(WorkspaceTest, ImportedCorpusProgramIsAProgramThatSaysWhereItStops) {
  QV_SKIP_WITHOUT_CORPUS();
  QV_REQUIRE_CPP();
  Drop({corpus_test::corpusDir() + "/pulseprograms/zg"});
  const std::vector<tb::TBWidget*> prompts = Windows("Import Object Name");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(Field(prompts[0]), "zg");
  Answer(prompts[0], "GetNameWindow.ok");
  EXPECT_EQ(g_library.GetObjectType("User/zg"), ObjectLibraryThing::OBJ_PPG);
  EXPECT_TRUE(g_library.GetOwnerPulses("User").empty());

  DismissMessages();
  frame->TryLoadSequence("User/zg");
  Step();
  ASSERT_NE(g_sim.getSequence(), nullptr);
  EXPECT_EQ(g_sim.getSequence()->fullname(), "User/zg");
  const std::string shown = MessageShown(app.GetRoot());
  EXPECT_NE(shown.find("'mc #0 to 2 ' (zg line 23) Unimplemented sequence command."), std::string::npos) << shown;
  EXPECT_NE(DetailText(frame).find("[Sequence stopped: Line "), std::string::npos) << DetailText(frame);
  EXPECT_NE(DetailText(frame).find("(zg line 23)"), std::string::npos) << DetailText(frame);
}

// A JCAMP-DX spectrum is no pulse: nothing is stored, and the user is told why.
TEST_F(WorkspaceTest, ImportedSpectrumStoresNothingAndSaysWhy) {
  QV_SKIP_WITHOUT_CORPUS();
  for (const char* file : {"jcamp-fix.dx", "compound.jdx", "fixinc4.jdx"}) {
    SCOPED_TRACE(file);
    apptest::LogCapture log;
    Drop({corpus_test::corpusDir() + "/jcampdx/" + file});
    EXPECT_TRUE(Windows("Import Object Name").empty());
    EXPECT_TRUE(log.Logged(std::string("ERROR:Unable to import '") + file + "': it is a JCAMP-DX ")) << log.Text();
    EXPECT_NE(log.Text().find("not a pulse shape"), std::string::npos) << log.Text();
  }
  EXPECT_TRUE(g_library.GetOwnerPulses("User").empty());
}

// A library program that does not parse is kept as the current sequence with
// its error, which the window shows with its line until another is chosen.
TEST_F(WorkspaceTest, ChosenBrokenProgramShowsItsLineInTheWindow) {
  std::string name = "User/Broken";
  ASSERT_EQ(g_library.ImportObject(
                json{{"type", 3}, {"ppg", json::array({";broken", "1 ze", "  d1 )", "exit"})}}.dump(), name),
            0);
  Step();
  DismissMessages();
  frame->TryLoadSequence("User/Broken");
  Step();
  ASSERT_NE(g_sim.getSequence(), nullptr);
  EXPECT_EQ(g_sim.getSequence()->fullname(), "User/Broken");
  const std::string shown = MessageShown(app.GetRoot());
  EXPECT_EQ(shown.rfind("Line 3:", 0), 0u) << shown;
  EXPECT_NE(DetailText(frame).find("[Sequence stopped: Line 3:"), std::string::npos) << DetailText(frame);

  frame->TryLoadSequence("Standard/1Spin-SpinEcho");
  Step();
  EXPECT_EQ(DetailText(frame).find("Sequence stopped"), std::string::npos) << DetailText(frame);
}

// Two files offered together each fit the library; the second, confirmed after
// the first is stored, is refused. The user reads why in one box: the library's
// reason when it gave one, else that the record is no object it knows.
TEST_F(WorkspaceTest, ARefusedImportIsExplainedInOneBox) {
  const std::string first = dir / "A.json";
  const std::string second = dir / "B.json";
  WriteAll(first, json{{"name", "A"}, {"table", json::array()}, {"desc", std::string(2000, 'a')}}.dump());
  WriteAll(second, json{{"name", "B"}, {"table", json::array()}, {"desc", std::string(2000, 'b')}}.dump());
  ASSERT_TRUE(g_library.WriteWriteableOwners());
  const size_t saved = std::filesystem::file_size(dir / "user-sequences.json");
  struct Case {
    const char* what;
    std::function<void(tb::TBWidget& prompt)> before_ok;
    std::string shown;
  };
  const Case cases[] = {
      {"the library file would grow past its bound",
       [&](tb::TBWidget&) { g_library.SetMaxLibraryFileBytes(saved + 3000); },
       "Unable to import 'User/B': the library 'User' would take "},
      {"no library record", [](tb::TBWidget& prompt) { prompt.SetValue(tb::TBValue("[1, 2]")); },
       "Unable to import 'User/B': Invalid or unrecognized object."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_library.SetMaxLibraryFileBytes(library_files::kMaxLibraryFileBytes);
    if (g_library.GetObjectType("User/A") != 0) g_library.DeleteObject("User/A");
    Drop({first, second});
    const std::vector<tb::TBWidget*> prompts = Windows("Import Object Name");
    ASSERT_EQ(prompts.size(), 2u);
    ASSERT_EQ(Field(prompts[1]), "B");
    Answer(prompts[0], "GetNameWindow.ok");
    ASSERT_EQ(g_library.GetObjectType("User/A"), ObjectLibraryThing::OBJ_TABLE);
    DismissMessages();

    apptest::LogCapture log;
    c.before_ok(*prompts[1]);
    Answer(prompts[1], "GetNameWindow.ok");
    // Every message queued has had its frame to be shown in.
    for (int frame_count = 0; frame_count < 5; ++frame_count) Step();
    EXPECT_EQ(log.CountOf("ERROR:"), 1) << log.Text();
    EXPECT_TRUE(log.Logged("ERROR:" + c.shown)) << log.Text();
    EXPECT_EQ(Windows("error-win").size(), 1u);
    const std::string shown = MessageShown(app.GetRoot());
    EXPECT_EQ(shown.rfind(c.shown, 0), 0u) << shown;
    EXPECT_EQ(g_library.GetObjectType("User/B"), 0);
    DismissMessages();
  }
}

// A file's name holding a tab, an escape and DEL, refused under it, cannot split or
// colour the refusal's line, nor show over two lines in the message window.
TEST_F(WorkspaceTest, ARefusedNameWithControlCharactersShowsEscapedOnOneLine) {
  const std::string file = dir / "odd.json";
  const std::string name = "Tab\tEsc\x1b[31mDel\x7f";
  WriteAll(file, json{{"name", name}, {"table", json::array()}}.dump());
  ScriptDialogs(file + "\n");
  DismissMessages();
  apptest::LogCapture log;
  ChooseFile("Import...");
  tb::TBWidget* prompt = Window("Import Object Name");
  ASSERT_NE(prompt, nullptr);
  const std::string proposed = Field(prompt);
  Answer(prompt, "GetNameWindow.ok");
  for (int frame_count = 0; frame_count < 5; ++frame_count) Step();
  log.Text();
  EXPECT_EQ(proposed, name);
  const std::string refusal = R"(Import failed, object "User/Tab\tEsc\u001b[31mDel\u007f" already exists.)";
  EXPECT_EQ(log.CountOf("Import failed"), 1) << log.Text();
  EXPECT_TRUE(log.Logged("ERROR:" + refusal)) << log.Text();
  EXPECT_FALSE(log.Contains(name)) << log.Text();
  for (const std::string& message : log.Messages()) EXPECT_FALSE(bounded_text::HasControlCharacter(message)) << message;
  EXPECT_EQ(MessageShown(app.GetRoot()), refusal + "\n");
  EXPECT_EQ(g_library.GetObjectType("User/" + name), 0);
  DismissMessages();
}

// A shape with lines before "##TITLE=": what its import logs, from the drop to
// the stored pulse, names the lines an editor shows.
TEST_F(WorkspaceTest, AnImportedShapesWarningsNameTheLinesOfTheFile) {
  const std::string shape = dir / "late.shape";
  WriteAll(shape, "\n\n\n##TITLE= p\n##DATA TYPE= Shape Data\n##XYPOINTS=(XY..XY)\n100, 0\n##END=\n");
  apptest::LogCapture log;
  Drop({shape});
  const std::vector<tb::TBWidget*> prompts = Windows("Import Object Name");
  ASSERT_EQ(prompts.size(), 1u);
  Answer(prompts[0], "GetNameWindow.ok");
  const std::string logged = log.Text();
  EXPECT_EQ(g_library.GetObjectType("User/late.shape"), ObjectLibraryThing::OBJ_PULSE);
  EXPECT_EQ(testsupport::CountOf(logged, "Line:9:0^72 warn:"), 3) << logged;
  EXPECT_EQ(logged.find("Line:6"), std::string::npos) << logged;
}

TEST_F(WorkspaceTest, PreferencesAndQuitEntries) {
  EXPECT_TRUE(ChooseFile("Preferences..."));
  EXPECT_NE(frame->GetWidgetByID(tb::TBID("Preferences")), nullptr);
  ChooseFile("Quit Quorvane");
  EXPECT_EQ(backend.Count(AppBackend::EVENT_QUIT_REQUEST), 1);
}

TEST_F(WorkspaceTest, OpeningAListedWorkspaceLoadsItAndIsNotHandled) {
  NewWorkspace("Other");
  g_sim.loadProject("User/Default");
  EXPECT_FALSE(ChooseFile("User/Other"));
  EXPECT_EQ(g_sim.getProjectName(), "User/Other");
}

#ifdef QV_PROGRAM_PATH

// The built program under the X server, its file panels answered by a script:
// a workspace exported, imported back, exported again and deleted.
class WorkspaceProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(prefs);
  }
  void TearDown() override { unsetenv("QV_DIALOGS_SCRIPT"); }
  std::string Run(const std::string& workspace, const std::vector<std::string>& events, const std::string& answers,
                  const std::string& png = {}) {
    const std::string script = dir / ("dialogs" + std::to_string(++runs_) + ".txt");
    WriteAll(script, answers);
    setenv("QV_DIALOGS_SCRIPT", script.c_str(), 1);
    std::vector<std::string> actions{R"({"action":"MainFrame","Project":")" + workspace + R"("})"};
    for (const std::string& event : events) actions.push_back(R"({"action":"event","EventStr":")" + event + R"("})");
    if (!png.empty()) actions.push_back(apptest::SavePngAction(png));
    actions.push_back(R"({"action":"quit"})");
    return apptest::RunScriptedProgram(dir, prefs, actions).output;
  }
  static std::vector<std::string> FileMenu(const char* entry) {
    return {"e:CLICK,id:menu_file", std::string("e:CLICK,id:menu_file_popup,ri:") + entry};
  }
  static json Project(const std::string& path) { return json::parse(ReadAll(path)).at("project"); }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";

 private:
  int runs_ = 0;
};

TEST_F(WorkspaceProgram, ExportImportAndDeleteRoundTrip) {
  const std::string first = dir / "first.qvw";
  std::string log = Run("Standard/Workspace-2Spin-WeakHomo", FileMenu("Export Workspace..."), first + "\n");
  ASSERT_TRUE(std::filesystem::exists(first)) << log;

  std::vector<std::string> import = FileMenu("Import...");
  const std::string prompt_png = dir / "import-prompt.png";
  log = Run("User/Default", import, first + "\n", prompt_png);
  EXPECT_PNG_MATCHES_REFERENCE(prompt_png, "mainframe/import-prompt");
  import.push_back("e:CLICK,id:GetNameWindow.ok");
  log = Run("User/Default", import, first + "\n");
  EXPECT_EQ(log.find("Import failed"), std::string::npos) << log;

  const json library = json::parse(ReadAll(prefs + "/sequences.json"));
  const auto imported = std::find_if(library.begin(), library.end(), [](const json& record) {
    return record.value("name", "") == "Workspace-2Spin-WeakHomo";
  });
  ASSERT_NE(imported, library.end()) << library.dump(1);
  // The workspace names the sequence that lives only in it; that name is the
  // imported workspace's own, so the import keeps the sequence's record alone.
  json exported = Project(first);
  EXPECT_EQ(exported.value("Sequence", ""), "Workspace-2Spin-WeakHomo") << exported.dump();
  exported.erase("Sequence");
  EXPECT_EQ(imported->at("project"), exported);

  std::vector<std::string> remove = FileMenu("Delete Workspace...");
  remove.push_back("e:CLICK,id:TBMessageWindow.ok");
  log = Run("User/Workspace-2Spin-WeakHomo", remove, "");
  EXPECT_EQ(ReadAll(prefs + "/sequences.json").find("Workspace-2Spin-WeakHomo"), std::string::npos) << log;
}

#endif  // QV_PROGRAM_PATH

}  // namespace

// The refusal of an export chosen in the File menu is shown in the main
// window's own message box: over the menu, which is no longer drawn, and
// answered by its first click.
TEST_F(WorkspaceTest, TheRefusalOfAnExportIsShownAboveTheMenuThatChoseIt) {
  // Windows fade in and out as in the program: the chosen menu is still there, fading.
  struct Fading {
    Fading() { tb::TBWidgetsAnimationManager::Init(); }
    ~Fading() {
      tb::TBAnimationManager::AbortAllAnimations();
      tb::TBWidgetsAnimationManager::Shutdown();
    }
  } fading;
  ScriptDialogs(dir / "missing-folder/out.qvw" + "\n");
  auto* menu = new tb::TBMenuWindow(frame->GetWidgetByID(tb::TBID("menu_file")), tb::TBID("menu_file_popup"));
  ASSERT_TRUE(menu->Show(frame->FileMenu(), tb::TBPopupAlignment()));
  const tb::TBWidgetSafePointer menu_alive(menu);
  int entry = 0;
  while (entry < frame->FileMenu()->GetNumItems() &&
         frame->FileMenu()->GetItemID(entry) != tb::TBID("Export Workspace..."))
    ++entry;
  tb::TBWidget* item = menu->GetList()->GetItemWidget(entry);
  ASSERT_NE(item, nullptr);
  tbtest::ClickWidget(*item);
  Step();
  auto* error = app.GetRoot()->GetWidgetByIDAndType<tb::TBMessageWindow>(tb::TBID("error-win"));
  ASSERT_NE(error, nullptr);
  EXPECT_NE(MessageShown(app.GetRoot()).find("Unable to export project"), std::string::npos);
  for (tb::TBWidget* above = error->GetNext(); above; above = above->GetNext())
    EXPECT_FALSE(above->IsOfType<tb::TBWindow>()) << "a window above the message";
  ASSERT_NE(menu_alive.Get(), nullptr);
  EXPECT_FALSE(menu->GetVisibilityCombined()) << "the menu is drawn";
  const tb::TBWidgetSafePointer error_alive(error);
  tbtest::ClickWidget(*error->GetWidgetByID(tb::TBID("TBMessageWindow.ok")));
  tb::TBAnimationManager::AbortAllAnimations();
  EXPECT_EQ(error_alive.Get(), nullptr);
  EXPECT_EQ(menu_alive.Get(), nullptr);
}
