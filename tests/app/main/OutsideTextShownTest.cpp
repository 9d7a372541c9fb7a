// Names, paths and messages from outside placed in the main window's styled texts
// (the details, the message windows) show as written: none of them is taken for
// colour markup, whatever it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/main/MainFrame.h"
#include "app/main/MainFrameTestSupport.h"
#include "foundation/AppPaths.h"
#include "foundation/Preferences.h"
#include "tb/tb_system.h"

namespace {

const tb::TBColor kMarkupRed(255, 0, 0);

class OutsideTextShown : public apptest::AppTest {
 protected:
  OutsideTextShown() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    apptest::EnsureStandardLibrary();
    Attach(1280, 800);
  }
  ~OutsideTextShown() override { delete frame; }
  void Build() {
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
  }
  // The lines drawn in `widget` by the frame painted last.
  std::vector<apptest::DrawnLine> LinesIn(const tb::TBWidget& widget) {
    return apptest::DrawnLinesIn(env.texts, widget);
  }
  // A frame of its own, its texts recorded afresh.
  void Frame() {
    env.texts.clear();
    Step();
  }
  // The message windows open now, oldest first.
  std::vector<tb::TBWidget*> MessageWindows(const char* id) {
    std::vector<tb::TBWidget*> found;
    for (tb::TBWidget* child = app.GetRoot()->GetFirstChild(); child; child = child->GetNext())
      if (child->GetID() == tb::TBID(id) && !child->GetIsDying()) found.push_back(child);
    return found;
  }
  static ::testing::AssertionResult NothingRed(const std::vector<apptest::DrawnLine>& lines) {
    return apptest::NoRunDrawnIn(lines, kMarkupRed);
  }
  static std::string Joined(const std::vector<apptest::DrawnLine>& lines) { return apptest::JoinedText(lines); }

  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

TEST_F(OutsideTextShown, MarkupInASchemaOrWorkspaceNameShowsAsWrittenInTheDetails) {
  g_prefs.SetSchema("<color #f00>Red");
  g_prefs.SetValue("Project", "User/<color #f00>W</color>", false);
  g_prefs.SetValue("Show Details", true, false);
  Build();
  frame->update_details();
  const tb::TBWidget* details = frame->GetWidgetByID(tb::TBID("sim_details"));
  ASSERT_NE(details, nullptr);
  Frame();
  const std::vector<apptest::DrawnLine> lines = LinesIn(*details);
  ASSERT_GE(lines.size(), 3u) << Joined(lines);
  EXPECT_EQ(lines[0].text.rfind("Schema: <color #f00>Red, Separation: ", 0), 0u) << Joined(lines);
  EXPECT_EQ(lines[1].text, "Workspace: User/<color #f00>W</color>") << Joined(lines);
  EXPECT_TRUE(NothingRed(lines));
}

// A broken preferences file in a folder so named is set aside; the message window
// says where, and the path it shows is the one on the disk.
TEST_F(OutsideTextShown, MarkupInAFolderPathShowsAsWrittenInTheMessageWindow) {
  const std::string folder = dir / "<color #f00>p";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/prefs.json") << "{ not json";
  set_app_pref_path(folder + "/");
  g_prefs.LoadUserPrefs();
  ASSERT_TRUE(std::filesystem::exists(folder + "/prefs.json.bad"));
  Build();
  // One message a frame, each window over the last: each is read in the frame that
  // shows it, then moved out of the way of the next.
  std::string shown;
  for (int message = 0; message < 2; ++message) {
    Frame();
    tb::TBWidget* newest = MessageWindows("error-win").back();
    const std::vector<apptest::DrawnLine> lines = LinesIn(*newest);
    EXPECT_TRUE(NothingRed(lines));
    shown += Joined(lines);
    newest->SetRect(newest->GetRect().Offset(-10000, 0));
  }
  EXPECT_NE(shown.find("the old file is kept as '" + folder + "/prefs.json.bad'"), std::string::npos) << shown;
}

TEST_F(OutsideTextShown, MarkupInAWorkspaceNameShowsAsWrittenInTheQuestion) {
  g_prefs.SetValue("Project", "User/<color #f00>W", false);
  Build();
  ASSERT_TRUE(apptest::ChooseInFileMenu(*frame, "Delete Workspace..."));
  const std::vector<tb::TBWidget*> questions = MessageWindows("delete-proj-confirm");
  ASSERT_EQ(questions.size(), 1u);
  Frame();
  const std::vector<apptest::DrawnLine> lines = LinesIn(*questions[0]);
  EXPECT_NE(Joined(lines).find("Really delete workspace 'User/<color #f00>W?"), std::string::npos) << Joined(lines);
  EXPECT_TRUE(NothingRed(lines));
}

}  // namespace
