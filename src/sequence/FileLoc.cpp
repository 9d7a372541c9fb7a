#include "sequence/FileLoc.h"

#include <new>

#include <ostream>
#include <sstream>

#include "foundation/BoundedText.h"

const SharedText& FileLoc::defaultFile() {
  static const SharedText file("?");
  return file;
}

const SharedText& FileLoc::defaultText() {
  static const SharedText text("*");
  return text;
}

std::string FileLoc::str() const {
  std::ostringstream os;
  os << *this;
  return os.str();
}

std::string FileLoc::origin() const {
  if (file_line <= 0) return std::string();
  return " (" + bounded_text::ShownName(file.str()) + " line " + std::to_string(file_line) + ")";
}

std::ostream& operator<<(std::ostream& os, const FileLoc& loc) {
  os << "Line " << static_cast<uint32_t>(loc.first_line) << ":" << static_cast<uint32_t>(loc.first_column) << "-";
  if (loc.last_line != loc.first_line) os << static_cast<uint32_t>(loc.last_line) << ":";
  os << static_cast<uint32_t>(loc.last_column) << " " << bounded_text::QuotedName(loc.text.str());
  return os;
}

namespace ppg {

Loc_Error::Loc_Error(const FileLoc& loc, std::string text)
    : location(loc), message(loc.str() + loc.origin() + " " + std::move(text)) {}

// The wrapped text comes first so that a chain of wrappers still starts with the
// innermost, most precise message; the caret goes to this error's own location.
namespace {

// Running out of memory is no fault of the program text: it passes on as itself, so
// that the compile's caller can give back what the compile took.
std::string locatedMessage(const FileLoc& loc, const std::exception& wrapped) {
  if (dynamic_cast<const std::bad_alloc*>(&wrapped)) throw std::bad_alloc();
  return std::string(wrapped.what()) + " (" + loc.str() + loc.origin() + ")";
}

}  // namespace

Loc_Error::Loc_Error(const FileLoc& loc, const std::exception& wrapped)
    : location(loc), message(locatedMessage(loc, wrapped)) {}

std::ostream& operator<<(std::ostream& os, const Loc_Error& err) { return os << err.what() << "\n from " << err.loc(); }

}  // namespace ppg
