// Building the menus: File, Spin System, Pulse Sequence, View (with Separation
// and Zoom), Help and the menu bar, and the two lists rebuilt from the library.
#include <cmath>
#include <cstdio>
#include <iterator>

#include "app/main/MainFrame.h"
#include "app/main/MenuItems.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "sim/Simulation.h"
#include "tb/tb_skin.h"

namespace {

using tb::TBGenericSeparatorItem;
using tb::TBGenericStringItem;
using tb::TBGenericStringItemSource;

constexpr int kZoomDPIs[] = {-1, 96, 144, 192, 240, 288, 384};
constexpr const char* kSeparationIds[] = {"Separation::NONE", "Separation::PLANE", "Separation::ABS_P",
                                          "Separation::P",    "Separation::J",     "Separation::J_ABS_P",
                                          "Separation::J_P"};
static_assert(std::size(kSeparationIds) == DropMapRuRU::SEP_RANK_ORDER + 1, "one menu entry per separation");

struct HelpEntry {
  const char* label;
  const char* id;
  const char* page;
};
constexpr HelpEntry kHelpEntries[] = {
    {"Tutorial...", "help_tutorial", "tutorial"},
    {"Color Code...", "help_color_code", "color_code"},
    {"DROPS...", "help_drops", "drops_props"},
    {"Sequence Editor...", "help_table_editor", "table_editor"},
    {"Examples...", "help_examples", "examples"},
    {"Challenges...", "help_challenges", "challenges"},
    {"FAQ...", "help_faq", "faq"},
    {"Math...", "help_math", "drops_math"},
    {"Glossary...", "help_glossary", "glossary"},
    {"References...", "help_references", "acknowledge"},
    {"Feedback...", "help_feedback", "feedback"},
};

void AddLabels(TBGenericStringItemSource& source, std::initializer_list<const char*> labels) {
  for (const char* label : labels) source.AddItem(label ? new TBGenericStringItem(label) : new TBGenericSeparatorItem);
}

// The entries of `menu` that open tool windows.
void AddToolWindowLabels(TBGenericStringItemSource& source, ToolMenu menu) {
  for (const char* label : ToolWindowMenuLabels(menu)) source.AddItem(new TBGenericStringItem(label));
}

}  // namespace

std::string ZoomLabel(int dpi, int default_dpi) {
  if (dpi == -1) return "Default";
  const int base = default_dpi < 50 ? 96 : default_dpi;
  char text[32];
  std::snprintf(text, sizeof text, "%2.0f%%", std::round(dpi * 10.0 / base) * 10.0);
  return text;
}

const char* LayoutGroupName(int layout) {
  switch (layout) {
    case DropMapRuRU::LAYOUT_1SPIN:
      return "1-Spin";
    case DropMapRuRU::LAYOUT_2SPIN:
      return "2-Spin";
    case DropMapRuRU::LAYOUT_3CHAIN:
      return "3-Spin Chain";
    case DropMapRuRU::LAYOUT_3TRIANGLE:
      return "3-Spin Triangle";
    default:
      return "None";
  }
}

void MainFrame::BuildFileMenus() {
  workspace_source_ = new TBGenericStringItemSource;
  file_source_ = new TBGenericStringItemSource;
  AddLabels(*file_source_, {nullptr, "New Workspace..."});
  file_source_->AddItem(new TBGenericStringItem("Open Workspace", workspace_source_));
  AddLabels(*file_source_, {"Export Workspace...", "Delete Workspace...", nullptr, "Import...", nullptr});
  AddToolWindowLabels(*file_source_, ToolMenu::File);
  AddLabels(*file_source_, {nullptr, "Quit Quorvane"});
  spin_system_source_ = new TBGenericStringItemSource;
  AddLabels(*spin_system_source_, {"1-Spin", "2-Spin", "3-Spin Chain", "3-Spin Triangle"});
  AddToolWindowLabels(*spin_system_source_, ToolMenu::SpinSystem);
}

