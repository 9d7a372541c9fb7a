#pragma once
// Small scanner over an in-memory text: one code point of look-ahead, position
// (byte offset, line, column), a comment hook for derived readers, and error
// and warning lists whose entries carry the position. It never throws.
#include <algorithm>
#include <cassert>
#include <charconv>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <locale.h>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "jcampdx/FiniteNumbers.h"
#include "jcampdx/MessageList.h"

// UTF-8 decoder (table-driven DFA, states as multiples of 12; 0 accepts, 12 rejects):
// 256 character classes followed by 108 state transitions.
inline constexpr uint8_t utf8d[364] = {
    // 0x00..0x7F: class 0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x80..0x8F: 1, 0x90..0x9F: 9, 0xA0..0xBF: 7
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    // 0xC0..0xC1: 8, 0xC2..0xDF: 2
    8, 8, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    // 0xE0: 10, 0xE1..0xEC: 3, 0xED: 4, 0xEE..0xEF: 3, 0xF0: 11, 0xF1..0xF3: 6, 0xF4: 5, 0xF5..: 8
    10, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 3, 3, 11, 6, 6, 6, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    // transitions
    0, 12, 24, 36, 60, 96, 84, 12, 12, 12, 48, 72,   // state 0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // state 12 (reject)
    12, 0, 12, 12, 12, 12, 12, 0, 12, 0, 12, 12,     // state 24: one continuation left
    12, 24, 12, 12, 12, 12, 12, 24, 12, 24, 12, 12,  // state 36: two left
    12, 12, 12, 12, 12, 12, 12, 24, 12, 12, 12, 12,  // state 48: after E0
    12, 24, 12, 12, 12, 12, 12, 12, 12, 24, 12, 12,  // state 60: after ED
    12, 12, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12,  // state 72: after F0
    12, 36, 12, 12, 12, 12, 12, 36, 12, 36, 12, 12,  // state 84: after F1..F3
    12, 36, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // state 96: after F4
};

inline uint32_t decode(uint32_t* state, uint32_t* codep, uint32_t byte) {
  const uint32_t type = utf8d[byte & 0xFF];
  *codep = (*state != 0) ? (byte & 0x3Fu) | (*codep << 6) : (0xFFu >> type) & byte;
  *state = utf8d[256 + *state + type];
  return *state;
}

// Decodes one code point from the NUL-terminated bytes at s; returns the address
// behind the consumed bytes (s itself at a NUL, cp then untouched).
inline const char* nextCodePoint(const char* s, int* cp) {
  uint32_t state = 0;
  uint32_t codep = 0;
  while (*s) {
    decode(&state, &codep, static_cast<uint8_t>(*s++));
    if (state == 0 || state == 12) {
      *cp = static_cast<int>(codep);
      return s;
    }
  }
  return s;
}

class Parser {
 public:
  Parser() = default;
  explicit Parser(const std::string& text) : _owned(text), _text(_owned) {
    if (_debug >= 2) std::cerr << "Parser(" << _text.size() << ") bytes\n";
  }
  // Reads the caller's text where it lies, without a copy: a file may be
  // megabytes. The caller keeps it alive while the scanner reads it.
  struct Borrowed {};
  Parser(Borrowed, const std::string& text) : _text(text) {
    if (_debug >= 2) std::cerr << "Parser(" << _text.size() << ") bytes\n";
  }
  // Lets go of a borrowed text once it has been read: nothing may look at it later.
  void releaseText() { _text = std::string_view(_owned).substr(0, 0); }
  // The scanner copies and moves only as a whole: a view into its own copy must follow it.
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser() = default;

  const MessageList& get_errors() const { return _errors; }
  const MessageList& get_warnings() const { return _warnings; }
  void add_error(const std::string& message) { compose(_errors, " error: cp='", " ! ", message); }
  void add_warning(const std::string& message) { compose(_warnings, " warn: cp='", " * ", message); }
  void pop_error() {
    if (!_errors.empty()) _errors.pop_back();
  }

  [[gnu::always_inline]] int next_cp(bool advance) {
    // A plain byte, the usual case, is given without the general path below.
    const int c = plain_byte();
    if (c == kNotPlain) return next_cp_general(advance);
    if (advance) step_plain(c);
    return c;
  }

