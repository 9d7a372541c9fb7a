#include "dialogs/dlg_zenity.h"

#include <cstdlib>

#include "dialogs/dlg_process.h"

namespace dialogs::zenity {

namespace {

const char* kProgram = "zenity";

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool Available() { return HasDisplay() && ProgramInPath(kProgram); }

std::vector<std::string> OpenFileArgs(const std::string& title, const std::string& default_path) {
  std::vector<std::string> args{kProgram, "--file-selection", "--title=" + title};
  if (!default_path.empty()) args.push_back("--filename=" + default_path);
  return args;
}

std::vector<std::string> SaveFileArgs(const std::string& title, const std::string& default_name) {
  std::vector<std::string> args{kProgram, "--file-selection", "--save", "--confirm-overwrite", "--title=" + title};
  if (!default_name.empty()) args.push_back("--filename=" + default_name);
  return args;
}

std::vector<std::string> MessageArgs(const std::string& title, const std::string& text, Icon icon, Buttons buttons) {
  std::string kind = "--info";
  if (buttons != Buttons::Ok)
    kind = "--question";
  else if (icon == Icon::Warning)
    kind = "--warning";
  else if (icon == Icon::Error)
    kind = "--error";
  std::vector<std::string> args{kProgram, kind, "--title=" + title, "--text=" + text, "--no-markup"};
  if (buttons == Buttons::OkCancel) {
    args.push_back("--ok-label=OK");
    args.push_back("--cancel-label=Cancel");
  }
  return args;
}

std::vector<std::string> InputArgs(const std::string& title, const std::string& text, const std::string& initial) {
  return {kProgram, "--entry", "--title=" + title, "--text=" + text, "--entry-text=" + initial};
}

std::vector<std::string> ColorArgs(const std::string& title, Rgb initial) {
  return {kProgram, "--color-selection", "--title=" + title, "--color=" + FormatColor(initial)};
}

std::optional<std::string> Ask(const std::vector<std::string>& args) {
  const ProcessResult result = RunProcess(args);
  if (!result.started || result.cut_short || result.exit_status != 0) return std::nullopt;
  // The helper ends its answer with one line break; one inside belongs to the
  // answer (a file name may hold one) and is never a place to cut it.
  std::string answer = result.output;
  if (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

}  // namespace dialogs::zenity
