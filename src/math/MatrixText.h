#pragma once
// Text form of an operator matrix: one line per row, every cell "(re,im)" right-
// aligned in a field one wider than the widest cell. Zero parts print as 0, never -0.
#include <Eigen/Dense>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const Eigen::MatrixXcd& matrix);