  // next_cp for any byte: comments, the end, line ends, code points, tracing.
  int next_cp_general(bool advance) {
    // The hook is asked only where a comment opens: it is virtual and this runs for nearly every byte.
    if (_eat_comments_on && opens_comment()) eat_comments();
    if (_offset >= _text.size()) {
      if (_debug >= 2) std::cerr << pos() << " " << _offset << " eof\n";
      return 0;
    }
    if (_translate_line_ends && starts_with("\r\n")) ++_offset;
    int cp = 0;
    size_t nbytes = 1;
    if (!_utf8 || _text[_offset] == '\0') {
      cp = static_cast<signed char>(_text[_offset]);
    } else {
      const char* start = _text.data() + _offset;
      const char* behind = nextCodePoint(start, &cp);
      nbytes = static_cast<size_t>(behind - start);
    }
    if (_trace) std::cerr << "next_cp:" << utf8chr(cp) << " nbytes:" << nbytes << " adv:" << (advance ? 1 : 0) << "\n";
    if (_translate_line_ends && cp == '\r') cp = '\n';
    if (advance) {
      _offset += nbytes;
      if (cp == '\n') {
        ++_line;
        _column = 0;
      } else {
        ++_column;
      }
    }
    if (cp == 0) std::cerr << pos() << "next_cp(): file contains NUL character!\n";
    return cp;
  }

  bool eof() const { return _offset >= _text.size(); }

  // Called for nearly every byte read: compares byte by byte and stops at the
  // first difference, which is almost always the first byte.
  bool starts_with(const char* s) const {
    for (size_t i = _offset; *s != '\0'; ++s, ++i)
      if (i >= _text.size() || _text[i] != *s) return false;
    return true;
  }

  std::string pos() const {
    return "Line:" + std::to_string(_line) + ":" + std::to_string(_column) + "^" + std::to_string(_offset);
  }

  template <class Predicate>
  std::string consume_while(Predicate&& predicate) {
    std::string out;
    while (true) {
      // Plain bytes, the usual case, are taken straight from the text, a run at a time.
      const size_t run = _offset;
      int c = plain_byte();
      for (; c != kNotPlain && predicate(c); c = plain_byte()) step_plain(c);
      out.append(_text, run, _offset - run);
      if (c != kNotPlain) break;
      const int cp = next_cp(false);
      if (!predicate(cp)) break;
      assert(cp && "cp");
      if (cp == 0) break;  // a predicate that accepts the end would never stop
      appendUtf8(out, cp);
      next_cp(true);
    }
    return out;
  }

  // The byte at the read position when next_cp would give it as it stands: not
  // the end, a NUL, a carriage return or the opening of a comment the hook
  // would eat. kNotPlain otherwise.
  static constexpr int kNotPlain = 0x10000;
  // Inlined: it is asked for nearly every byte.
  [[gnu::always_inline]] int plain_byte() const {
    if (_offset >= _text.size() || _trace) return kNotPlain;
    const char c = _text[_offset];
    if (c == '\r' || c == '\0' || (_utf8 && (c & 0x80))) return kNotPlain;
    if (_eat_comments_on && opens_comment()) return kNotPlain;
    return static_cast<signed char>(c);
  }
  [[gnu::always_inline]] bool opens_comment() const {
    return _offset + 1 < _text.size() && _text[_offset] == _comment_opener[0] &&
           _text[_offset + 1] == _comment_opener[1];
  }
  // Moves past the plain byte `c` that plain_byte gave, as next_cp(true) would.
  [[gnu::always_inline]] void step_plain(int c) {
    ++_offset;
    if (c == '\n') {
      ++_line;
      _column = 0;
    } else {
      ++_column;
    }
  }

  // Lambdas, not the functions themselves: a function pointer would be called for every byte.
  std::string eat_whitespace() {
    return consume_while([](int cp) { return is_whitespace(cp); });
  }
  std::string eat_blanks() {
    return consume_while([](int cp) { return is_blank(cp); });
  }

