#pragma once
// Where a construct of a pulse program was written, and the located error that
// carries such a place.
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>

#include "sequence/SharedText.h"

struct FileLoc {
  int32_t first_line = 1;
  int32_t first_column = 0;
  int32_t last_line = 1;
  int32_t last_column = 0;
  // Shared: every node of a tree keeps a place, and most places repeat a text.
  SharedText file = defaultFile();
  SharedText text = defaultText();
  // Line within `file` that a line marker or an include gives the construct's
  // first line; 0 when the text has no marker there and `file` is the parsed
  // text itself. The lines above stay physical lines, where an editor's caret goes.
  int32_t file_line = 0;

  // "Line 3:4-9 'p1'", or "Line 3:4-5:2 'p1'" across lines.
  std::string str() const;
  // " (zg line 12)" for a place a marker names, else "".
  std::string origin() const;

 private:
  static const SharedText& defaultFile();
  static const SharedText& defaultText();
};

std::ostream& operator<<(std::ostream& os, const FileLoc& loc);

namespace ppg {

class Loc_Error : public std::exception {
 public:
  // Message: the printed location, the file and line a marker names there (if
  // any), a blank, the text.
  Loc_Error(const FileLoc& loc, std::string text);
  // Message: the wrapped text first, then the location in parentheses.
  Loc_Error(const FileLoc& loc, const std::exception& wrapped);
  Loc_Error(const Loc_Error&) = default;
  Loc_Error(Loc_Error&&) = default;
  Loc_Error& operator=(const Loc_Error&) = default;
  Loc_Error& operator=(Loc_Error&&) = default;
  ~Loc_Error() override = default;

  const char* what() const noexcept override { return message.c_str(); }
  const FileLoc& loc() const { return location; }

 private:
  FileLoc location;
  std::string message;
};

// The message, "\n from ", and the printed location.
std::ostream& operator<<(std::ostream& os, const Loc_Error& err);

}  // namespace ppg
