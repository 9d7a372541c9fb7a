#include "jcampdx/FiniteNumbers.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <sstream>

#include "foundation/BoundedText.h"

namespace jcampdx {

namespace {
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

std::string nonFiniteNumberReason(std::string_view text) {
  const size_t first = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  const bool digits = first < text.size() && ((text[first] >= '0' && text[first] <= '9') || text[first] == '.');
  return std::string(digits ? "number out of range: '" : "number not finite: '") + bounded_text::Capped(text, 64) + "'";
}

std::string scaledNumberReason(std::string_view text, double value, bool summed, std::string_view factor_name,
                               double factor) {
  if (!std::isfinite(value)) return nonFiniteNumberReason(text);
  auto shown = [](double number) {
    std::ostringstream out;
    out.precision(15);
    out << number;
    return out.str();
  };
  return "value times " + std::string(factor_name) + " out of range: '" +
         (summed ? shown(value) : bounded_text::Capped(text, 64)) + "' times " + shown(factor);
}

bool isNonFiniteNumberText(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return false;
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string copy(text);
  char* end = nullptr;
  const double value = strtod_l(copy.c_str(), &end, c_locale);
  return end == copy.c_str() + copy.size() && !std::isfinite(value);
}

}  // namespace jcampdx