void MainFrame::BuildViewMenus() {
  sequence_source_ = new TBGenericStringItemSource;

  separation_source_ = new TBGenericStringItemSource;
  for (int mode = 0; mode < static_cast<int>(std::size(kSeparationIds)); ++mode) {
    const tb::TBID id(kSeparationIds[mode]);
    if (separation_table_.count(id)) QVLOG(ERROR, "tbid collision");
    separation_table_[id] = static_cast<DropMapRuRU::Separation>(mode);
    const auto name = DropMapRuRU::SeparationNames.find(static_cast<DropMapRuRU::Separation>(mode));
    const std::string label = name == DropMapRuRU::SeparationNames.end() ? "" : name->second;
    separation_source_->AddItem(new TBGenericStringItem(label.c_str(), id, tb::TBValue()));
  }
  MarkSeparation();

  const int default_dpi = g_prefs.GetInt("DefaultDPI", -1, true);
  const int current_dpi = tb::TBGetDimensionConverter().GetDstDPI();
  zoom_source_ = new TBGenericStringItemSource;
  for (const int dpi : kZoomDPIs) {
    auto* item = new TBGenericStringItem(ZoomLabel(dpi, default_dpi).c_str());
    if (dpi == current_dpi) item->SetState(tb::WIDGET_STATE_SELECTED);
    item->tag.SetInt(dpi);
    zoom_source_->AddItem(item);
  }

  view_source_ = new TBGenericStringItemSource;
  AddToolWindowLabels(*view_source_, ToolMenu::View);
  view_source_->AddItem(new TBGenericStringItem("Separation", separation_source_));
  view_source_->AddItem(new TBGenericStringItem("Zoom", zoom_source_));
  AddLabels(*view_source_, {"Save Default View"});

  help_source_ = new TBGenericStringItemSource;
  AddToolWindowLabels(*help_source_, ToolMenu::Help);
  for (const HelpEntry& entry : kHelpEntries) {
    tb::TBValue page;
    page.SetString(entry.page, tb::TBValue::SET_NEW_COPY);
    help_source_->AddItem(new TBGenericStringItem(entry.label, tb::TBID(entry.id), page));
  }

  menubar_source_.AddItem(new TBGenericStringItem("File", file_source_));
  menubar_source_.AddItem(new TBGenericStringItem("Spin System", spin_system_source_));
  menubar_source_.AddItem(new TBGenericStringItem("Initial State"));
  menubar_source_.AddItem(new TBGenericStringItem("Pulse Sequence", sequence_source_));
  menubar_source_.AddItem(new TBGenericStringItem("View", view_source_));
  menubar_source_.AddItem(new TBGenericStringItem("Help", help_source_));
}

void MainFrame::MarkSeparation() {
  const int count = separation_source_->GetNumItems();
  for (int i = 0; i < count; ++i) separation_source_->GetItem(i)->SetState(tb::WIDGET_STATE_NONE);
  const int mode = g_prefs.GetInt("Current Separation", DropMapRuRU::SEP_STANDARD, false);
  if (mode >= 0 && mode < count) separation_source_->GetItem(mode)->SetState(tb::WIDGET_STATE_SELECTED);
}

void MainFrame::add_menuitem_at(TBGenericStringItemSource* source, const std::vector<std::string>& path,
                                const tb::TBID& id, int level, bool selected) {
  AddMenuItemAt(source, path, id, static_cast<size_t>(level), selected);
}

void MainFrame::rebuildProjectMenu() {
  workspace_source_->DeleteAllItems();
  for (const char* owner : {"User", "Standard"}) {
    for (const std::string& fullname : g_library.GetOwnerProjects(owner)) {
      std::vector<std::string> path = g_library.GetObjectMenuPath(fullname);
      if (path.empty()) path = {fullname};
      add_menuitem_at(workspace_source_, path, tb::TBID(fullname.c_str()), 0, fullname == "Default");
    }
  }
}

void MainFrame::rebuildSequenceMenu() {
  sequence_source_->DeleteAllItems();
  sequence_table_.clear();
  const std::string group = LayoutGroupName(g_prefs.GetInt("Current Layout", DropMapRuRU::LAYOUT_3TRIANGLE, false));
  const std::shared_ptr<Sequence> current = g_sim.getSequence();
  for (const std::string& g : {group, std::string("User")}) {
    for (const std::string& fullname : g_library.GetGroupSequences(g)) {
      if (fullname.empty() || is_unlisted_name(fullname)) continue;
      const tb::TBID id(fullname.c_str());
      sequence_table_[id] = fullname;
      const bool selected = current && current->fullname() == fullname;
      add_menuitem_at(sequence_source_, g_library.GetObjectMenuPath(fullname), id, 0, selected);
    }
  }
  AddLabels(*sequence_source_, {nullptr, "Edit Sequence..."});
  if (GetRect().w > 640) AddToolWindowLabels(*sequence_source_, ToolMenu::PulseSequence);
}

TBGenericStringItemSource* MainFrame::getRhoNameSource() const {
  switch (g_sim.getNumSpins()) {
    case 2:
      return dropdownrhoinametab_2sp;
    case 3:
      return dropdownrhoinametab_3sp;
    default:
      return dropdownrhoinametab_1sp;
  }
}
