#include "app/views/OperatorWidgetCellText.h"

#include <cmath>
#include <cstdio>

namespace {

std::string FormatPart(double x, const char* suffix) {
  if (!(std::abs(x) > kShownMagnitude)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.*f%s", MatrixCellDecimals(x), x, suffix);
  return text;
}

}  // namespace

int MatrixCellDecimals(double x) {
  const double magnitude = std::abs(x);
  // Measured after rounding to two decimals, so 9.999 ("10.00") already counts as 10.
  if (std::round(magnitude * 100.0) < 1000.0) return 2;
  if (std::round(magnitude * 10.0) < 1000.0) return 1;
  return 0;
}

MatrixCellText FormatMatrixCell(std::complex<double> value) {
  return {FormatPart(value.real(), ""), FormatPart(value.imag(), "i")};
}
