#include "jcampdx/Ldr.h"

#include <charconv>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"

namespace jcampdx {

void removeCharsFromString(std::string& str, const char* chars) {
  for (const char* c = chars; *c; ++c) std::erase(str, *c);
}

// One pass: every record read and every lookup normalises its label. A short
// label is built on the stack and becomes a string that needs no allocation.
namespace {
bool keptInLabel(char c) { return !(c == ' ' || c == '-' || c == '/' || c == '_' || c == '$'); }
bool isLowerCase(char c) { return c >= 'a' && c <= 'z'; }
}  // namespace

bool Label::isNormal(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return keptInLabel(c) && !isLowerCase(c); });
}

std::string Label::normalise(const std::string& text) {
  const auto keep = keptInLabel;
  const auto upper = [](char c) { return isLowerCase(c) ? static_cast<char>(c - 'a' + 'A') : c; };
  char small[32];
  if (text.size() <= sizeof small) {
    size_t length = 0;
    for (const char c : text)
      if (keep(c)) small[length++] = upper(c);
    return std::string(small, length);
  }
  std::string key;
  key.reserve(text.size());
  for (const char c : text)
    if (keep(c)) key.push_back(upper(c));
  return key;
}

Label::Label(const std::string& text) : std::string(normalise(text)), _source(text) {}

Label::Label(const char* text) : Label(std::string(text)) {}

Label& Label::operator=(const std::string& text) {
  std::string key = normalise(text);
  _source = text;
  std::string::operator=(std::move(key));
  return *this;
}

char* writeFixedText(char* out, double number) {
  // Whole numbers, the usual case, skip the costly general conversion.
  const double magnitude = std::fabs(number);
  if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
    if (std::signbit(number)) *out++ = '-';
    out = std::to_chars(out, out + 16, static_cast<int64_t>(magnitude)).ptr;
    return std::copy_n(".000000", 7, out);
  }
  const auto [end, error] = std::to_chars(out, out + kFixedTextRoom, number, std::chars_format::fixed, 6);
  if (error == std::errc()) return end;
  const int written = std::snprintf(out, kFixedTextRoom, "%.6f", number);
  return out + std::clamp(written, 0, static_cast<int>(kFixedTextRoom) - 1);
}

void appendFixedText(std::string& out, double number) {
  char text[kFixedTextRoom];
  out.append(text, writeFixedText(text, number));
}

std::string fixedText(double number) {
  std::string text;
  appendFixedText(text, number);
  return text;
}

double signallingNaN() { return std::bit_cast<double>(uint64_t{0x7FF4000000000000ULL}); }

double numberFromText(const std::string& text) {
  // The decimal point is "." whatever locale the program runs in.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const char* begin = text.c_str();
  // Most texts are words: strtod would take them only after leading blanks, from
  // a sign, a digit, a point, or the "inf", "infinity" and "nan" it knows.
  const char* first = begin;
  while (*first != '\0' && std::strchr(" \t\n\v\f\r", *first)) ++first;
  if (!std::strchr("+-.0123456789iInN", *first) || *first == '\0') return signallingNaN();
  char* end = nullptr;
  errno = 0;
  const double value = strtod_l(begin, &end, c_locale);
  if (end == begin || errno == ERANGE) return signallingNaN();
  return value;
}

bool parseIndexRange(const std::string& text, int32_t& first, int32_t& last) {
  const char* p = text.c_str();
  auto read_int = [&p](int32_t& out) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-') ++digits;
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(p, &end, 10);
    const long long lo = std::numeric_limits<int32_t>::min();
    const long long hi = std::numeric_limits<int32_t>::max();
    out = static_cast<int32_t>(value < lo ? lo : (value > hi ? hi : value));
    p = end;
    return true;
  };
  if (*p++ != '(') return false;
  if (!read_int(first)) return false;
  if (p[0] != '.' || p[1] != '.') return false;
  p += 2;
  return read_int(last);
}

// ---- Record ----------------------------------------------------------------

Ldr::Record::Record(const std::string& text, bool angle)
    : _type(angle ? REC_ANGLE_STRING : REC_STRING), _text(text), _number(numberFromText(text)) {}

Ldr::Record::Record(double number) : _type(REC_NUMBER), _text(fixedText(number)), _number(number) {}

Ldr::Record::Record(std::shared_ptr<Ldr> group) : _type(REC_GROUP), _group(std::move(group)) {}

Ldr::Record::Record(Record&& other) noexcept
    : _type(other._type), _text(std::move(other._text)), _number(other._number), _group(std::move(other._group)) {
  other._text.clear();
}

