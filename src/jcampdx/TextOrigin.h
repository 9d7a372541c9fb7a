#pragma once
// Where a text read on its own stands in its file. A JCAMP-DX shape is read from
// its "##TITLE=" on, but the file may hold lines before it, which the user's
// editor counts: every place the reader names is moved past them.
#include <string>
#include <string_view>

namespace jcampdx {

class TextOrigin {
 public:
  // The text is the whole file.
  TextOrigin() = default;
  // The text follows `before` in its file.
  explicit TextOrigin(std::string_view before);

  long long line(long long line_in_text) const { return line_in_text + _lines; }
  // A message that names its place as "Line:N" or "Line:N:column^byte" in the
  // text, naming it in the file; any other message as it is.
  std::string locate(std::string_view message) const;

 private:
  long long _lines = 0;          // line breaks before the text
  long long _first_columns = 0;  // what stands before it on its first line
  long long _bytes = 0;
};

}  // namespace jcampdx
