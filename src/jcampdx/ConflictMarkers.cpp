// Merge-conflict markers left in a text file.
#include "jcampdx/ConflictMarkers.h"

namespace jcampdx {

namespace {
bool isMarker(const std::string& text, size_t begin, size_t end) {
  constexpr size_t kWidth = 7;
  if (end - begin < kWidth) return false;
  const char c = text[begin];
  if (c != '<' && c != '>') return false;
  for (size_t i = begin; i < begin + kWidth; ++i)
    if (text[i] != c) return false;
  return end - begin == kWidth || text[begin + kWidth] == ' ' || text[begin + kWidth] == '\t';
}
}  // namespace

std::optional<ConflictMarker> findConflictMarker(const std::string& text) {
  int line = 1;
  size_t begin = 0;
  while (begin < text.size()) {
    // Scanned here: find_first_of looks each character up in the set of breaks.
    size_t end = begin;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    if (isMarker(text, begin, end)) return ConflictMarker{line, text.substr(begin, end - begin)};
    if (end == text.size()) break;
    begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++line;
  }
  return std::nullopt;
}

}  // namespace jcampdx
