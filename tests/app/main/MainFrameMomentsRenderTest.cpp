// The main window with the real skin, fonts and GL renderer at moments a user
// met: the in-window file dialog asked for from the open File menu, and the
// expression window after Apply with keys typed on. The pictures are compared
// with their references under mainframe/.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/AppTestSupport.h"
#include "app/AppWidgets.h"
#include "app/WindowShot.h"
#include "app/main/MainFrame.h"
#include "app/main/MainFrameTestSupport.h"
#include "dialogs/dlg_inwindow.h"
#include "foundation/Preferences.h"
#include "jcampdx/ShapedPulse.h"
#include "sim/Simulation.h"
#include "tb/tb_menu_window.h"
#include "testing/tb_test_support.h"

namespace {

class MainFrameMoments : public ::testing::Test {
 protected:
  MainFrameMoments() {
    apptest::EnsureStandardLibrary();
    g_library.RegisterPulseClass<ShapedPulse>();
    RegisterAppWidgetFactories();
  }

  // The main window over a shipped workspace; `act` does what the user did.
  static apptest::WindowShot Shot(const std::string& name, const char* workspace, tb::TBID window,
                                  std::function<void(MainFrame* frame)> act) {
    apptest::WindowShot shot;
    shot.width = 1280;
    shot.height = 800;
    // Made once the application has started, as its "MainFrame" action makes it.
    shot.open = [workspace, act = std::move(act)](tb::TBWidget* stand_in) {
      tb::TBWidget* root = stand_in->GetParentRoot();
      auto* frame = new MainFrame;
      root->AddChild(frame);
      frame->SetRect(tb::TBRect(0, 0, root->GetRect().w, root->GetRect().h));
      frame->TryLoadProject(workspace, true);
      act(frame);
    };
    shot.id = window;
    shot.png = "mainframe/" + name + ".png";
    return shot;
  }

  apptest::SimulationKeeper keeper_;
};

}  // namespace

// Asked for from the File menu while that menu's choice still runs: the menu
// is no longer drawn, the dialog stands alone over the dimmed main window.
TEST_F(MainFrameMoments, TheInWindowDialogOverTheFileMenu) {
  apptest::ShootWindow(Shot(
      "inwindow-over-file-menu", "Standard/Workspace-1Spin-Echo", tb::TBID("dialogs.inwindow"), [](MainFrame* frame) {
        auto* menu = new tb::TBMenuWindow(frame->GetWidgetByID(tb::TBID("menu_file")), tb::TBID("menu_file_popup"));
        ASSERT_TRUE(menu->Show(frame->FileMenu(), tb::TBPopupAlignment()));
        auto* dialog =
            new dialogs::inwindow::DialogWindow(frame, std::string("/home/ada/Workspaces/Workspace-1Spin-Echo.qvw"),
                                                std::make_shared<dialogs::inwindow::DialogAnswer>());
        ASSERT_TRUE(dialog->Show("Export Workspace", "Save as:", dialogs::Buttons::OkCancel));
        EXPECT_FALSE(menu->GetVisibilityCombined());
      }));
}

// Typed as a user would: into the expression, Apply, then more keys, which stay
// in the expression; the main window keeps its two spins.
TEST_F(MainFrameMoments, TheExpressionWindowAfterApplyAndTypedKeys) {
  apptest::ShootWindow(Shot("expression-after-apply", "Standard/Workspace-2Spin-WeakHomo", tb::TBID("EditProdOpWindow"),
                            [](MainFrame* frame) {
                              ASSERT_TRUE(frame->OpenWindow(tb::TBID("EditProdOpWindow"), false));
                              tb::TBWidget* window = frame->GetWidgetByID(tb::TBID("EditProdOpWindow"));
                              ASSERT_NE(window, nullptr);
                              tb::TBWidget* root = frame->GetParentRoot();
                              tb::TBWidget* field = window->GetWidgetByID(tb::TBID("editfield"));
                              ASSERT_NE(field, nullptr);
                              field->SetText("I1x");
                              tbtest::ClickWidget(*field);
                              tbtest::TypeText(*root, "+I2x");
                              tbtest::ClickWidget(*window->GetWidgetByID(tb::TBID("EditProdOpWindow.apply")));
                              tbtest::TypeText(*root, "I1q+");
                              EXPECT_EQ(g_sim.getNumSpins(), 2u);
                              EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1x+I2x");
                              EXPECT_EQ(std::string(field->GetText().CStr()), "I1x+I2xI1q+");
                            }));
}
