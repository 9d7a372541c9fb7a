#pragma once
// Texts built from outside data (files, workspaces, scripted actions, preferences)
// end up in log lines and in the message window: both must stay small, whatever the
// size or nesting of what came in.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bounded_text {

// Enough to recognise a value in a message; the rest is noise to a reader.
inline constexpr size_t kMessageCap = 1024;

// `text` itself when it fits in `cap` bytes, else its first bytes (never a split
// UTF-8 character) followed by "...".
std::string Capped(std::string_view text, size_t cap = kMessageCap);

// One-line JSON text of `value`, capped like `Capped`. The walk stops once the cap
// is reached, so neither a huge nor a deeply nested value costs more than the cap.
std::string CappedDump(const nlohmann::json& value, size_t cap = kMessageCap);

// Whether `text` holds a line break, a tab, an escape or another control character.
bool HasControlCharacter(std::string_view text);

// A name for a message, capped: in single quotes, or as JSON text when it holds a
// control character, so that a line break or an escape shows as such and cannot
// split or colour the line.
std::string QuotedName(std::string_view name);

// The same for a message that shows a name without quotes: the name as it is,
// capped, or as JSON text when it holds a control character.
std::string ShownName(std::string_view name);

}  // namespace bounded_text
