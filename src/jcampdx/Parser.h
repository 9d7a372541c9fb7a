#pragma once
// Small scanner over an in-memory text: one code point of look-ahead, position
// (byte offset, line, column), a comment hook for derived readers, and error
// and warning lists whose entries carry the position. It never throws.
#include <cassert>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <list>
#include <locale.h>
#include <string>
#include <string_view>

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
  explicit Parser(const std::string& text) : _text(text) {
    if (debugEnv() >= 2) std::cerr << "Parser(" << _text.size() << ") bytes\n";
  }
  ~Parser() = default;

  const std::list<std::string>& get_errors() const { return _errors; }
  const std::list<std::string>& get_warnings() const { return _warnings; }
  void add_error(const std::string& message) { compose(_errors, " error: cp='", " ! ", message); }
  void add_warning(const std::string& message) { compose(_warnings, " warn: cp='", " * ", message); }
  void pop_error() {
    if (!_errors.empty()) _errors.pop_back();
  }

  int next_cp(bool advance) {
    if (_eat_comments_on) eat_comments();
    if (_offset >= _text.size()) {
      if (debugEnv() >= 2) std::cerr << pos() << " " << _offset << " eof\n";
      return 0;
    }
    if (_translate_line_ends && starts_with("\r\n")) ++_offset;
    int cp = 0;
    size_t nbytes = 1;
    if (!_utf8 || _text[_offset] == '\0') {
      cp = static_cast<signed char>(_text[_offset]);
    } else {
      const char* start = _text.c_str() + _offset;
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

  std::string consume_while(const std::function<bool(int)>& predicate) {
    std::string out;
    for (int cp = next_cp(false); predicate(cp); cp = next_cp(false)) {
      assert(cp && "cp");
      if (cp == 0) break;  // a predicate that accepts the end would never stop
      out += utf8chr(cp);
      next_cp(true);
    }
    return out;
  }

  std::string eat_whitespace() { return consume_while(is_whitespace); }
  std::string eat_blanks() { return consume_while(is_blank); }

  bool parse_float(double& value, bool quiet) {
    const Position start = position();
    std::string number;
    int cp = next_cp(false);
    if (cp == '+') {
      next_cp(true);
    } else if (cp == '-') {
      next_cp(true);
      number += '-';
    }
    std::string mantissa(digits());
    if (next_cp(false) == '.') {
      next_cp(true);
      mantissa += '.';
      mantissa += digits();
    }
    number += mantissa;
    cp = next_cp(false);
    if (cp == 'e' || cp == 'E') {
      next_cp(true);
      number += 'e';
      cp = next_cp(false);
      if (cp == '+' || cp == '-') {
        next_cp(true);
        number += static_cast<char>(cp);
      }
      const std::string_view exponent = digits();
      if (exponent.empty()) {
        add_error("malformed exponent");
        setPosition(start);
        return false;
      }
      number += exponent;
    }
    if (mantissa.find_first_of("0123456789") == std::string::npos) {
      if (quiet) {
        setPosition(start);
        return false;
      }
      add_error("invalid float:" + number);
      return false;
    }
    // Out-of-range texts such as 1e999 give the infinity or zero that strtod gives.
    value = strtod_l(number.c_str(), nullptr, cLocale());
    if (debugEnv() >= 2) std::cerr << pos() << " got float=" << value << "\n";
    return true;
  }

  // Comment hook; this form skips one "/* ... */" comment.
  virtual void eat_comments() {
    if (!starts_with("/*")) return;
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
    return out;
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
  // Messages about text already read name the place that holds the fault, not
  // where the reader stands now (often the start of the next line).
  void add_error_at(const Position& where, const std::string& message) {
    composeAt(where, _errors, " error: cp='", " ! ", message);
  }
  void add_warning_at(const Position& where, const std::string& message) {
    composeAt(where, _warnings, " warn: cp='", " * ", message);
  }
  size_t offset() const { return _offset; }
  // Takes the bytes from the read position while `accept` holds for them, in one
  // step instead of one look per byte. Only for runs that can hold no line end and
  // no comment opener (digits, say): the comment hook has nothing to do inside them.
  template <typename Accept>
  std::string_view take_run(Accept accept) {
    const size_t begin = _offset;
    while (_offset < _text.size() && accept(_text[_offset])) ++_offset;
    _column += static_cast<int32_t>(_offset - begin);
    return std::string_view(_text).substr(begin, _offset - begin);
  }
  // consume_while(valid_digit) in one step: a comment can only stand before the
  // run (the hook runs there) or after it, never inside a run of digits.
  std::string_view digits() {
    next_cp(false);
    return take_run([](char c) { return c >= '0' && c <= '9'; });
  }

  // The byte `ahead` bytes past the read position, 0 beyond the end; no comment hook.
  int peek_byte(size_t ahead) const {
    return _offset + ahead < _text.size() ? static_cast<signed char>(_text[_offset + ahead]) : 0;
  }
  size_t textSize() const { return _text.size(); }
  void setCommentHook(bool on) { _eat_comments_on = on; }

  static locale_t cLocale() {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c_locale;
  }

 private:
  void compose(std::list<std::string>& list, const char* kind, const char* echo, const std::string& message) {
    const int cp = next_cp(false);
    list.push_back(pos() + kind + utf8chr(cp) + "'(" + std::to_string(cp) + ") " + message);
    if (debugEnv() != 0) std::cerr << pos() << echo << message << "\n";
  }

  void composeAt(const Position& where, std::list<std::string>& list, const char* kind, const char* echo,
                 const std::string& message) {
    const Position now = position();
    const bool hook = _eat_comments_on;
    _eat_comments_on = false;  // a look from the past must not eat a comment twice
    setPosition(where);
    compose(list, kind, echo, message);
    setPosition(now);
    _eat_comments_on = hook;
  }

  std::string _text;
  bool _translate_line_ends = true;
  bool _utf8 = false;
  bool _eat_comments_on = true;
  size_t _offset = 0;
  int32_t _line = 1;
  int32_t _column = 0;
  int32_t _trace = 0;
  std::list<std::string> _errors;
  std::list<std::string> _warnings;
};
