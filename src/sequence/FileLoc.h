#pragma once
// Where a construct of a pulse program was written, and the located error that
// carries such a place.
#include <cstdint>
#include <exception>
#include <iosfwd>
#include <string>

struct FileLoc {
  int32_t first_line = 1;
  int32_t first_column = 0;
  int32_t last_line = 1;
  int32_t last_column = 0;
  std::string file = "?";
  std::string text = "*";

  // "Line 3:4-9 'p1'", or "Line 3:4-5:2 'p1'" across lines.
  std::string str() const;
};

std::ostream& operator<<(std::ostream& os, const FileLoc& loc);

namespace ppg {

class Loc_Error : public std::exception {
 public:
  // Message: the printed location, a blank, the text.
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
