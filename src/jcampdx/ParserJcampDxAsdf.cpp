// ASDF data tables: AFFN numbers mixed with the SQZ, DIF and DUP pseudo-digits.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <vector>

#include "jcampdx/ParserJcampDx.h"

namespace jcampdx::internal {

namespace {

enum class AsdfClass : uint8_t { Other, Digit, Point, Blank, Newline, Sign, Sqz, Dif, Dup };

struct AsdfChar {
  AsdfClass kind = AsdfClass::Other;
  int8_t digit = 0;
};

// The class of every byte, so that the table loop costs one look-up a byte.
constexpr std::array<AsdfChar, 256> buildAsdfChars() {
  std::array<AsdfChar, 256> table{};
  auto set = [&table](char c, AsdfClass kind, int digit) {
    table[static_cast<unsigned char>(c)] = {kind, static_cast<int8_t>(digit)};
  };
  for (int d = 0; d <= 9; ++d) set(static_cast<char>('0' + d), AsdfClass::Digit, d);
  set('.', AsdfClass::Point, 0);
  set(' ', AsdfClass::Blank, 0);
  set(',', AsdfClass::Blank, 0);
  set('\n', AsdfClass::Newline, 0);
  set('\r', AsdfClass::Newline, 0);  // the scanner reads CR LF and a lone CR as a line end
  set('+', AsdfClass::Sign, 0);
  set('-', AsdfClass::Sign, 0);
  set('@', AsdfClass::Sqz, 0);
  set('%', AsdfClass::Dif, 0);
  for (int d = 1; d <= 9; ++d) {
    set(static_cast<char>('A' + d - 1), AsdfClass::Sqz, d);
    set(static_cast<char>('a' + d - 1), AsdfClass::Sqz, -d);
    set(static_cast<char>('J' + d - 1), AsdfClass::Dif, d);
    set(static_cast<char>('j' + d - 1), AsdfClass::Dif, -d);
  }
  for (int d = 1; d <= 8; ++d) set(static_cast<char>('S' + d - 1), AsdfClass::Dup, d);
  set('s', AsdfClass::Dup, 9);
  return table;
}
constexpr std::array<AsdfChar, 256> kAsdfChars = buildAsdfChars();

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isDigitOrPoint(char c) { return isDigit(c) || c == '.'; }

// End of a free-format number that starts at `begin` (a sign, digit or point):
// digits and points, and an exponent ("e" or "E", a sign and a digit) behind a
// digit or point. Any other "e" is the SQZ digit it also spells.
size_t plainNumberEnd(std::string_view text, size_t begin) {
  const size_t n = text.size();
  size_t i = begin;
  if (text[i] == '+' || text[i] == '-') ++i;
  while (true) {
    while (i < n && isDigitOrPoint(text[i])) ++i;
    const bool exponent = i > begin && isDigitOrPoint(text[i - 1]) && i + 2 < n && (text[i] == 'e' || text[i] == 'E') &&
                          (text[i + 1] == '+' || text[i + 1] == '-') && isDigit(text[i + 2]);
    if (!exponent) return i;
    i += 2;
    while (i < n && isDigit(text[i])) ++i;
  }
}

// Signed pseudo-digit as number text: SQZ digits always carry their sign, DIF
// digits only when negative.
std::string digitText(int digit, bool dif) {
  if (digit < 0) return "-" + std::to_string(-digit);
  return (dif ? "" : "+") + std::to_string(digit);
}

// Ordinates of real files are integers or short decimals; a check that differs
// by more than rounding is a fault of the data.
bool sameOrdinate(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }

// Digits only, few enough to be exact in 64 bits.
bool isShortInteger(std::string_view digits) {
  // A lambda, not the function's address, so that the test is inlined: it runs for every number.
  return digits.size() <= 17 && std::all_of(digits.begin(), digits.end(), [](char c) { return isDigit(c); });
}

uint64_t integerOf(std::string_view digits) {
  uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value;
}

bool fromChars(std::string_view text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return end != text.data() && error == std::errc();
}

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
  // The number being read, as a view of the text: a free-format number whole, or
  // the digits behind the SQZ or DIF pseudo-digit `lead` that stands for its first digit.
  bool number_pending = false;
  // A pending number of digits alone, the usual ordinate, gets its value as it is scanned.
  bool integer_ready = false;
  uint64_t integer = 0;
  bool has_lead = false;
  int lead = 0;
  std::string_view number;
  Position token_at;       // where the number or repeat count began
  Position last_value_at;  // where the last value of `values` began
  bool dif = false;
  double last_token = 0.0;
  bool last_token_dif = false;
  std::optional<uint64_t> repeat;
  bool ycheck_pending = false;
  Position line_at;        // start of the line being read
  Position prev_line_at;   // start of the line read before it
  double prev_last = 0.0;  // that line's last ordinate, before YFACTOR
  bool ok = true;

