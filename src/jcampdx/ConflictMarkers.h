#pragma once
// Merge-conflict markers left in a text file: such a file holds both sides of a
// conflict, so no reader may take its lines as data.
#include <optional>
#include <string>

namespace jcampdx {

struct ConflictMarker {
  int line = 0;      // 1-based; CR LF, LF and a lone CR each end one line
  std::string text;  // the marker line as written
};

// The first line that opens or closes a conflict ("<<<<<<<" or ">>>>>>>" alone or
// followed by a blank), if any.
std::optional<ConflictMarker> findConflictMarker(const std::string& text);

}  // namespace jcampdx
