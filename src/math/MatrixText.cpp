#include "math/MatrixText.h"

#include <string>
#include <vector>

#include "foundation/cxx_utils.h"

namespace {

// A negative zero compares equal to zero and must print like it.
double positiveZero(double part) { return part == 0.0 ? 0.0 : part; }

std::string cellText(const std::complex<double>& z) {
  return fmt("(%g,%g)", positiveZero(z.real()), positiveZero(z.imag()));
}

}  // namespace

std::ostream& Eigen::operator<<(std::ostream& out, const Eigen::MatrixXcd& matrix) {
  std::vector<std::string> cells;
  cells.reserve(matrix.size());
  size_t width = 0;
  for (Eigen::Index r = 0; r < matrix.rows(); ++r)
    for (Eigen::Index c = 0; c < matrix.cols(); ++c) {
      cells.push_back(cellText(matrix(r, c)));
      width = std::max(width, cells.back().size());
    }
  const std::string cellFormat = fmt("%%%ds", int(width + 1));
  auto cell = cells.begin();
  for (Eigen::Index r = 0; r < matrix.rows(); ++r) {
    for (Eigen::Index c = 0; c < matrix.cols(); ++c) out << fmt(cellFormat.c_str(), (cell++)->c_str());
    out << '\n';
  }
  return out;
}
