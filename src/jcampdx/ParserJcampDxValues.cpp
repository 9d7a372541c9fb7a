// Value readers: free text, strings, comment records, AFFN numbers and groups,
// AFFN data-point tables and NTUPLES numbers.
#include <iostream>
#include <vector>

#include "jcampdx/ParserJcampDx.h"

namespace jcampdx::internal {

namespace {
void trimTrailingWhitespace(std::string& text) {
  while (!text.empty() && Parser::is_whitespace(static_cast<unsigned char>(text.back()))) text.pop_back();
}
}  // namespace

bool ParserJcampDx::parse_text(Ldr& ldr) {
  const std::string before = pos();
  std::string text = consume_while([this](int cp) { return cp != 0 && !starts_with("##"); });
  trimTrailingWhitespace(text);
  ldr.setStr(text, 0);
  if (debugEnv() > 1)
    std::cerr << before << " - " << pos() << " text, cp=" << next_cp(false) << " ##=" << (starts_with("##") ? 1 : 0)
              << "\n";
  return true;
}

bool ParserJcampDx::parse_string(Ldr& ldr) {
  const bool bracketed = next_cp(false) == '<';
  if (bracketed) next_cp(true);
  std::string text;
  bool joined = false;
  while (true) {
    if (!joined) {
      if (eof()) break;
      if (starts_with("##")) {
        trimTrailingWhitespace(text);
        break;
      }
      if (bracketed && (starts_with("=\n") || starts_with("=\r"))) {
        next_cp(true);
        next_cp(true);
        if (starts_with("\r") || starts_with("\n")) next_cp(true);
        joined = true;
        continue;
      }
    }
    joined = false;
    const int cp = next_cp(true);
    if (cp == 0) break;
    if (bracketed && cp == '>') break;
    text += utf8chr(cp);
  }
  eat_whitespace();
  ldr.appendStr(text, bracketed);
  return true;
}

bool ParserJcampDx::parse_comment(Ldr& /*ldr*/) {
  while (!eof() && !starts_with("##")) _pending_comment += utf8chr(next_cp(true));
  return starts_with("##");
}

bool ParserJcampDx::parse_affn(Ldrset& set, Ldr& ldr, bool data_points) {
  return parse_affn_value(set, ldr, data_points, 0);
}

bool ParserJcampDx::parse_affn_value(Ldrset& set, Ldr& ldr, bool data_points, int depth) {
  if (depth > kMaxGroupDepth) {
    add_error("groups nested deeper than " + std::to_string(kMaxGroupDepth) + " levels");
    return false;
  }
  const var_list_type vlt = look_var_list(ldr);
  eat_whitespace();
  std::vector<double> pending;
  Position line_at = position();        // start of the table line being read
  Position last_value_at = position();  // where the last pending value began
  while (true) {
    const int cp = next_cp(false);  // runs the comment hook first
    if (starts_with("##")) return true;

    if (cp == '(') {
      if (data_points) {
        add_error("invalid data");
        return false;
      }
      next_cp(true);
      auto group = std::make_shared<Ldr>();
      const bool ok = parse_affn_value(set, *group, false, depth + 1);
      ldr.appendGroup(group);
      if (!ok) return false;
      continue;
    }
    if (!data_points && cp == ')') {
      next_cp(true);
      return true;
    }
    if (!data_points && cp == '<') {
      parse_string(ldr);
      continue;
    }
    double number = 0.0;
    const Position number_at = position();
    if (parse_float(number, true)) {
      if (data_points) {
        if (_points_read >= kMaxDataPoints) {
          add_error("more than " + std::to_string(kMaxDataPoints) + " data points");
          return false;
        }
        pending.push_back(number);
        last_value_at = number_at;
      } else {
        ldr.appendNum(number);
      }
      continue;
    }
    const bool at_end = cp == 0 && eof();
    const bool newline = cp == '\n';
    if (at_end || newline || cp == ',' || is_blank(cp)) {
      if (!at_end) next_cp(true);
      if (!data_points) {
        if (at_end) return true;
        continue;
      }
      switch (vlt) {
        case VL_XYY:
        case VL_XRR:
        case VL_XII:
          if (pending.size() == 1) {
            storeY(set, pending.front());
            pending.clear();
          }
          break;
        case VL_XYXY: {
          // Numbers glued without a separator (1-2-3-4) still pair up in order.
          size_t used = 0;
          for (; used + 1 < pending.size(); used += 2) storeXY(set, {pending[used], pending[used + 1]});
          pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
          if ((newline || at_end) && !pending.empty())
            add_error_at(last_value_at, "unpaired value in (XY..XY) table: " + number_text(pending.back()));
          break;
        }
        default:
          if (newline || at_end) {
            if (pending.size() == 1) {
              storeY(set, pending[0]);
            } else if (pending.size() == 2) {
              storeXY(set, {pending[0], pending[1]});
            } else if (pending.size() > 2) {
              add_error_at(line_at, "unparseable data");
              return false;
            }
            pending.clear();
          }
          break;
      }
      if (newline) {
        pending.clear();
        line_at = position();
      }
      if (at_end) {
        add_warning("EOF in data.");
        return true;
      }
      continue;
    }
    if (data_points) {
      add_warning("bad char in affn");
      return false;
    }
    parse_string(ldr);
  }
}

bool ParserJcampDx::parse_data_table(Ldrset& /*set*/, Ldr& ldr) {
  eat_whitespace();
  while (true) {
    const int cp = next_cp(false);
    if (eof() || starts_with("##")) return true;
    if (valid_digit(cp) || cp == '+' || cp == '-' || cp == '.') {
      double number = 0.0;
      if (!parse_float(number, false)) return false;
      ldr.appendNum(number);
    } else if (is_whitespace(cp) || cp == ',') {
      next_cp(true);
    } else {
      // Text such as a spectrum name: left for the record reader to report.
      return true;
    }
  }
}

}  // namespace jcampdx::internal
