// The desktop helper back-end: zenity, started with an argument vector. Each
// value is passed as "--option=value", so a title or path that begins with "-"
// stays a value.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"

namespace dialogs::zenity {

// Installed and a display to show it on.
bool Available();

// The argument vectors, apart so they can be checked without a display.
std::vector<std::string> OpenFileArgs(const std::string& title, const std::string& default_path);
std::vector<std::string> SaveFileArgs(const std::string& title, const std::string& default_name);
std::vector<std::string> MessageArgs(const std::string& title, const std::string& text, Icon icon, Buttons buttons);
std::vector<std::string> InputArgs(const std::string& title, const std::string& text, const std::string& initial);
std::vector<std::string> ColorArgs(const std::string& title, Rgb initial);

// Runs the helper; the answer is its output less the line break that ends it,
// when it exits with 0; none when EndHelpers kept it from starting or asked it to end.
std::optional<std::string> Ask(const std::vector<std::string>& args);

}  // namespace dialogs::zenity
