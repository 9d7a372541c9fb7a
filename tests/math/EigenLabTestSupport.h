#pragma once
// Shared helpers for the expression-parser tests: compact matrix literals and
// error capture.
#include <complex>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include <Eigen/Dense>

namespace eigenlab_test {

// A rows x cols matrix from its entries written row by row.
template <typename Matrix>
Matrix rowMajor(Eigen::Index rows, Eigen::Index cols, std::initializer_list<typename Matrix::Scalar> entries) {
  Matrix m(rows, cols);
  auto it = entries.begin();
  for (Eigen::Index r = 0; r < rows; ++r)
    for (Eigen::Index c = 0; c < cols; ++c) m(r, c) = it == entries.end() ? typename Matrix::Scalar(0) : *it++;
  return m;
}

// A complex matrix from its entries written row by row.
inline Eigen::MatrixXcd mat(Eigen::Index rows, Eigen::Index cols, std::initializer_list<std::complex<double>> entries) {
  return rowMajor<Eigen::MatrixXcd>(rows, cols, entries);
}

// The message of the runtime error that evaluating text raises, or a marker.
template <typename Parser>
std::string errorOf(Parser& parser, const std::string& text) {
  try {
    parser.eval(text);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "<no error>";
}

}  // namespace eigenlab_test
