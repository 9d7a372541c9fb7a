// The scripted back-end: answers from a file of lines, one per dialog.
#pragma once
#include <optional>
#include <string>

namespace dialogs::script {

// The file named by QV_DIALOGS_SCRIPT, if set and not empty.
std::optional<std::string> ScriptPath();
// The next answer; none for "cancel" or when the lines are used up.
std::optional<std::string> NextAnswer(const std::string& kind, const std::string& title);
// Appends "kind<TAB>title" to the file named by QV_DIALOGS_LOG, when set.
void LogQuestion(const std::string& kind, const std::string& title);

}  // namespace dialogs::script
