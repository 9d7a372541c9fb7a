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
// UTF-8 character) followed by "...". A text that needs escaping shows escaped, as
// `QuotedName` shows it, so that it stays one line of valid UTF-8.
std::string Capped(std::string_view text, size_t cap = kMessageCap);

// `text` cut as `Capped` cuts it, line breaks and all: for the program's own texts of
// several lines (an indented dump, a message for the window), never for outside text.
std::string CappedAsIs(std::string_view text, size_t cap);

// One-line JSON text of `value`, capped like `Capped`; its strings (keys too) escape as
// `QuotedName` escapes. The walk stops once the cap is reached, so neither a huge nor a
// deeply nested value costs more than the cap, and no escape is cut.
std::string CappedDump(const nlohmann::json& value, size_t cap = kMessageCap);

// Whether `text` holds a line break, a tab, an escape or another control character:
// a byte below 0x20 or DEL, what an object name may not hold.
bool HasControlCharacter(std::string_view text);

// Whether `text` would not show as one plain line as it is: besides those controls it
// holds a C1 control (U+0080 to U+009F), U+2028, U+2029 or bytes that are not UTF-8.
bool NeedsEscaping(std::string_view text);

// A name for a message, capped: in single quotes, or, when it needs escaping, as JSON
// text that also writes C1 controls, U+2028 and U+2029 as \uXXXX, so that a line break
// or an escape shows as such and cannot split or colour the line.
// A byte that is not UTF-8 shows as \xNN (lowercase hex), an escape JSON lacks.
std::string QuotedName(std::string_view name);

// The same for a message that shows a name in double quotes: a name that needs
// escaping shows as the JSON text, which brings its own.
std::string DoubleQuotedName(std::string_view name);

// The same for a message that shows a name without quotes: the name as it is,
// capped, or escaped when it needs it.
std::string ShownName(std::string_view name);

}  // namespace bounded_text
