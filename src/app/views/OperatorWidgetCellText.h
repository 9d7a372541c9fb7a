// The printed value of one matrix cell: the real part above the cell's middle
// line, the imaginary part (with its "i") below it, each with two decimals. A
// text wider than its cell is fitted by a smaller font, not by fewer digits.
#pragma once
#include <complex>
#include <string>

struct MatrixCellText {
  std::string real;  // empty when the part is too small to show
  std::string imag;
};

// Parts of this magnitude or less are neither printed nor drawn.
inline constexpr double kShownMagnitude = 0.01;

// Parts of magnitude kShownMagnitude or less are left out.
MatrixCellText FormatMatrixCell(std::complex<double> value);
