// Modal dialogs for a desktop program: open and save panels (the save panel asks
// before replacing a file), message, text-input and colour dialogs. Each returns
// the user's answer or nothing when cancelled. A panel's file name that holds a
// line break or a NUL byte is refused with an error message, as if cancelled.
//
// Back-ends, chosen per call:
//  1. scripted: when the environment variable QV_DIALOGS_SCRIPT names a file,
//     its lines answer the dialogs in order ("cancel" cancels; running out of
//     lines cancels too). QV_DIALOGS_LOG, when set, names a file to which each
//     question is appended as "kind<TAB>title". For tests and demos.
//  2. the desktop helper zenity, when it is installed and a display is set;
//  3. an in-window dialog drawn with the toolkit, when the program has given a
//     host (SetInWindowHost);
//  4. none: the dialog answers as cancelled.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tb {
class TBWidget;
}

namespace dialogs {

enum class Backend { Script, Helper, InWindow, None };
Backend ActiveBackend();

std::optional<std::string> OpenFile(const std::string& title, const std::string& default_path);
std::optional<std::string> SaveFile(const std::string& title, const std::string& default_name);

enum class Icon { Info, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo };
// True for OK or Yes.
bool Message(const std::string& title, const std::string& text, Icon icon, Buttons buttons);

std::optional<std::string> Input(const std::string& title, const std::string& text, const std::string& initial);

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
std::optional<Rgb> Color(const std::string& title, Rgb initial);

// "#rrggbb" (also "rgb(r,g,b)" and "rgba(r,g,b,a)" as the helper prints them).
std::optional<Rgb> ParseColor(const std::string& text);
std::string FormatColor(Rgb color);

// Where in-window dialogs appear and how the program lets them see input while
// they wait: pump handles one pending event (blocking) and returns false when the
// program must stop waiting (it is quitting).
struct InWindowHost {
  tb::TBWidget* parent = nullptr;
  std::function<bool()> pump;
};
void SetInWindowHost(InWindowHost host);
void ClearInWindowHost();

// A helper never outlives the program: one still standing when the program ends,
// however it ends, is killed by the system.
//
// For a program that is ending (a signal asked it to quit): a helper's dialog must
// not hold it. EndHelpers asks the helper of any standing dialog to end (it is
// killed when it does not within a moment) and lets no other start; those dialogs
// answer as cancelled. From any thread, but not from a signal handler: it locks.
void EndHelpers();
// Lets helpers start again, for a program (or a test) that goes on after all.
void AllowHelpers();

}  // namespace dialogs
