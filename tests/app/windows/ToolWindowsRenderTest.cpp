// Each tool window opened through the scripted action "OpenWindow" and drawn
// with the real skin, fonts and GL renderer at 96 and 192 DPI, and at 192 after
// a session at 96 stored its geometry; the PNG files are left under
// toolwindows/ in the working directory and compared with their references.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/WindowShot.h"
#include "dialogs/dlg_inwindow.h"
#include "app/windows/PhaseColorWindow.h"
#include "sim/Simulation.h"
#include "tb/tb_font.h"
#include "tb/tb_section.h"

namespace {

constexpr int kToolWidth = 900, kToolHeight = 700;
const uint32_t kPickerId = tb::TBGetHash("PhaseColorWindow") + 6;

void ShowDialog(tb::TBWidget* frame, const char* title, const char* message, std::optional<std::string> text,
                dialogs::Buttons buttons) {
  auto* dialog =
      new dialogs::inwindow::DialogWindow(frame, std::move(text), std::make_shared<dialogs::inwindow::DialogAnswer>());
  dialog->Show(title, message, buttons);
}

struct ToolPage {
  const char* name;
  std::string window;  // a tool window's identifier, opened by the scripted action
  uint32_t id;
  std::function<void(tb::TBWidget*)> arrange;  // after opening, before the snapshot
  std::function<std::vector<testsupport::Region>(tb::TBWidget*)> ignored = nullptr;
  std::function<void(tb::TBWidget* frame)> open = nullptr;  // a window that is no tool window
};

struct Density {
  int first_dpi;  // 0: the window opens for the first time
  int dpi;
};

std::string DensityName(const Density& d) {
  return (d.first_dpi ? std::to_string(d.first_dpi) + "to" : std::string()) + std::to_string(d.dpi);
}

// The lines of the about box above "Keyboard shortcuts:" name the build, its
// paths and the machine's GL and SDL; the shortcuts and licences below are compared.
std::vector<testsupport::Region> MachineLines(tb::TBWidget* window) {
  tb::TBWidget* info = window->GetWidgetByID(tb::TBIDC("info"));
  if (!info || !info->GetFont()) return {};
  int x = 0, y = 0;
  info->ConvertToRoot(x, y);
  constexpr int kMachineLines = 17;
  return {{x, y, info->GetRect().w, info->GetFont()->GetHeight() * kMachineLines + info->GetFont()->GetHeight() / 2}};
}

class ToolWindowsRender : public ::testing::TestWithParam<Density> {
 protected:
  void Render(const ToolPage& page) {
    apptest::WindowShot shot;
    shot.dpi = GetParam().dpi;
    shot.first_dpi = GetParam().first_dpi;
    shot.width = kToolWidth;
    shot.height = kToolHeight;
    shot.window = page.window;
    shot.id = tb::TBID(page.id);
    shot.png = std::string("toolwindows/") + page.name + "_" + DensityName(GetParam()) + ".png";
    shot.arrange = page.arrange;
    shot.ignored = page.ignored;
    shot.open = page.open;
    apptest::ShootWindow(shot);
  }
};

}  // namespace

TEST_P(ToolWindowsRender, About) {
  Render({"about", "InfoWindow", tb::TBGetHash("InfoWindow"), nullptr, MachineLines});
}

TEST_P(ToolWindowsRender, Preferences) {
  Render({"preferences", "Preferences", tb::TBGetHash("Preferences"), [](tb::TBWidget* window) {
            if (auto* colors = window->GetWidgetByIDAndType<tb::TBSection>(tb::TBIDC("Colors"))) colors->SetValue(1);
          }});
}

TEST_P(ToolWindowsRender, SystemParameters) {
  const unsigned spins = g_sim.getNumSpins();
  g_sim.setNumSpins(3);
  Render({"sysparams", "SysParamWindow", tb::TBGetHash("SysParamWindow"), nullptr});
  g_sim.setNumSpins(spins);
  g_sim.reset_changed();
}

TEST_P(ToolWindowsRender, ColourLegend) {
  Render({"legend", "PhaseColorWindow", tb::TBGetHash("PhaseColorWindow"),
          [](tb::TBWidget* window) { window->SetRect(tb::TBRect(500, 60, 260, 260)); }});
}

// The picker a swatch opens.
TEST_P(ToolWindowsRender, ColourPicker) {
  Render({"picker", "", kPickerId, nullptr, nullptr,
          [](tb::TBWidget* frame) { new PhaseColorWindow(frame, true, PhaseColorWindow::HUE_LIGHTNESS); }});
}

// The dialogs' fallback, without its wait for the answer.
TEST_P(ToolWindowsRender, InWindowQuestion) {
  Render({"inwindow_question", "", tb::TBGetHash("dialogs.inwindow"), nullptr, nullptr, [](tb::TBWidget* frame) {
            ShowDialog(frame, "Export Workspace", "\"/home/ada/Workspaces/Echo.qvw\" exists. Replace it?", std::nullopt,
                       dialogs::Buttons::YesNo);
          }});
}

TEST_P(ToolWindowsRender, InWindowTextPrompt) {
  Render({"inwindow_prompt", "", tb::TBGetHash("dialogs.inwindow"), nullptr, nullptr, [](tb::TBWidget* frame) {
            ShowDialog(frame, "Export Workspace", "Save as:", std::string("/home/ada/Workspaces/Echo.qvw"),
                       dialogs::Buttons::OkCancel);
          }});
}

INSTANTIATE_TEST_SUITE_P(Dpi, ToolWindowsRender, ::testing::Values(Density{0, 96}, Density{0, 192}, Density{96, 192}),
                         [](const auto& info) { return DensityName(info.param); });
