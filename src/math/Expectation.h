#pragma once
// The overlap trace(A * B^dagger) of two operator matrices: the coefficient of A
// along B when B is a basis element of unit norm. B may be a matrix or a scaled
// matrix expression such as 4.0 * basis; the scale multiplies B before the
// conjugate transpose.
#include <Eigen/Dense>
#include <complex>
#include <stdexcept>

template <typename T>
std::complex<double> expectation(const Eigen::MatrixXcd& A, const T& B) {
  if (A.rows() != B.rows() || A.cols() != B.cols())
    throw std::invalid_argument("expectation of operators of different sizes");
  // Sum of A(i,j) * conj(B(i,j)): the trace of A B^dagger without forming the product.
  return A.cwiseProduct(B.conjugate()).sum();
}
