#include "jcampdx/TextOrigin.h"

#include <algorithm>

namespace jcampdx {

namespace {

// The digits at `at` of text, read as a count; false when there are none or too many.
bool locatedCount(std::string_view text, size_t& at, long long& value) {
  const size_t end = std::min(text.find_first_not_of("0123456789", at), text.size());
  if (end == at || end - at > 15) return false;
  value = std::stoll(std::string(text.substr(at, end - at)));
  at = end;
  return true;
}

}  // namespace

TextOrigin::TextOrigin(std::string_view before) : _bytes(static_cast<long long>(before.size())) {
  size_t line_start = 0;
  // CR LF, LF and a lone CR each end a line.
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] == '\n' || (before[i] == '\r' && before.substr(i, 2) != "\r\n")) {
      ++_lines;
      line_start = i + 1;
    }
  _first_columns = static_cast<long long>(before.size() - line_start);
}

std::string TextOrigin::locate(std::string_view message) const {
  constexpr std::string_view kLine = "Line:";
  size_t at = kLine.size();
  long long line = 0;
  if (_bytes == 0 || message.substr(0, kLine.size()) != kLine || !locatedCount(message, at, line))
    return std::string(message);
  std::string located = std::string(kLine) + std::to_string(this->line(line));
  const size_t column_start = at;
  long long column = 0;
  long long byte = 0;
  if (at < message.size() && message[at] == ':' && locatedCount(message, ++at, column) && at < message.size() &&
      message[at] == '^' && locatedCount(message, ++at, byte))
    located += ":" + std::to_string(line == 1 ? column + _first_columns : column) + "^" + std::to_string(byte + _bytes);
  else
    at = column_start;
  located += message.substr(at);
  return located;
}

}  // namespace jcampdx
