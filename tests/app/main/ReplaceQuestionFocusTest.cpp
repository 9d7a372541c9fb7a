// The question whether to replace a workspace of the user's opens with the keyboard
// on Cancel, on each way to it: a Return pressed for the name prompt a moment too
// long lands on the question before anyone reads it, and must keep the workspace.
// The question whether to replace a sequence keeps Ok first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "app/main/MainFrame.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/windows/EventString.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "platform/Registration.h"
#include "sim/Simulation.h"
#include "support/FileText.h"
#include "testing/tb_test_support.h"

namespace {

class ReplaceQuestionFocus : public apptest::AppTest {
 protected:
  apptest::ScopedNoOperatorViews no_operator_views;  // before the main window
  ReplaceQuestionFocus() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    RegisterProgramKinds();
    apptest::AddOwnerOnce(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json", "Standard", false);
    testsupport::WriteAll(dir / "user-sequences.json", "[]");
    apptest::AddOwnerOnce(dir / "user-sequences.json", "User", true);
    // The user's library is shared by the tests of this program: each starts empty.
    for (const auto& list : {g_library.GetOwnerProjects("User"), g_library.GetOwnerSequences("User")})
      for (const std::string& name : list) g_library.DeleteObject(name);
    Attach(1280, 800);
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    g_prefs.SetValue("Current Layout", 1, false);
  }
  ~ReplaceQuestionFocus() override { delete frame; }

  tb::TBWidget* Window(const char* id) { return app.GetRoot()->GetWidgetByID(tb::TBID(id)); }
  void PressReturn() {
    tbtest::PressKey(*app.GetRoot(), 0, tb::TB_KEY_ENTER);
    Step();
  }
  // Types `name` into the name prompt `id` and leaves it with Return, as the user does.
  void ReturnInPrompt(const char* id, const char* name) {
    tb::TBWidget* prompt = Window(id);
    ASSERT_NE(prompt, nullptr) << id;
    prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))->SetText(name);
    PressReturn();
    ASSERT_EQ(Window(id), nullptr) << "Return left the prompt " << id << " open";
  }
  void Click(const char* window, const char* button) {
    ASSERT_NE(Window(window), nullptr) << window;
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    Window(window)->GetWidgetByID(tb::TBID(button))->InvokeEvent(click);
    Step();
  }
  // A choice in the File menu, as the pop-up menu reports it.
  void ChooseFile(const char* entry) {
    apptest::ChooseInFileMenu(*frame, entry);
    Step();
  }
  void Shortcut(const char* command) {
    tb::TBWidgetEvent shortcut(tb::EVENT_TYPE_SHORTCUT);
    shortcut.ref_id = tb::TBID(command);
    frame->InvokeEvent(shortcut);
    Step();
  }
  static std::string StoredWorkspaceState(const char* name) {
    return g_library.GetObjectJson(name).at("project").at("Initial State").get<std::string>();
  }

  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

TEST_F(ReplaceQuestionFocus, ReturnOnAReplaceQuestionKeepsAWorkspaceAndReplacesASequence) {
  // The user's workspace "Mine" (I1y) and sequence "Taken" (a pulse-acquire table).
  g_sim.setSequence(g_library.GetSequence("Standard/1Spin-SpinEcho"), true);
  g_sim.setRhoInitialExpr("I1y");
  ASSERT_TRUE(g_sim.saveProjectAs("User/Mine"));
  ASSERT_TRUE(g_library.SaveSequence("User/Taken", g_library.GetSequence("Standard/1Spin-PulseAcquire"), false));
  const auto workspace_mine = [] { return nlohmann::json(StoredWorkspaceState("User/Mine")); };
  const auto sequence_taken = [] { return g_library.GetObjectJson("User/Taken").at("table"); };

  struct Case {
    const char* name;
    std::function<void()> ask;
    const char* question;
    const char* focused;
    std::function<nlohmann::json()> stored;
    bool replaced;  // by the Return
  };
  const Case cases[] = {
      {"NewWorkspace",
       [this] {
         ASSERT_TRUE(g_sim.loadProject("User/Mine"));
         ASSERT_TRUE(g_sim.saveProjectAs("User/Default"));
         g_sim.setRhoInitialExpr("I1x");
         ChooseFile("New Workspace...");
         ReturnInPrompt("New Workspace Name", "Mine");
       },
       "confirm-overwrite-workspace", "TBMessageWindow.cancel", workspace_mine, false},
      {"SaveAsAtQuit",
       [this] {
         ASSERT_TRUE(g_sim.loadProject("Standard/Workspace-1Spin-Echo"));
         g_sim.setRhoInitialExpr("-I1z");  // a state no earlier case leaves in "Mine"
         Shortcut("quit");
         Click("confirm-save-workspace", "TBMessageWindow.yes");
         ReturnInPrompt("get-saveas-workspace", "Mine");
       },
       "confirm-overwrite-workspace", "TBMessageWindow.cancel", workspace_mine, false},
      {"SequenceSaveAs",
       [this] {
         g_sim.setSequence(g_library.GetSequence("Standard/1Spin-SpinEcho"), true);
         Shortcut("save-as");
         ReturnInPrompt("get-saveas-name", "Taken");
       },
       "confirm-overwrite-seq", "TBMessageWindow.ok", sequence_taken, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json before = c.stored();
    c.ask();
    tb::TBWidget* question = Window(c.question);
    ASSERT_NE(question, nullptr);
    ASSERT_NE(tb::TBWidget::focused_widget, nullptr);
    EXPECT_EQ(tb::TBWidget::focused_widget, question->GetWidgetByID(tb::TBID(c.focused)))
        << "the keyboard is on " << idstr(tb::TBWidget::focused_widget->GetID());
    PressReturn();
    EXPECT_EQ(Window(c.question), nullptr);
    EXPECT_EQ(c.stored() != before, c.replaced) << c.stored().dump();
    EXPECT_EQ(backend.Count(AppBackend::EVENT_QUIT_REQUEST), 0);
  }
}

}  // namespace
