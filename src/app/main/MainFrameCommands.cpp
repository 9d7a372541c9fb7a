// The commands behind the Spin System, Initial State, Pulse Sequence, View and
// Help menus, and the new-sequence prompt.
#include <filesystem>

#include "app/main/MainFrame.h"
#include "app/views/SingleFrame.h"
#include "app/windows/EventString.h"
#include "app/windows/GetNameWindow.h"
#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "foundation/GlmJson.h"
#include "foundation/cxx_utils.h"
#include "platform/Audio.h"
#include "platform/PlatformServices.h"
#include "render/Field.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"
#include "tb/tb_widget_event.h"

namespace {

constexpr const char* kHelpFolder = "x/resources/help/";

}  // namespace

// Stored as the enumeration's own number, unsigned as a preference file reads it back.
void MainFrame::SetCurrentLayout(int layout) {
  g_prefs.SetValue("Current Layout", static_cast<DropMapRuRU::Layout>(layout), true);
}

void MainFrame::playBeep() {
  const std::string path = tb::TBSystem::GetRoot() + "x/resources/sound/menu_click_beep.wav";
  playSound(path.c_str(), 64);
}

std::string MainFrame::HelpPageUrl(const std::string& page) {
  std::error_code error;
  std::filesystem::path file = std::filesystem::absolute(tb::TBSystem::GetRoot() + kHelpFolder + page + ".html", error);
  return FileUrl(file.lexically_normal().string());
}

bool MainFrame::HandleSpinSystemChoice(const tb::TBID& choice) {
  struct LayoutEntry {
    const char* label;
    DropMapRuRU::Layout layout;
  };
  static constexpr LayoutEntry kLayouts[] = {
      {"1-Spin", DropMapRuRU::LAYOUT_1SPIN},
      {"2-Spin", DropMapRuRU::LAYOUT_2SPIN},
      {"3-Spin Chain", DropMapRuRU::LAYOUT_3CHAIN},
      {"3-Spin Triangle", DropMapRuRU::LAYOUT_3TRIANGLE},
  };
  for (const LayoutEntry& entry : kLayouts) {
    if (choice == tb::TBID(entry.label)) {
      playBeep();
      SetCurrentLayout(entry.layout);
      return true;
    }
  }
  if (FindMenuToolWindow(ToolMenu::SpinSystem, choice)) {
    playBeep();
    return OpenMenuWindow(ToolMenu::SpinSystem, choice);
  }
  return false;
}

bool MainFrame::HandleInitialStateChoice(const tb::TBID& choice) {
  if (const auto state = rho_table_.find(choice); state != rho_table_.end()) {
    playBeep();
    QVLOG(INFO, "OnEvent, set rho0= ", bounded_text::ShownName(idstr(choice)), "|",
          bounded_text::ShownName(state->second), "\n");
    try {
      g_sim.setRhoInitialExpr(state->second);
    } catch (...) {
      // a state the simulation cannot take leaves the old one
    }
    return true;
  }
  return OpenMenuWindow(ToolMenu::InitialState, choice);
}

bool MainFrame::HandlePulseSequenceChoice(const tb::TBID& choice) {
  if (const auto sequence = sequence_table_.find(choice); sequence != sequence_table_.end()) {
    playBeep();
    const std::string fullname = sequence->second;
    QVLOG(INFO, "set sequence=> ", bounded_text::QuotedName(fullname), "\n");
    TryLoadSequence(fullname);
    return true;
  }
  if (choice == tb::TBID("New Sequence...")) {
    OpenNewSequencePrompt();
  } else if (choice == tb::TBID("Edit Sequence...")) {
    OpenSequenceEditor();
  } else {
    return OpenMenuWindow(ToolMenu::PulseSequence, choice);
  }
  return true;
}

void MainFrame::OpenNewSequencePrompt() {
  auto* prompt = new GetNameWindow(this, "New Sequence Name");
  prompt->SetID(tb::TBID("New Sequence Name"));
  if (tb::TBWidget* edit = prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"))) edit->SetText("");
}

void MainFrame::AnswerNewSequence(const tb::TBWidgetEvent& ev) {
  auto* prompt = ev.target->SafeCastTo<GetNameWindow>();
  if (!prompt) return;
  if (ev.ref_id == tb::TBID("GetNameWindow.ok")) {
    const tb::TBWidget* edit = prompt->GetWidgetByID(tb::TBID("GetNameWindow.edit"));
    if (!edit || edit->GetText().IsEmpty()) QVLOG(ERROR, "Empty name, sequence not created.");
  }
  prompt->Die();
}

bool MainFrame::HandleViewChoice(const tb::TBID& choice) {
  if (OpenMenuWindow(ToolMenu::View, choice)) return true;
  if (choice == tb::TBID("Save Default View")) {
    SaveDefaultView();
    return true;
  }
  if (choice == tb::TBID("menu_make_movie")) {
    nextMovieFrame(0);
    return true;
  }
  if (const auto separation = separation_table_.find(choice); separation != separation_table_.end()) {
    playBeep();
    g_prefs.SetValue("Current Separation", separation->second, true);
    return true;
  }
  for (int i = 0; i < zoom_source_->GetNumItems(); ++i) {
    if (zoom_source_->GetItemID(i) == choice) {
      ChooseZoom(*zoom_source_->GetItem(i));
      return true;
    }
  }
  return false;
}

void MainFrame::SaveDefaultView() {
  const int layout = g_prefs.GetInt("Current Layout", DropMapRuRU::LAYOUT_3TRIANGLE, false);
  const std::vector<tb::TBWidget*> frames = panels();
  if (frames.empty()) return;
  auto* first = frames.front()->SafeCastTo<SingleFrame>();
  Field* field = first ? first->field() : nullptr;
  if (!field) return;
  g_prefs.SetValue(fmt("Default Lookat %d", layout).c_str(), field->getLookat(), false);
  g_prefs.SetValue(fmt("Default View %d", layout).c_str(), field->getView(), false);
  g_prefs.SetValue(fmt("Default World %d", layout).c_str(), field->getModel(), false);
}

void MainFrame::ChooseZoom(const tb::TBGenericStringItem& entry) {
  playBeep();
  int dpi = entry.tag.GetInt();
  if (dpi == -1 && g_prefs.IsSet("DefaultDPI")) dpi = g_prefs.GetInt("DefaultDPI", -1, false);
  g_prefs.SetValue("DPI", dpi, true);
}

void MainFrame::OpenHelpPage(const tb::TBID& choice) {
  if (OpenMenuWindow(ToolMenu::Help, choice)) return;
  for (int i = 0; i < help_source_->GetNumItems(); ++i) {
    if (help_source_->GetItemID(i) != choice) continue;
    const char* page = help_source_->GetItem(i)->tag.GetString();
    if (page && *page) {
      const std::string url = HelpPageUrl(page);
      (url_opener_ ? url_opener_ : OpenUrl)(url.c_str());
    }
    return;
  }
}
