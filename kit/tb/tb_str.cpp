#include "tb_str.h"

#include <cstdarg>
#include <cstdio>

namespace tb {

bool TBStr::SetFormatted(const char* format, ...) {
  if (!format) {
    str_.clear();
    return false;
  }
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) {
    va_end(args);
    str_.clear();
    return false;
  }
  std::string out(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  va_end(args);
  out.resize(static_cast<size_t>(length));
  str_ = std::move(out);
  return true;
}

}  // namespace tb
