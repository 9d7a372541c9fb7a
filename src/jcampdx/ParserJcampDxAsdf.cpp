// ASDF data tables: AFFN numbers mixed with the SQZ, DIF and DUP pseudo-digits.
#include <cerrno>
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

// Signed pseudo-digit as number text: SQZ digits always carry their sign, DIF
// digits only when negative.
std::string digitText(int digit, bool dif) {
  if (digit < 0) return "-" + std::to_string(-digit);
  return (dif ? "" : "+") + std::to_string(digit);
}

// The table state of one ASDF value.
struct AsdfTable {
  std::vector<double> values;  // values since the list was last emptied
  std::string number;          // text of the value being read
  bool dif = false;
  double last_token = 0.0;
  bool last_token_dif = false;
  std::optional<uint64_t> repeat;
  bool ycheck_pending = false;
};

}  // namespace

bool ParserJcampDx::parse_asdf(Ldrset& set, Ldr& /*ldr*/) {
  // 1. variable list
  const Mark value_start = mark();
  const std::string list_text =
      consume_while([](int cp) { return cp != 0 && !is_whitespace(cp) && cp != ','; });
  if (next_cp(false) == ',') add_warning("unhandled var list type: '" + list_text + "'");
  var_list_type vlt = get_vl_type(list_text);
  if (vlt == VL_NONE) {
    add_error("unknown var list:" + list_text);
    vlt = VL_XYXY;
    backUp(value_start);
  }
  eat_whitespace();

  // 2. abscissa parameters
  double curx = 0.0;
  double step = 1.0;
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
  if (!have_npoints) {
    add_warning("FIRSTX/NPOINTS/{LASTX|DELTAX} not set before ASDF data");
    curx = have_firstx ? firstx : 0.0;
    // DELTAX alone still gives the spacing; without it every X check would fail.
    if (!firstValue("DELTAX", step)) step = 1.0;
  } else {
    curx = firstx;
    const bool have_lastx = firstValue("LASTX", lastx);
    if (have_lastx && npoints >= 2.0) {
      step = (lastx - firstx) / (npoints - 1.0);
    } else if (firstValue("DELTAX", deltax)) {
      step = deltax;
    } else if (have_lastx) {
      step = 0.0;  // a single point has no spacing
    } else {
      add_error("unable to find X range");
      step = 1.0;
    }
  }

  // 3. characters
  AsdfTable t;
  bool ok = true;

  auto endToken = [&]() {
    if (t.repeat) {
      const uint64_t count = *t.repeat;
      t.repeat.reset();
      if (t.values.empty() || count < 2) return;
      if (t.values.size() + _points_read + (count - 1) > kMaxDataPoints) {
        add_error("ASDF repeat count " + std::to_string(count) + " exceeds " + std::to_string(kMaxDataPoints) +
                  " data points");
        ok = false;
        return;
      }
      for (uint64_t k = 1; k < count; ++k)
        t.values.push_back(t.last_token_dif ? t.values.back() + t.last_token : t.last_token);
      return;
    }
    if (t.number.empty()) return;
    const char* begin = t.number.c_str();
    char* end = nullptr;
    errno = 0;
    double value = strtod_l(begin, &end, cLocale());
    if (end == begin || errno == ERANGE) {
      add_error("invalid conversion: '" + t.number + "' : stod");
      ok = false;
      t.number.clear();
      return;
    }
    t.last_token = value;
    t.last_token_dif = t.dif;
    if (t.dif && !t.values.empty()) value += t.values.back();
    if (t.values.size() + _points_read >= kMaxDataPoints) {
      add_error("ASDF table exceeds " + std::to_string(kMaxDataPoints) + " data points");
      ok = false;
    } else {
      t.values.push_back(value);
    }
    t.number.clear();
  };

  auto separator = [&](bool newline) {
    switch (vlt) {
      case VL_XYY: {
        if (!newline) return;
        const size_t n = t.values.size();
        if (n >= 2) {
          const double colx = t.values[0] * set.getXFactor();
          size_t first_y = 1;
          double expected = curx;
          if (t.ycheck_pending) {
            first_y = 2;
            expected = curx - step;
          }
          if (std::fabs(expected - colx) > 1.0) {
            if (debugEnv() != 0) std::cerr << " curx = " << expected << " vs. col-x = " << colx << "\n";
            add_warning("x-yy data, x-mismatch: " + std::to_string(expected) + " != " + std::to_string(colx));
          }
          size_t stored = 0;
          const double yfactor = set.getYFactor();  // once per line: a lookup per point is slow
          for (size_t i = first_y; i < n; ++i, ++stored) storeY(set, t.values[i] * yfactor);
          curx += static_cast<double>(stored) * step;
        } else if (n == 1) {
          storeY(set, t.values[0] * set.getYFactor());
        }
        t.values.clear();
        t.ycheck_pending = t.dif;
        return;
      }
      case VL_XYXY:
        if (t.values.size() == 2) {
          storeXY(set, {t.values[0] * set.getXFactor(), t.values[1] * set.getYFactor()});
          t.values.clear();
        }
        return;
      default:
        add_error("unknown vlt");
        t.values.clear();
        return;
    }
  };

  while (ok && !starts_with("##")) {
    const int cp = next_cp(true);
    const AsdfChar c = classify(cp);
    switch (c.kind) {
      case AsdfClass::Digit:
        if (t.repeat)
          t.repeat = std::min<uint64_t>(*t.repeat * 10 + static_cast<uint64_t>(c.digit), kMaxDataPoints + 1);
        else
          t.number += static_cast<char>(cp);
        break;
      case AsdfClass::Point:
        if (t.repeat) endToken();
        t.number += '.';
        break;
      case AsdfClass::Separator:
        endToken();
        if (ok) separator(cp == '\n');
        break;
      case AsdfClass::Sign:
        endToken();
        t.dif = false;
        t.number = std::string(1, static_cast<char>(cp));
        break;
      case AsdfClass::Sqz:
        endToken();
        t.dif = false;
        t.number = digitText(c.digit, false);
        break;
      case AsdfClass::Dif:
        endToken();
        t.dif = true;
        t.number = digitText(c.digit, true);
        break;
      case AsdfClass::Dup:
        endToken();
        t.repeat = static_cast<uint64_t>(c.digit);
        break;
      default:
        add_error("invalid ASDF encoding '" + utf8chr(cp) + "'");
        ok = false;
        break;
    }
  }

  // 4. whatever is left of the record
  consume_while([this](int cp) { return cp != 0 && !starts_with("##"); });
  return ok;
}

}  // namespace jcampdx::internal