  bool parse_float(double& value, bool quiet) {
    next_cp(false);  // the comment hook, and the step over a "\r" before "\n"
    const NumberScan scan = scan_number(_offset);
    // To a reader that only looks for a number, a word such as "eretic" or "EI+" is text, not a broken one.
    if (quiet && !scan.mantissa_digits) return false;
    if (scan.status == NumberScan::MalformedExponent) {
      // Named where the exponent's digits should stand; nothing is consumed.
      const Position start = position();
      setPosition({scan.end, _line, _column + static_cast<int32_t>(scan.end - _offset)});
      add_error("malformed exponent");
      setPosition(start);
      return false;
    }
    if (scan.status == NumberScan::NoMantissa) {
      // Everything read, exponent included, is consumed and named as the reader saw it.
      const std::string read = numberText(_text.substr(_offset, scan.end - _offset));
      advanceWithinLine(scan.end);
      add_error("invalid float:" + read);
      return false;
    }
    // Past the range of a double: an error where the number starts, and reading goes on.
    if (!std::isfinite(scan.value))
      add_error(jcampdx::nonFiniteNumberReason(_text.substr(_offset, scan.end - _offset)));
    value = scan.value;
    advanceWithinLine(scan.end);
    if (_debug >= 2) std::cerr << pos() << " got float=" << value << "\n";
    return true;
  }

  // Comment hook; this form skips one "/* ... */" comment.
  virtual void eat_comments() {
    if (!starts_with(_comment_opener)) return;
    _eat_comments_on = false;
    next_cp(true);
    do {
      next_cp(true);
    } while (!eof() && !starts_with("*/"));
    if (starts_with("*/")) {
      next_cp(true);
      next_cp(true);
    }
    _eat_comments_on = true;
  }

