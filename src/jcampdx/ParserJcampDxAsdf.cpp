// ASDF data tables: AFFN numbers mixed with the SQZ, DIF and DUP pseudo-digits.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <vector>

#include "jcampdx/ParserJcampDx.h"

namespace jcampdx::internal {

namespace {

enum class AsdfClass { Other, Digit, Point, Separator, Sign, Sqz, Dif, Dup };

struct AsdfChar {
  AsdfClass kind = AsdfClass::Other;
  int digit = 0;
};

AsdfChar classify(int cp) {
  if (cp >= '0' && cp <= '9') return {AsdfClass::Digit, cp - '0'};
  if (cp == '.') return {AsdfClass::Point, 0};
  if (cp == ' ' || cp == ',' || cp == '\n') return {AsdfClass::Separator, 0};
  if (cp == '+' || cp == '-') return {AsdfClass::Sign, 0};
  if (cp == '@') return {AsdfClass::Sqz, 0};
  if (cp >= 'A' && cp <= 'I') return {AsdfClass::Sqz, cp - 'A' + 1};
  if (cp >= 'a' && cp <= 'i') return {AsdfClass::Sqz, -(cp - 'a' + 1)};
  if (cp == '%') return {AsdfClass::Dif, 0};
  if (cp >= 'J' && cp <= 'R') return {AsdfClass::Dif, cp - 'J' + 1};
  if (cp >= 'j' && cp <= 'r') return {AsdfClass::Dif, -(cp - 'j' + 1)};
  if (cp >= 'S' && cp <= 'Z') return {AsdfClass::Dup, cp - 'S' + 1};
  if (cp == 's') return {AsdfClass::Dup, 9};
  return {};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isDigitOrPoint(char c) { return isDigit(c) || c == '.'; }
bool isSpace(char c) { return c == ' '; }

// Signed pseudo-digit as number text: SQZ digits always carry their sign, DIF
// digits only when negative.
std::string digitText(int digit, bool dif) {
  if (digit < 0) return "-" + std::to_string(-digit);
  return (dif ? "" : "+") + std::to_string(digit);
}

// Ordinates of real files are integers or short decimals; a check that differs
// by more than rounding is a fault of the data.
bool sameOrdinate(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

}  // namespace

// The state of one ASDF table while it is read.
struct ParserJcampDx::AsdfTable {
  var_list_type kind = VL_NONE;
  double curx = 0.0;  // abscissa of the next ordinate stored
  double step = 1.0;
  // The table's own record is stored after it, so the factors cannot change while it is read.
  double xfactor = 1.0;
  double yfactor = 1.0;
  std::vector<double> values;  // values since the list was last emptied
  std::string number;          // text of the value being read
  bool number_plain = false;   // begun as a free-format number, so it may take an exponent
  Position token_at;           // where the number text or repeat count began
  Position last_value_at;      // where the last value of `values` began
  bool dif = false;
  double last_token = 0.0;
  bool last_token_dif = false;
  std::optional<uint64_t> repeat;
  bool ycheck_pending = false;
  Position line_at;        // start of the line being read
  Position prev_line_at;   // start of the line read before it
  double prev_last = 0.0;  // that line's last ordinate, before YFACTOR
  bool ok = true;
};

bool ParserJcampDx::parse_asdf(Ldrset& set, Ldr& /*ldr*/) {
  // 1. variable list
  const Mark value_start = mark();
  const std::string list_text = consume_while([](int cp) { return cp != 0 && !is_whitespace(cp) && cp != ','; });
  if (next_cp(false) == ',') add_warning("unhandled var list type: '" + list_text + "'");
  AsdfTable t;
  t.kind = get_vl_type(list_text);
  if (t.kind == VL_NONE) {
    add_error("unknown var list:" + list_text);
    t.kind = VL_XYXY;
    backUp(value_start);
  }
  eat_whitespace();

  // 2. abscissa parameters
  asdf_abscissa(set, t, value_start.position);
  t.xfactor = set.getXFactor();
  t.yfactor = set.getYFactor();

  // 3. characters
  t.line_at = position();
  while (t.ok && !starts_with("##")) {
    const Position at = position();
    const int cp = next_cp(true);
    const AsdfChar c = classify(cp);
    switch (c.kind) {
      case AsdfClass::Digit:
        if (t.repeat) {
          t.repeat = std::min<uint64_t>(*t.repeat * 10 + static_cast<uint64_t>(c.digit), kMaxDataPoints + 1);
          for (const char digit : take_run(isDigit))
            t.repeat = std::min<uint64_t>(*t.repeat * 10 + static_cast<uint64_t>(digit - '0'), kMaxDataPoints + 1);
        } else {
          if (t.number.empty()) {
            t.token_at = at;
            t.number_plain = true;
          }
          t.number += static_cast<char>(cp);
          t.number += take_run(isDigitOrPoint);  // the rest of the number in one step
        }
        break;
      case AsdfClass::Point:
        if (t.repeat) asdf_end_token(t);
        if (t.number.empty()) {
          t.token_at = at;
          t.number_plain = true;
        }
        t.number += '.';
        break;
      case AsdfClass::Separator:
        asdf_end_token(t);
        if (t.ok) asdf_separator(set, t, at, cp == '\n');
        // Further blanks change nothing in these tables: pass them in one step.
        if (cp == ' ' && (t.kind == VL_XYY || t.kind == VL_XYXY)) take_run(isSpace);
        break;
      case AsdfClass::Sign:
        asdf_end_token(t);
        t.dif = false;
        t.number = std::string(1, static_cast<char>(cp));
        t.number_plain = true;
        t.token_at = at;
        break;
      case AsdfClass::Sqz:
        if ((cp == 'e' || cp == 'E') && t.number_plain && !t.number.empty() && !t.repeat) {
          const char last = t.number.back();
          const int sign = next_cp(false);
          if ((valid_digit(last) || last == '.') && (sign == '+' || sign == '-') && valid_digit(peek_byte(1))) {
            asdf_read_exponent(t);
            break;
          }
        }
        asdf_end_token(t);
        t.dif = false;
        t.number = digitText(c.digit, false);
        t.number_plain = false;
        t.token_at = at;
        break;
      case AsdfClass::Dif:
        asdf_end_token(t);
        t.dif = true;
        t.number = digitText(c.digit, true);
        t.number_plain = false;
        t.token_at = at;
        break;
      case AsdfClass::Dup:
        asdf_end_token(t);
        t.repeat = static_cast<uint64_t>(c.digit);
        t.token_at = at;
        break;
      default:
        add_error_at(at, "invalid ASDF encoding '" + utf8chr(cp) + "'");
        t.ok = false;
        break;
    }
  }
  if (t.ok && t.kind == VL_XYXY && t.values.size() == 1)
    add_error_at(t.last_value_at, "unpaired value in (XY..XY) table: " + number_text(t.values.front()));

  // 4. whatever is left of the record
  consume_while([this](int cp) { return cp != 0 && !starts_with("##"); });
  return t.ok;
}

void ParserJcampDx::asdf_abscissa(Ldrset& set, AsdfTable& t, const Position& where) {
  auto firstValue = [&set](const char* label, double& out) {
    try {
      out = set.getLdr(label).num(0);
      return true;
    } catch (...) {
      return false;
    }
  };
  double firstx = 0.0, npoints = 0.0, lastx = 0.0, deltax = 0.0;
  const bool have_firstx = firstValue("FIRSTX", firstx);
  const bool have_npoints = have_firstx && firstValue("NPOINTS", npoints);
  if (have_npoints && npoints > 0.0 && npoints + static_cast<double>(_points_read) <= kMaxDataPoints)
    set.reservePoints(points_in(set) + static_cast<size_t>(npoints), t.kind != VL_XYY);
  if (!have_npoints) {
    add_warning_at(where, "FIRSTX/NPOINTS/{LASTX|DELTAX} not set before ASDF data");
    t.curx = have_firstx ? firstx : 0.0;
    // DELTAX alone still gives the spacing; without it every X check would fail.
    if (!firstValue("DELTAX", t.step)) t.step = 1.0;
    return;
  }
  t.curx = firstx;
  const bool have_lastx = firstValue("LASTX", lastx);
  if (have_lastx && npoints >= 2.0) {
    t.step = (lastx - firstx) / (npoints - 1.0);
  } else if (firstValue("DELTAX", deltax)) {
    t.step = deltax;
  } else if (have_lastx) {
    t.step = 0.0;  // a single point has no spacing
  } else {
    add_error_at(where, "unable to find X range");
    t.step = 1.0;
  }
}

// Free-format numbers such as 4.6e-05 or 3.01749e+006: the "e" with a sign and a
// digit behind a plain number is an exponent, never the SQZ digit it also spells.
void ParserJcampDx::asdf_read_exponent(AsdfTable& t) {
  t.number += 'e';
  t.number += static_cast<char>(next_cp(true));
  t.number += consume_while(valid_digit);
}

void ParserJcampDx::asdf_end_token(AsdfTable& t) {
  if (t.repeat) {
    const uint64_t count = *t.repeat;
    t.repeat.reset();
    if (t.values.empty() || count < 2) return;
    if (t.values.size() + _points_read + (count - 1) > kMaxDataPoints) {
      add_error_at(t.token_at, "ASDF repeat count " + std::to_string(count) + " exceeds " +
                                   std::to_string(kMaxDataPoints) + " data points");
      t.ok = false;
      return;
    }
    for (uint64_t k = 1; k < count; ++k)
      t.values.push_back(t.last_token_dif ? t.values.back() + t.last_token : t.last_token);
    t.last_value_at = t.token_at;
    return;
  }
  if (t.number.empty()) return;
  // from_chars: the standard decimal conversion, independent of the locale and
  // several times faster than strtod, which matters on tables of a million values.
  const char* begin = t.number.data() + (t.number.front() == '+' ? 1 : 0);
  double value = 0.0;
  const auto [end, error] = std::from_chars(begin, t.number.data() + t.number.size(), value);
  if (end == begin || error != std::errc()) {
    add_error_at(t.token_at, "invalid conversion: '" + t.number + "' : stod");
    t.ok = false;
    t.number.clear();
    return;
  }
  t.last_token = value;
  t.last_token_dif = t.dif;
  if (t.dif && !t.values.empty()) value += t.values.back();
  if (t.values.size() + _points_read >= kMaxDataPoints) {
    add_error_at(t.token_at, "ASDF table exceeds " + std::to_string(kMaxDataPoints) + " data points");
    t.ok = false;
  } else {
    t.values.push_back(value);
    t.last_value_at = t.token_at;
  }
  t.number.clear();
}

void ParserJcampDx::asdf_separator(Ldrset& set, AsdfTable& t, const Position& where, bool newline) {
  switch (t.kind) {
    case VL_XYY: {
      if (!newline) return;
      const size_t n = t.values.size();
      if (n >= 2) {
        const double colx = t.values[0] * t.xfactor;
        size_t first_y = 1;
        double expected = t.curx;
        if (t.ycheck_pending) {
          first_y = 2;
          expected = t.curx - t.step;
          asdf_check_y(t, t.values[1]);
        }
        if (std::fabs(expected - colx) > 1.0) {
          if (debugEnv() != 0) std::cerr << " curx = " << expected << " vs. col-x = " << colx << "\n";
          add_warning_at(t.line_at,
                         "x-yy data, x-mismatch: " + std::to_string(expected) + " != " + std::to_string(colx));
        }
        size_t stored = 0;
        for (size_t i = first_y; i < n; ++i, ++stored) storeY(set, t.values[i] * t.yfactor);
        t.curx += static_cast<double>(stored) * t.step;
        t.prev_last = t.values.back();
      } else if (n == 1) {
        storeY(set, t.values[0] * t.yfactor);
        t.prev_last = t.values[0];
      }
      if (n > 0) t.prev_line_at = t.line_at;
      t.values.clear();
      t.ycheck_pending = t.dif;
      t.line_at = position();
      return;
    }
    case VL_XYXY: {
      // Values glued without a separator (SQZ digits) still pair up in order.
      size_t used = 0;
      for (; used + 1 < t.values.size(); used += 2)
        storeXY(set, {t.values[used] * t.xfactor, t.values[used + 1] * t.yfactor});
      t.values.erase(t.values.begin(), t.values.begin() + static_cast<std::ptrdiff_t>(used));
      return;
    }
    default:
      add_error_at(where, "unknown vlt");
      t.values.clear();
      return;
  }
}

// A line after one that ends in DIF form repeats that line's last ordinate; a
// different value means a corrupted digit on the line before.
void ParserJcampDx::asdf_check_y(AsdfTable& t, double check) {
  ++_ychecks_compared;
  if (sameOrdinate(check, t.prev_last)) return;
  add_error_at(t.prev_line_at, "DIF Y-check failed: this line ends at " + number_text(t.prev_last) +
                                   ", the next line checks " + number_text(check));
}

void ParserJcampDx::check_npoints(const Ldrset& set, uint64_t points_before) {
  double declared = 0.0;
  try {
    declared = set.getLdr("NPOINTS").num(0);
  } catch (...) {
    return;
  }
  const uint64_t read = points_in(set) - points_before;
  if (static_cast<double>(read) == declared) return;
  add_warning_at(_record_start,
                 "NPOINTS is " + number_text(declared) + " but the table holds " + std::to_string(read) + " points");
}

}  // namespace jcampdx::internal
