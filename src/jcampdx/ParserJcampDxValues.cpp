// Value readers: free text, strings, comment records, AFFN numbers and groups,
// AFFN data-point tables and NTUPLES numbers.
#include <cmath>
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
  const std::string before = _debug > 1 ? pos() : std::string();
  std::string text = consume_while([this](int cp) { return cp != 0 && !starts_with("##"); });
  trimTrailingWhitespace(text);
  ldr.setStr(text, 0);
  if (_debug > 1)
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
      // Bytes that neither end the string nor may join its lines are taken a run at a time.
      const size_t run = offset();
      for (int c = plain_byte(); c != kNotPlain && c != '#' && !(bracketed && (c == '>' || c == '=')); c = plain_byte())
        step_plain(c);
      text.append(Parser::text().substr(run, offset() - run));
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
    appendUtf8(text, cp);
  }
  eat_whitespace();
  ldr.appendStr(text, bracketed);
  return true;
}

bool ParserJcampDx::parse_comment(Ldr& /*ldr*/) {
  while (!eof() && !starts_with("##")) appendUtf8(_pending_comment, next_cp(true));
  return starts_with("##");
}

bool ParserJcampDx::parse_affn(Ldrset& set, Ldr& ldr, bool data_points) {
  if (data_points) return parse_affn_points(set, look_var_list(ldr));
  return parse_affn_value(set, ldr, 0, false);
}

bool ParserJcampDx::parse_affn_value(Ldrset& set, Ldr& ldr, int depth, bool may_be_text) {
  if (depth > kMaxGroupDepth) {
    add_error("groups nested deeper than " + std::to_string(kMaxGroupDepth) + " levels");
    return false;
  }
  look_var_list(ldr);
  eat_whitespace();
  while (true) {
    const int cp = next_cp(false);  // runs the comment hook first
    if (starts_with("##")) return true;
    if (cp == '(') {
      next_cp(true);
      auto group = std::make_shared<Ldr>();
      const bool ok = parse_affn_value(set, *group, depth + 1, may_be_text);
      ldr.appendGroup(group);
      if (!ok) return false;
      continue;
    }
    if (cp == ')') {
      next_cp(true);
      return true;
    }
    if (cp == '<') {
      parse_number_text(ldr, may_be_text);
      continue;
    }
    // A record that may hold text keeps "1eretic" as its text, not as a broken number.
    if (may_be_text && scan_number(offset()).status == NumberScan::MalformedExponent) {
      parse_string(ldr);
      continue;
    }
    double number = 0.0;
    if (parse_float(number, true)) {
      ldr.appendNum(number);
      continue;
    }
    if (cp == 0 && eof()) return true;
    if (cp == '\n' || cp == ',' || is_blank(cp)) {
      next_cp(true);
      continue;
    }
    parse_number_text(ldr, may_be_text);
  }
}

void ParserJcampDx::parse_number_text(Ldr& ldr, bool may_be_text) {
  const Position start = position();
  parse_string(ldr);
  // A numeric record's "nan", "inf" or "<1e400>" is a number its reader would take
  // as not finite.
  if (may_be_text || ldr.size() == 0) return;
  const std::string& text = ldr.str(ldr.size() - 1);
  if (jcampdx::isNonFiniteNumberText(text)) add_error_at(start, jcampdx::nonFiniteNumberReason(text));
}

// The state of one AFFN data-point table while it is read.
struct ParserJcampDx::AffnTable {
  var_list_type kind = VL_NONE;
  std::vector<double> pending;
  Position line_at;        // start of the table line being read
  Position last_value_at;  // where the last pending value began
};

bool ParserJcampDx::parse_affn_points(Ldrset& set, var_list_type kind) {
  eat_whitespace();
  AffnTable table;
  table.kind = kind;
  table.line_at = position();
  table.last_value_at = position();
  while (true) {
    if (!affn_scan(set, table)) return false;
    // One character that the table loop leaves: a comment, the next record, the end, or a fault.
    const int cp = next_cp(false);  // runs the comment hook first
    if (starts_with("##")) return true;
    if (cp == '(') {
      add_error("invalid data");
      return false;
    }
    double number = 0.0;
    const Position number_at = position();
    if (parse_float(number, true)) {
      if (_points_read >= kMaxDataPoints) {
        add_error("more than " + std::to_string(kMaxDataPoints) + " data points");
        return false;
      }
      table.pending.push_back(number);
      table.last_value_at = number_at;
      continue;
    }
    const bool at_end = cp == 0 && eof();
    const bool newline = cp == '\n';
    if (at_end || newline || cp == ',' || is_blank(cp)) {
      if (!at_end) next_cp(true);
      if (!affn_separator(set, table, newline, at_end)) return false;
      if (at_end) {
        add_warning("EOF in data.");
        return true;
      }
      continue;
    }
    add_warning("bad char in affn");
    return false;
  }
}

// One pass over numbers and separators straight from the text, keeping line and
// column as the scanner would. It leaves comments, records, the end of the text
// and anything that is not plainly a number or a separator to the caller; false
// when the table fails.
bool ParserJcampDx::affn_scan(Ldrset& set, AffnTable& table) {
  const std::string_view s = text();
  const size_t n = s.size();
  size_t i = offset();
  const Position entry = position();
  int32_t line = entry.line;
  size_t line_begin = i - static_cast<size_t>(entry.column);
  auto at = [&line, &line_begin](size_t k) { return Position{k, line, static_cast<int32_t>(k - line_begin)}; };
  while (i < n) {
    const char c = s[i];
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
      const NumberScan number = scanDecimal(s, i);
      // A number past the range of a double is left to the reader that names it.
      if (number.status != NumberScan::Ok || !std::isfinite(number.value) || _points_read >= kMaxDataPoints) break;
      table.pending.push_back(number.value);
      table.last_value_at = at(i);
      i = number.end;
      continue;
    }
    const bool newline = c == '\n' || c == '\r';
    // ";" ends a group of a peak table, "X,Y; X,Y": a separator there.
    const bool group_end = c == ';' && table.kind == VL_XYXY;
    if (!(newline || group_end || c == ' ' || c == '\t' || c == ',')) break;
    if (newline) {
      i += (c == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
      ++line;
      line_begin = i;
    } else {
      ++i;
    }
    setPosition(at(i));
    if (!affn_separator(set, table, newline || group_end, false)) return false;
  }
  setPosition(at(i));
  return true;
}

// What a separator does to the values read so far; `line_end` is a newline, the
// end of the text or the end of a peak-table group.
bool ParserJcampDx::affn_separator(Ldrset& set, AffnTable& table, bool line_end, bool at_end) {
  std::vector<double>& pending = table.pending;
  switch (table.kind) {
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
      if ((line_end || at_end) && !pending.empty())
        add_error_at(table.last_value_at, "unpaired value in (XY..XY) table: " + number_text(pending.back()));
      break;
    }
    default:
      if (line_end || at_end) {
        if (pending.size() == 1) {
          storeY(set, pending[0]);
        } else if (pending.size() == 2) {
          storeXY(set, {pending[0], pending[1]});
        } else if (pending.size() > 2) {
          add_error_at(table.line_at, "unparseable data");
          return false;
        }
        pending.clear();
      }
      break;
  }
  if (line_end && !at_end) {
    pending.clear();
    table.line_at = position();
  }
  return true;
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
