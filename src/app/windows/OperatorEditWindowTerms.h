// The product-operator terms of the initial-state editor and the texts made
// from them: the decomposition of an operator into terms, the operator
// expression the terms stand for and the layout text of one table row.
#pragma once
#include <Eigen/Dense>
#include <complex>
#include <string>
#include <vector>

namespace opedit {

// One term: a letter per spin (e, x, y, z; spin 1 first) and its coefficient.
struct OperatorElement {
  OperatorElement(std::string name, std::complex<double> value) : name(std::move(name)), value(value) {}
  std::string name;
  std::complex<double> value;
};

// Coefficients of smaller magnitude are left out of a decomposition.
constexpr double kSmallestCoefficient = 0.0005;

// 1, 2 or 3 for an operator of 2, 4 or 8 rows; 0 for any other size.
unsigned spinCountForRows(Eigen::Index rows);

// The terms of `rho` in the Cartesian product-operator basis of `spins` spins,
// in basis order; a single all-identity term of value 0 when nothing is left.
std::vector<OperatorElement> decomposeOperator(const Eigen::MatrixXcd& rho, unsigned spins);

// Halves away from zero.
double roundTo4Places(double value);

// The number of letters other than e: the term's operator is 2^(k-1) times
// the product of its single-spin operators.
int activeLetters(const std::string& name);

// The coefficient as written in the expression, the product-operator factor included.
std::complex<double> expressionCoefficient(const OperatorElement& term);

// "0.5*I1x + 2*I1xI2z": the terms joined in order.
std::string termsExpression(const std::vector<OperatorElement>& terms);

// The layout text of table row `index`: letter cells, separator, the real and
// imaginary value cells.
std::string termRowLayout(const OperatorElement& term, int index, bool selected);

}  // namespace opedit
