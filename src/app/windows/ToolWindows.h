// Every tool window the main window opens by identifier, in one table: the
// main window's OpenWindow, its menus and shortcut keys, the scripted action
// "OpenWindow" and the tests all find a window here.
#pragma once
#include <span>
#include <vector>

#include "tb/tb_id.h"
#include "tb/tb_widget.h"

// The menu of the main window that offers a tool window.
enum class ToolMenu { None, File, SpinSystem, InitialState, PulseSequence, View, Help };

struct ToolWindowKey {
  bool command = false;  // pressed with Ctrl or the command key
  int key = 0;           // 0: no key opens the window
};

struct ToolWindow {
  const char* id;     // names the window and keys its remembered geometry
  const char* title;  // its title bar as it opens; an operator window's names its operator
  void (*make)(tb::TBWidget* target);
  ToolMenu menu;
  const char* menu_label;  // the menu entry that opens it; null with ToolMenu::None
  bool further;            // the menu opens another while one is open
  ToolWindowKey key;
};

// In the order the menus list them.
std::span<const ToolWindow> ToolWindows();

// Null when no tool window has that identifier.
const ToolWindow* FindToolWindow(const tb::TBID& id);
// The window that the entry `choice` of `menu` opens, or null.
const ToolWindow* FindMenuToolWindow(ToolMenu menu, const tb::TBID& choice);
// The window the key opens, with or without the command modifier, or null.
const ToolWindow* FindKeyToolWindow(int key, bool command);

// The entries of `menu` that open tool windows, in table order.
std::vector<const char*> ToolWindowMenuLabels(ToolMenu menu);
// The title of the tool window `id` as it opens; "" when it is none.
const char* ToolWindowTitle(const tb::TBID& id);

// Makes the tool window `id` over `target`; false when `id` names none.
bool MakeToolWindow(const tb::TBID& id, tb::TBWidget* target);