Ldr::Record& Ldr::Record::operator=(Record&& other) noexcept {
  if (this != &other) {
    _type = other._type;
    _text = std::move(other._text);
    _number = other._number;
    _group = std::move(other._group);
    other._text.clear();
    other._group.reset();
  }
  return *this;
}

Ldr& Ldr::Record::group() const {
  if (!_group) {
    QVLOG(ERROR, "group() fail", static_cast<int32_t>(_type), " ", bounded_text::ShownName(_text), "\n");
    throw std::out_of_range("NULL ldr group");
  }
  return *_group;
}

void Ldr::Record::setNum(double number) {
  _number = number;
  _type = REC_NUMBER;
}

void Ldr::Record::setStr(const std::string& text, bool angle) {
  _text = text;
  _type = angle ? REC_ANGLE_STRING : REC_STRING;
}

// ---- Ldr -------------------------------------------------------------------

Ldr::Ldr(const Ldr& other)
    : _values(other._values),
      _label(other._label),
      _extras(other._extras ? std::make_unique<Extras>(*other._extras) : nullptr) {}

Ldr& Ldr::operator=(const Ldr& other) {
  if (this != &other) *this = Ldr(other);
  return *this;
}

Ldr::Ldr(const std::string& label) : _label(label) {}

Ldr::Extras& Ldr::extras() {
  if (!_extras) _extras = std::make_unique<Extras>();
  return *_extras;
}

const std::string& Ldr::comment() const {
  static const std::string none;
  return _extras ? _extras->comment : none;
}

const std::vector<int32_t>& Ldr::shapeDims() const {
  static const std::vector<int32_t> none;
  return _extras ? _extras->shape : none;
}

Ldr::Ldr(record_type type, const std::string& value, const std::string& label) : _label(label) {
  appendStr(value, false);
  _values.back().setType(type);
}

Ldr::Ldr(record_type type, double number, const std::string& label) : _label(label) {
  appendNum(number);
  _values.back().setType(type);
}

void Ldr::appendStr(const std::string& text, bool angle) { _values.emplace_back(text, angle); }

void Ldr::appendNum(double number) { _values.emplace_back(number); }

void Ldr::appendGroup(std::shared_ptr<Ldr> group) { _values.emplace_back(std::move(group)); }

std::vector<int32_t> Ldr::shape() const { return {static_cast<int32_t>(_values.size())}; }

void Ldr::clear() {
  _values.clear();
  _label.clear();
  if (_extras) _extras->shape.clear();
}

void Ldr::checkIndex(const char* operation, uint64_t index) const {
  if (index >= _values.size())
    throw std::out_of_range(std::string(operation) + _label + " index error: '" + std::to_string(index) + "/" +
                            std::to_string(_values.size()) + "'");
}

const std::string& Ldr::str(uint64_t index) const {
  checkIndex("Ldr::str ", index);
  return _values[index].str();
}

const double& Ldr::num(uint64_t index) const {
  checkIndex("Ldr::num ", index);
  return _values[index].num();
}

record_type Ldr::type(uint64_t index) const {
  checkIndex("Ldr::type ", index);
  return _values[index].type();
}

const Ldr::Record& Ldr::value(uint64_t index) const {
  checkIndex("Ldr::value ", index);
  return _values[index];
}

Ldr::Record& Ldr::grow(uint64_t index) {
  _values.growTo(index + 1);
  return _values[index];
}

void Ldr::setStr(const std::string& text, uint64_t index) { grow(index).setStr(text, false); }

void Ldr::setNum(double number, uint64_t index) { grow(index).setNum(number); }

void Ldr::setShape(const std::string& text) {
  if (text == "(X++(Y..Y))") {
    extras().kind = SHAPE_TYPE_LIST;
    return;
  }
  if (text == "(XY..XY)") {
    extras().kind = SHAPE_TYPE_PAIRS;
    return;
  }
  int32_t first = 0, last = 0;
  if (parseIndexRange(text, first, last)) {
    const int64_t count = int64_t{last} - int64_t{first} + 1;
    extras().shape = {static_cast<int32_t>(count)};
    extras().kind = SHAPE_TYPE_LIST;
    return;
  }
  QVLOG(ERROR, "unknown shape type: ", bounded_text::ShownName(text), "\n");
}

void Ldr::setShape(const Ldr& other) {
  Extras& extra = extras();
  for (const Record& value : other._values) {
    const double n = value.num();
    // Out-of-range and NaN numbers have no meaningful count; they store 0.
    const bool fits = n > -2147483649.0 && n < 2147483648.0;
    extra.shape.push_back(fits ? static_cast<int32_t>(n) : 0);
  }
  extra.kind = SHAPE_TYPE_PAIRS;
}

}  // namespace jcampdx
