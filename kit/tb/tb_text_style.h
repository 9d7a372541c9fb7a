// The colour markup of styled text: "<color #f22>red</color>" with 3 or 6
// hex digits; tags nest. Tags are hidden and colour the text between them;
// anything else that looks like a tag is shown as text.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "tb_color.h"

namespace tb {

// One visible piece of the text: bytes [begin, end) in one colour.
struct TBTextSpan {
  size_t begin = 0;
  size_t end = 0;
  bool has_color = false;  // false: the widget's text colour
  TBColor color;
};

// Without styling the whole text is one span (none when empty).
std::vector<TBTextSpan> ParseStyledText(std::string_view text, bool styling);

}  // namespace tb
