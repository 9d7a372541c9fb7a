#include "tb_text_style.h"

#include <string>

namespace tb {

namespace {

constexpr std::string_view kOpenPrefix = "<color #";
constexpr std::string_view kClose = "</color>";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Length of a "<color #rgb>" or "<color #rrggbb>" tag at `pos` (0 if none), and its colour.
size_t MatchOpenTag(std::string_view text, size_t pos, TBColor& color) {
  if (text.substr(pos, kOpenPrefix.size()) != kOpenPrefix) return 0;
  const size_t digits_begin = pos + kOpenPrefix.size();
  size_t digits = 0;
  while (digits_begin + digits < text.size() && IsHexDigit(text[digits_begin + digits])) ++digits;
  const size_t close = digits_begin + digits;
  if ((digits != 3 && digits != 6) || close >= text.size() || text[close] != '>') return 0;
  if (!color.SetFromString(std::string(text.substr(digits_begin - 1, digits + 1)))) return 0;
  return close + 1 - pos;
}

}  // namespace

std::vector<TBTextSpan> ParseStyledText(std::string_view text, bool styling) {
  std::vector<TBTextSpan> spans;
  if (!styling) {
    if (!text.empty()) spans.push_back({0, text.size(), false, TBColor()});
    return spans;
  }
  std::vector<TBColor> color_stack;
  size_t span_begin = 0;
  auto close_span = [&](size_t end) {
    if (end > span_begin) {
      TBTextSpan span{span_begin, end, !color_stack.empty(), TBColor()};
      if (span.has_color) span.color = color_stack.back();
      spans.push_back(span);
    }
  };
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] != '<') {
      ++pos;
      continue;
    }
    TBColor color;
    if (const size_t length = MatchOpenTag(text, pos, color)) {
      close_span(pos);
      color_stack.push_back(color);
      pos += length;
      span_begin = pos;
    } else if (text.substr(pos, kClose.size()) == kClose) {
      close_span(pos);
      if (!color_stack.empty()) color_stack.pop_back();
      pos += kClose.size();
      span_begin = pos;
    } else {
      ++pos;
    }
  }
  close_span(text.size());
  return spans;
}

}  // namespace tb
