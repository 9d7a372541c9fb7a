#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "dialogs/dialogs.h"
#include "dialogs/dlg_inwindow.h"
#include "dialogs/dlg_script.h"
#include "dialogs/dlg_zenity.h"

namespace dialogs {

namespace {

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

bool IsAffirmative(const std::string& answer) {
  return answer.empty() || answer == "ok" || answer == "yes" || answer == "OK" || answer == "Yes";
}

// Whatever shows or passes on a file name with a line break or a NUL byte cuts
// it there and names another file, so such an answer is refused, with a word why.
std::optional<std::string> CheckedPath(const std::string& title, std::optional<std::string> path) {
  if (!path || path->find_first_of(std::string("\n\0", 2)) == std::string::npos) return path;
  Message(title,
          "The chosen file name holds a line break or a NUL byte, so it was refused. Please choose another name.",
          Icon::Error, Buttons::Ok);
  return std::nullopt;
}

std::optional<std::string> AskOpenFile(const std::string& title, const std::string& default_path);
std::optional<std::string> AskSaveFile(const std::string& title, const std::string& default_name);

}  // namespace

Backend ActiveBackend() {
  if (script::ScriptPath()) return Backend::Script;
  if (zenity::Available()) return Backend::Helper;
  if (inwindow::Available()) return Backend::InWindow;
  return Backend::None;
}

std::optional<std::string> OpenFile(const std::string& title, const std::string& default_path) {
  return CheckedPath(title, AskOpenFile(title, default_path));
}

std::optional<std::string> SaveFile(const std::string& title, const std::string& default_name) {
  return CheckedPath(title, AskSaveFile(title, default_name));
}

namespace {

std::optional<std::string> AskOpenFile(const std::string& title, const std::string& default_path) {
  switch (ActiveBackend()) {
    case Backend::Script:
      return script::NextAnswer("open", title);
    case Backend::Helper:
      return zenity::Ask(zenity::OpenFileArgs(title, default_path));
    case Backend::InWindow: {
      auto path = inwindow::Ask(title, "File to open:", default_path);
      if (path && path->empty()) return std::nullopt;
      return path;
    }
    case Backend::None:
      break;
  }
  return std::nullopt;
}

std::optional<std::string> AskSaveFile(const std::string& title, const std::string& default_name) {
  switch (ActiveBackend()) {
    case Backend::Script:
      return script::NextAnswer("save", title);
    case Backend::Helper:
      return zenity::Ask(zenity::SaveFileArgs(title, default_name));
    case Backend::InWindow: {
      auto path = inwindow::Ask(title, "Save as:", default_name);
      if (!path || path->empty()) return std::nullopt;
      if (FileExists(*path) && !Message(title, "\"" + *path + "\" exists. Replace it?", Icon::Question, Buttons::YesNo))
        return std::nullopt;
      return path;
    }
    case Backend::None:
      break;
  }
  return std::nullopt;
}

}  // namespace

bool Message(const std::string& title, const std::string& text, Icon icon, Buttons buttons) {
  switch (ActiveBackend()) {
    case Backend::Script: {
      const auto answer = script::NextAnswer("message", title);
      return answer && IsAffirmative(*answer);
    }
    case Backend::Helper:
      return zenity::Ask(zenity::MessageArgs(title, text, icon, buttons)).has_value();
    case Backend::InWindow:
      return inwindow::Ask(title, text, std::nullopt, buttons).has_value();
    case Backend::None:
      break;
  }
  return false;
}

std::optional<std::string> Input(const std::string& title, const std::string& text, const std::string& initial) {
  switch (ActiveBackend()) {
    case Backend::Script:
      return script::NextAnswer("input", title);
    case Backend::Helper:
      return zenity::Ask(zenity::InputArgs(title, text, initial));
    case Backend::InWindow:
      return inwindow::Ask(title, text, initial);
    case Backend::None:
      break;
  }
  return std::nullopt;
}

std::optional<Rgb> Color(const std::string& title, Rgb initial) {
  std::optional<std::string> answer;
  switch (ActiveBackend()) {
    case Backend::Script:
      answer = script::NextAnswer("color", title);
      break;
    case Backend::Helper:
      answer = zenity::Ask(zenity::ColorArgs(title, initial));
      break;
    case Backend::InWindow:
      answer = inwindow::Ask(title, "Colour (#rrggbb):", FormatColor(initial));
      break;
    case Backend::None:
      break;
  }
  if (!answer) return std::nullopt;
  return ParseColor(*answer);
}

std::optional<Rgb> ParseColor(const std::string& text) {
  unsigned r = 0, g = 0, b = 0;
  int used = 0;
  if (text.size() == 7 && text[0] == '#' && std::sscanf(text.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &used) == 3 &&
      used == 7)
    return Rgb{uint8_t(r), uint8_t(g), uint8_t(b)};
  double a = 0;
  if (std::sscanf(text.c_str(), "rgba(%u,%u,%u,%lf)%n", &r, &g, &b, &a, &used) == 4 ||
      std::sscanf(text.c_str(), "rgb(%u,%u,%u)%n", &r, &g, &b, &used) == 3) {
    if (used == static_cast<int>(text.size()) && r < 256 && g < 256 && b < 256)
      return Rgb{uint8_t(r), uint8_t(g), uint8_t(b)};
  }
  return std::nullopt;
}

std::string FormatColor(Rgb color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
  return text;
}

}  // namespace dialogs
