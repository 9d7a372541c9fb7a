#include "app/views/OperatorWidgetCellText.h"

#include <cmath>
#include <cstdio>

namespace {

std::string FormatPart(double x, const char* format) {
  if (!(std::abs(x) > kShownMagnitude)) return {};
  char text[400];  // the widest double in fixed notation with two decimals fits
  std::snprintf(text, sizeof text, format, x);
  return text;
}

}  // namespace

MatrixCellText FormatMatrixCell(std::complex<double> value) {
  return {FormatPart(value.real(), "%-.2f"), FormatPart(value.imag(), "%.2fi")};
}
