#pragma once
// Text form of an operator matrix: one line per row, every cell "(re,im)" right-
// aligned in a field one wider than the widest cell. Zero parts print as 0, never -0.
#include <Eigen/Dense>
#include <ostream>

// Declared beside Eigen's own stream operator so that argument-dependent lookup
// finds it from any namespace (log messages build their text in a template);
// being an exact match it is preferred over Eigen's generic one.
namespace Eigen {
std::ostream& operator<<(std::ostream& out, const MatrixXcd& matrix);
}