  // The number text as the table spells it out, for messages.
  std::string numberText() const { return has_lead ? digitText(lead, dif) + std::string(number) : std::string(number); }

  // The factor the next value is stored with: XFACTOR for the abscissa of an
  // (XY..XY) pair, YFACTOR for an ordinate; the abscissa that opens an
  // (X++(Y..Y)) line is only compared, never stored.
  double nextFactor() const {
    if (kind == VL_XYXY) return values.size() % 2 == 0 ? xfactor : yfactor;
    return values.empty() ? 1.0 : yfactor;
  }
  const char* nextFactorName() const { return kind == VL_XYXY && values.size() % 2 == 0 ? "XFACTOR" : "YFACTOR"; }

  bool numberValue(double& value) const {
    if (has_lead) {
      const int magnitude = lead < 0 ? -lead : lead;
      if (isShortInteger(number)) {
        uint64_t scale = 1;
        for (size_t k = 0; k < number.size(); ++k) scale *= 10;
        const double whole = static_cast<double>(static_cast<uint64_t>(magnitude) * scale + integerOf(number));
        value = lead < 0 ? -whole : whole;
        return true;
      }
      std::string text(1, static_cast<char>('0' + magnitude));
      text += number;
      if (!fromChars(text, value)) return false;
      if (lead < 0) value = -value;
      return true;
    }
    std::string_view text = number;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // Digits and their value in one pass: nearly every ordinate is a short integer.
    if (!digits.empty() && digits.size() <= 17) {
      uint64_t whole = 0;
      size_t k = 0;
      for (; k < digits.size() && isDigit(digits[k]); ++k) whole = whole * 10 + static_cast<uint64_t>(digits[k] - '0');
      if (k == digits.size()) {
        value = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
        return true;
      }
    }
    return fromChars(text, value);
  }
};

bool ParserJcampDx::parse_asdf(Ldrset& set, Ldr& /*ldr*/) {
  // 1. variable list
  const Mark value_start = mark();
  const std::string list_text = consume_while([](int cp) { return cp != 0 && !is_whitespace(cp) && cp != ','; });
  if (next_cp(false) == ',') add_warning("unhandled var list type: '" + list_text + "'");
  AsdfTable t;
  t.values.reserve(32);  // more than a table line holds, so the list that every line reuses never grows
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
  // A factor that is not a finite number would make every value it scales so.
  if (!std::isfinite(t.yfactor) || (t.kind == VL_XYXY && !std::isfinite(t.xfactor))) {
    add_error_at(value_start.position,
                 std::isfinite(t.yfactor) ? "XFACTOR is not a finite number" : "YFACTOR is not a finite number");
    t.ok = false;
  }

  // 3. characters: the table loop takes every byte of the ASDF set; what it
  // leaves is a comment, the next record, or a byte that has no place here.
  t.line_at = position();
  while (t.ok) {
    asdf_scan(set, t);
    if (!t.ok || starts_with("##")) break;
    if (starts_with("$$")) {
      next_cp(false);  // the comment hook takes it; its line end follows
      continue;
    }
    const Position at = position();
    const int cp = next_cp(true);
    add_error_at(at, "invalid ASDF encoding '" + utf8chr(cp) + "'");
    t.ok = false;
  }
  if (t.ok && t.kind == VL_XYXY && t.values.size() == 1)
    add_error_at(t.last_value_at, "unpaired value in (XY..XY) table: " + number_text(t.values.front()));

  // 4. whatever is left of the record
  consume_while([this](int cp) { return cp != 0 && !starts_with("##"); });
  return t.ok;
}

// Runs for every number of a table: the repeat and the faults are kept out of line.
inline void ParserJcampDx::asdf_end_token(AsdfTable& t) {
  if (t.repeat) {
    asdf_repeat(t);
    return;
  }
  if (!t.number_pending) return;
  t.number_pending = false;
  double value = static_cast<double>(t.integer);
  if (!t.integer_ready && !t.numberValue(value)) {
    asdf_fail(t, "invalid conversion: '" + t.numberText() + "' : stod");
    return;
  }
  t.last_token = value;
  t.last_token_dif = t.dif;
  if (t.dif && !t.values.empty()) value += t.values.back();
  // A sum of DIF steps or a factor may carry a value past the range of a double.
  if (!std::isfinite(value * t.nextFactor())) {
    asdf_fail(t, jcampdx::scaledNumberReason(t.numberText(), value, t.dif, t.nextFactorName(), t.nextFactor()));
    return;
  }
  if (t.values.size() + _points_read >= kMaxDataPoints) {
    asdf_fail(t, "ASDF table exceeds " + std::to_string(kMaxDataPoints) + " data points");
    return;
  }
  t.values.push_back(value);
  t.last_value_at = t.token_at;
}

void ParserJcampDx::asdf_repeat(AsdfTable& t) {
  const uint64_t count = *t.repeat;
  t.repeat.reset();
  if (t.values.empty() || count < 2) return;
  if (t.values.size() + _points_read + (count - 1) > kMaxDataPoints) {
    asdf_fail(t, "ASDF repeat count " + std::to_string(count) + " exceeds " + std::to_string(kMaxDataPoints) +
                     " data points");
    return;
  }
  for (uint64_t k = 1; k < count; ++k) {
    const double value = t.last_token_dif ? t.values.back() + t.last_token : t.last_token;
    if (!std::isfinite(value * t.nextFactor())) {
      asdf_fail(
          t, jcampdx::scaledNumberReason(t.numberText(), value, t.last_token_dif, t.nextFactorName(), t.nextFactor()));
      return;
    }
    t.values.push_back(value);
  }
  t.last_value_at = t.token_at;
}

void ParserJcampDx::asdf_fail(AsdfTable& t, const std::string& message) {
  add_error_at(t.token_at, message);
  t.ok = false;
}

// One pass over the bytes of the table straight from the text, keeping line and
// column as the scanner would; stops before the first byte outside the ASDF set.
void ParserJcampDx::asdf_scan(Ldrset& set, AsdfTable& t) {
  const std::string_view s = text();
  const size_t n = s.size();
  size_t i = offset();
  const Position entry = position();
  int32_t line = entry.line;
  size_t line_begin = i - static_cast<size_t>(entry.column);
  auto at = [&line, &line_begin](size_t k) { return Position{k, line, static_cast<int32_t>(k - line_begin)}; };

  while (t.ok && i < n) {
    const char c = s[i];
    const AsdfChar k = kAsdfChars[static_cast<unsigned char>(c)];
    switch (k.kind) {
      case AsdfClass::Digit:
      case AsdfClass::Point:
      case AsdfClass::Sign: {
        if (t.number_pending || t.repeat) asdf_end_token(t);
        if (k.kind == AsdfClass::Sign) t.dif = false;
        uint64_t whole = 0;
        size_t end = i;
        for (; end < n && end - i < 18 && isDigit(s[end]); ++end)
          whole = whole * 10 + static_cast<uint64_t>(s[end] - '0');
        t.integer_ready =
            k.kind == AsdfClass::Digit && (end == n || !(isDigitOrPoint(s[end]) || s[end] == 'e' || s[end] == 'E'));
        if (t.integer_ready)
          t.integer = whole;
        else
          end = plainNumberEnd(s, i);
        t.number = s.substr(i, end - i);
        t.has_lead = false;
        t.number_pending = true;
        t.token_at = at(i);
        i = end;
        break;
      }
      case AsdfClass::Sqz:
      case AsdfClass::Dif: {
        asdf_end_token(t);
        t.dif = k.kind == AsdfClass::Dif;
        size_t end = i + 1;
        while (end < n && isDigitOrPoint(s[end])) ++end;
        t.number = s.substr(i + 1, end - i - 1);
        t.has_lead = true;
        t.integer_ready = false;
        t.lead = k.digit;
        t.number_pending = true;
        t.token_at = at(i);
        i = end;
        break;
      }
      case AsdfClass::Dup: {
        asdf_end_token(t);
        t.token_at = at(i);
        uint64_t count = static_cast<uint64_t>(k.digit);
        for (++i; i < n && isDigit(s[i]); ++i)
          count = std::min<uint64_t>(count * 10 + static_cast<uint64_t>(s[i] - '0'), kMaxDataPoints + 1);
        t.repeat = count;
        break;
      }
      case AsdfClass::Blank:
      case AsdfClass::Newline: {
        const Position separator_at = at(i);
        const bool newline = k.kind == AsdfClass::Newline;
        asdf_end_token(t);
        if (newline) {
          i += (c == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
          ++line;
          line_begin = i;
        } else {
          ++i;
        }
        // A blank inside an (X++(Y..Y)) line only ends the number before it.
        if (t.ok && (newline || t.kind != VL_XYY)) {
          setPosition(at(i));
          asdf_separator(set, t, separator_at, newline);
        }
        // Further blanks change nothing in these tables: pass them in one step.
        if (c == ' ' && (t.kind == VL_XYY || t.kind == VL_XYXY))
          while (i < n && s[i] == ' ') ++i;
        break;
      }
      default:
        // ";" ends a group of a peak table, "X,Y; X,Y": a separator there.
        if (c == ';' && t.kind == VL_XYXY) {
          asdf_end_token(t);
          ++i;
          if (!t.ok) break;
          asdf_separator(set, t, at(i - 1), false);
          if (t.values.size() == 1) {
            add_error_at(t.last_value_at, "unpaired value in (XY..XY) table: " + number_text(t.values.front()));
            t.values.clear();
          }
          break;
        }
        setPosition(at(i));
        return;
    }
  }
  setPosition(at(i));
}

void ParserJcampDx::asdf_abscissa(Ldrset& set, AsdfTable& t, const Position& where) {
  auto firstValue = [&set](const char* label, double& out) {
    const Ldr* record = set.find(label);
    if (!record || record->size() == 0) return false;
    out = record->num(0);
    return true;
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
          if (_debug != 0) std::cerr << " curx = " << expected << " vs. col-x = " << colx << "\n";
          // Written on the stack: a file may give this warning for every line.
          constexpr std::string_view kHead = "x-yy data, x-mismatch: ";
          constexpr std::string_view kBetween = " != ";
          char message[kHead.size() + kBetween.size() + 2 * kFixedTextRoom];
          char* end = std::copy(kHead.begin(), kHead.end(), message);
          end = writeFixedText(end, expected);
          end = std::copy(kBetween.begin(), kBetween.end(), end);
          end = writeFixedText(end, colx);
          add_warning_at(t.line_at, std::string_view(message, static_cast<size_t>(end - message)));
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
  const Ldr* npoints = set.find("NPOINTS");
  if (!npoints || npoints->size() == 0) return;
  const double declared = npoints->num(0);
  const uint64_t read = points_in(set) - points_before;
  if (static_cast<double>(read) == declared) return;
  add_warning_at(_record_start,
                 "NPOINTS is " + number_text(declared) + " but the table holds " + std::to_string(read) + " points");
}

}  // namespace jcampdx::internal