  static std::string utf8chr(int cp) {
    std::string out;
    appendUtf8(out, cp);
    return out;
  }
  static void appendUtf8(std::string& out, int cp) {
    if (cp <= 0x7F) {
      if (cp != 0) out += static_cast<char>(cp & 0xFF);
    } else if (cp <= 0x7FF) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
    } else if (cp <= 0xFFFF) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp <= 0x10FFFF) {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  static bool is_whitespace(int cp) { return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r'; }
  static bool is_blank(int cp) { return cp == ' ' || cp == '\t'; }
  static bool valid_digit(int cp) { return cp >= '0' && cp <= '9'; }

  // DEBUG read afresh as an integer; unset or not a number counts as 0.
  static int debugEnv() {
    const char* value = std::getenv("DEBUG");
    return value ? std::atoi(value) : 0;
  }

 protected:
  // DEBUG, read once per scanner: it is asked for nearly every record.
  int _debug = debugEnv();

  // The scanner position: saved before a look-ahead, restored when it gives up.
  struct Position {
    size_t offset = 0;
    int32_t line = 1;
    int32_t column = 0;
  };
  Position position() const { return {_offset, _line, _column}; }
  void setPosition(const Position& p) {
    _offset = p.offset;
    _line = p.line;
    _column = p.column;
  }
  // One decimal number read straight from the text: optional sign, digits,
  // optional point and digits, optional exponent. The exponent is read also
  // behind a mantissa without digits, so "-.e5" is read whole.
  struct NumberScan {
    enum Status { Ok, NoMantissa, MalformedExponent };
    Status status = NoMantissa;
    bool mantissa_digits = false;
    size_t end = 0;  // behind what was read; for a malformed exponent, where its digits should be
    double value = 0.0;
  };
  NumberScan scan_number(size_t at) const { return scanDecimal(_text, at); }
  static NumberScan scanDecimal(std::string_view text, size_t at) {
    NumberScan scan;
    size_t i = at;
    const size_t n = text.size();
    auto isDigit = [&text](size_t k) { return text[k] >= '0' && text[k] <= '9'; };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t mantissa = i;
    while (i < n && isDigit(i)) ++i;
    const size_t integer_digits = i - mantissa;
    size_t fraction_digits = 0;
    if (i < n && text[i] == '.') {
      const size_t fraction = ++i;
      while (i < n && isDigit(i)) ++i;
      fraction_digits = i - fraction;
    }
    scan.mantissa_digits = integer_digits + fraction_digits > 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
      size_t k = i + 1;
      if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
      const size_t exponent = k;
      while (k < n && isDigit(k)) ++k;
      if (k == exponent) {
        scan.status = NumberScan::MalformedExponent;
        scan.end = k;
        return scan;
      }
      i = k;
    }
    scan.end = i;
    if (!scan.mantissa_digits) return scan;
    scan.status = NumberScan::Ok;
    scan.value = decimalValue(text.substr(at, i - at), fraction_digits == 0 && i == mantissa + integer_digits);
    return scan;
  }
  // A number's text as the reader keeps it: without a "+" sign, with its exponent mark as "e".
  static std::string numberText(std::string_view read) {
    if (!read.empty() && read.front() == '+') read.remove_prefix(1);
    std::string text(read);
    std::replace(text.begin(), text.end(), 'E', 'e');
    return text;
  }
  // The value of a well-formed decimal text. Integers of up to 18 digits are
  // exact in 64 bits, and their conversion to double rounds as from_chars would.
  static double decimalValue(std::string_view number, bool integer) {
    const bool negative = !number.empty() && number.front() == '-';
    if (!number.empty() && (number.front() == '+' || negative)) number.remove_prefix(1);
    if (integer && number.size() <= 18) {
      uint64_t whole = 0;
      for (const char c : number) whole = whole * 10 + static_cast<uint64_t>(c - '0');
      const double magnitude = static_cast<double>(whole);
      return negative ? -magnitude : magnitude;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
      // 1e999 and 1e-999 give the infinity or zero that strtod gives.
      const std::string copy(number);
      value = strtod_l(copy.c_str(), nullptr, cLocale());
    }
    (void)end;
    return negative ? -value : value;
  }
  // Moves the read position forward to `end` within the current line.
  void advanceWithinLine(size_t end) {
    _column += static_cast<int32_t>(end - _offset);
    _offset = end;
  }
  std::string_view text() const { return _text; }

  // Messages about text already read name the place that holds the fault, not
  // where the reader stands now (often the start of the next line).
  // Cold: a reader that inlines it pays for its frame on every number, not only on errors.
  [[gnu::cold]] void add_error_at(const Position& where, std::string_view message) {
    composeAt(where, _errors, " error: cp='", " ! ", message);
  }
  void add_warning_at(const Position& where, std::string_view message) {
    composeAt(where, _warnings, " warn: cp='", " * ", message);
  }
  size_t offset() const { return _offset; }
  size_t textSize() const { return _text.size(); }
  void setCommentHook(bool on) { _eat_comments_on = on; }
  // The two bytes that open a comment for the hook ("/*" here); a reader with
  // other comments names its own opening here and in its hook.
  void setCommentOpener(const char* opener) { _comment_opener = opener; }
  const char* commentOpener() const { return _comment_opener; }

  static locale_t cLocale() {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c_locale;
  }

 private:
  void compose(MessageList& list, std::string_view kind, const char* echo, std::string_view message) {
    const int cp = next_cp(false);
    // The head is written into a buffer on the stack and the entry gets one
    // allocation: a file may give a warning for every line it has.
    char head[128];  // three integers, the kind, a code point and its number
    char* end = head;
    const auto put = [&end, &head](std::string_view part) {
      const size_t room = static_cast<size_t>(head + sizeof head - end);
      end = std::copy_n(part.begin(), std::min(part.size(), room), end);
    };
    const auto putInteger = [&end, &head](auto value) { end = std::to_chars(end, head + sizeof head, value).ptr; };
    put("Line:");
    putInteger(_line);
    put(":");
    putInteger(_column);
    put("^");
    putInteger(_offset);
    put(kind);
    if (cp > 0 && cp < 0x80) {
      const char ascii = static_cast<char>(cp);
      put(std::string_view(&ascii, 1));
    } else {
      std::string code_point;
      appendUtf8(code_point, cp);
      put(code_point);
    }
    put("'(");
    putInteger(cp);
    put(") ");
    list.push_back(std::string_view(head, static_cast<size_t>(end - head)), message);
    if (_debug != 0) std::cerr << pos() << echo << bounded_text::Capped(WithoutLineBreak(message)) << "\n";
  }

  void composeAt(const Position& where, MessageList& list, std::string_view kind, const char* echo,
                 std::string_view message) {
    const Position now = position();
    const bool hook = _eat_comments_on;
    _eat_comments_on = false;  // a look from the past must not eat a comment twice
    setPosition(where);
    compose(list, kind, echo, message);
    setPosition(now);
    _eat_comments_on = hook;
  }

  // Declared first: _text may view it.
  std::string _owned;
  std::string_view _text;
  bool _translate_line_ends = true;
  bool _utf8 = false;
  bool _eat_comments_on = true;
  const char* _comment_opener = "/*";
  size_t _offset = 0;
  int32_t _line = 1;
  int32_t _column = 0;
  int32_t _trace = 0;
  MessageList _errors;
  MessageList _warnings;
};
