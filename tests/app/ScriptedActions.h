// The scripted actions (-a) the program tests drive the built program with, as
// JSON texts: each runs in a frame of its own, in order.
#pragma once
#include <string>
#include <vector>

namespace apptest {

// The main window built on the workspace `workspace`.
inline std::string OpenWorkspaceAction(const std::string& workspace) {
  return R"({"action":"MainFrame","Project":")" + workspace + "\"}";
}

inline std::string ShowAction() { return R"({"action":"show"})"; }

// One toolkit event, as an event string ("e:CLICK,id:menu_file").
inline std::string EventAction(const std::string& event) { return R"({"action":"event","EventStr":")" + event + "\"}"; }

// Opens the pop-up menu of the menu bar's button `menu`, chooses `entry` and lets go.
inline std::vector<std::string> ChooseFromMenuActions(const std::string& menu, const std::string& entry) {
  return {EventAction("e:CLICK,id:" + menu), EventAction("e:CLICK,id:" + menu + "_popup,ri:" + entry),
          EventAction("e:CMENU,id:frame-cols")};
}

}  // namespace apptest
