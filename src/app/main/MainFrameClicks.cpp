// Click dispatch: player buttons, the buttons that open the menus, the
// combined drop-down's routing, and the menus and questions whose answers
// arrive as clicks.
#include <algorithm>
#include <iterator>

#include "app/main/MainFrame.h"
#include "app/main/MenuItems.h"
#include "tb/tb_menu_window.h"
#include "tb/tb_widget_event.h"

#include "app/views/SeqWidget.h"

namespace {

struct PopupMenu {
  const char* button;
  const char* popup;
  const char* top_label;
};

constexpr PopupMenu kPopupMenus[] = {
    {"menu_file", "menu_file_popup", "File"},
    {"menu_spin_system", "menu_spin_system_popup", "Spin System"},
    {"menu_initial_state", "menu_initial_state_popup", "Initial State"},
    {"menu_pulse_sequence", "menu_pulse_sequence_popup", "Pulse Sequence"},
    {"menu_view", "menu_view_popup", "View"},
    {"menu_help", "menu_help_popup", "Help"},
};

bool IsOneOf(const tb::TBID& id, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return id == tb::TBID(name); });
}

}  // namespace

bool MainFrame::HandleClick(const tb::TBWidgetEvent& ev) {
  if (ev.count == 2) {
    bool diagram = false;
    diagram = ev.target->SafeCastTo<SeqWidget>() != nullptr;
    const tb::TBID target = ev.target->GetID();
    if (diagram || target == tb::TBID("time_slider") || target == tb::TBID("player")) {
      OpenSequenceEditor();
      return true;
    }
    return false;
  }
  const tb::TBID target = ev.target->GetID();
  if (target == tb::TBID("play_btn")) {
    IsPlaying() ? pause() : run();
  } else if (target == tb::TBID("stop_btn")) {
    stop();
  } else if (target == tb::TBID("slow_btn")) {
    SetRate(rate_ / 2);
    run();
  } else if (target == tb::TBID("fast_btn")) {
    SetRate(rate_ * 2);
    run();
  } else if (target == tb::TBID("back_btn")) {
    prev();
  } else if (target == tb::TBID("next_btn")) {
    next();
  } else if (target == tb::TBID("repeat_btn")) {
    SetRepeat(!GetRepeat());
  } else if (target == tb::TBID("menu_dropdown")) {
    if (tb::TBGenericStringItem* item = FindItemByName(&menubar_source_, "Initial State"))
      item->sub_source = getRhoNameSource();
    // The same list the Pulse Sequence button would show now, not the one of the last opening.
    rebuildSequenceMenu();
    ShowPopup(ev.target, "menu_dropdown_popup", &menubar_source_);
  } else if (target == tb::TBID("menu_dropdown_popup")) {
    RouteDropdownClick(ev);
  } else if (target == tb::TBID("menu_file_popup")) {
    return HandleFileMenu(ev);
  } else if (IsOneOf(target, {"New Workspace Name", "Import Object Name", "delete-proj-confirm"})) {
    return HandleWorkspaceAnswer(ev);
  } else if (IsOneOf(target, {"confirm-save-seq", "confirm-overwrite-seq", "get-saveas-name"})) {
    return HandleSaveAnswer(ev);
  } else if (IsOneOf(target, {"confirm-save-workspace", "confirm-overwrite-workspace", "get-saveas-workspace",
                              "confirm-quit-unsaved"})) {
    return HandleWorkspaceSaveAnswer(ev);
  } else if (target == tb::TBID("template-placeholder")) {
    // consumed
  } else if (target == tb::TBID("menu_spin_system_popup")) {
    return HandleSpinSystemChoice(ev.ref_id);
  } else if (target == tb::TBID("New Sequence Name")) {
    AnswerNewSequence(ev);
  } else if (target == tb::TBID("menu_initial_state_popup")) {
    return HandleInitialStateChoice(ev.ref_id);
  } else if (target == tb::TBID("menu_pulse_sequence_popup")) {
    return HandlePulseSequenceChoice(ev.ref_id);
  } else if (target == tb::TBID("menu_view_popup")) {
    return HandleViewChoice(ev.ref_id);
  } else if (target == tb::TBID("menu_help_popup")) {
    OpenHelpPage(ev.ref_id);
  } else {
    return HandleMenuButton(ev);
  }
  return true;
}

bool MainFrame::HandleMenuButton(const tb::TBWidgetEvent& ev) {
  const tb::TBID target = ev.target->GetID();
  for (const PopupMenu& menu : kPopupMenus) {
    if (target != tb::TBID(menu.button)) continue;
    tb::TBSelectItemSource* source = nullptr;
    switch (std::distance(std::begin(kPopupMenus), &menu)) {
      case 0:
        source = file_source_;
        break;
      case 1:
        source = spin_system_source_;
        break;
      case 2:
        source = getRhoNameSource();
        break;
      case 3:
        rebuildSequenceMenu();
        source = sequence_source_;
        break;
      case 4:
        source = view_source_;
        break;
      default:
        source = help_source_;
        break;
    }
    ShowPopup(ev.target, menu.popup, source);
    return true;
  }
  return false;
}

void MainFrame::ShowPopup(tb::TBWidget* button, const char* popup_id, tb::TBSelectItemSource* source) {
  auto* popup = new tb::TBMenuWindow(button, tb::TBID(popup_id));
  popup->Show(source, tb::TBPopupAlignment(), -1);
}

void MainFrame::RouteDropdownClick(const tb::TBWidgetEvent& ev) {
  const std::vector<int> path = FindItemPath(&menubar_source_, ev.ref_id);
  if (path.empty()) return;
  const tb::TBID top = menubar_source_.GetItemID(path.front());
  tb::TBID routed;
  for (const PopupMenu& menu : kPopupMenus)
    if (top == tb::TBID(menu.top_label)) routed = tb::TBID(menu.popup);
  tb::TBWidget stand_in;
  stand_in.SetID(routed);
  tb::TBWidgetEvent routed_event(tb::EVENT_TYPE_CLICK);
  routed_event.target = &stand_in;
  routed_event.ref_id = ev.ref_id;
  OnEvent(routed_event);
}
