// The printed value of one matrix cell: the real part above the cell's middle
// line, the imaginary part (with its "i") below it. Larger parts get fewer
// decimals, so that a value such as 1249.89 - 417.00i still fits a cell.
#pragma once
#include <complex>
#include <string>

struct MatrixCellText {
  std::string real;  // empty when the part is too small to show
  std::string imag;
};

// Decimals of a part of magnitude |x|: 2 below 10, 1 below 100, else 0.
int MatrixCellDecimals(double x);

// Parts of this magnitude or less are neither printed nor drawn.
inline constexpr double kShownMagnitude = 0.01;

// Parts of magnitude kShownMagnitude or less are left out.
MatrixCellText FormatMatrixCell(std::complex<double> value);
