#include "math/OperatorTables.h"

namespace {

using Eigen::MatrixXcd;
using cd = std::complex<double>;

MatrixXcd twoByTwo(cd a, cd b, cd c, cd d) {
  MatrixXcd m(2, 2);
  m << a, b, c, d;
  return m;
}

MatrixXcd identity(int size) { return MatrixXcd::Identity(size, size); }

}  // namespace

QV_CONSTANT_TABLE(E2, identity(2))
QV_CONSTANT_TABLE(E4, identity(4))
QV_CONSTANT_TABLE(E8, identity(8))
QV_CONSTANT_TABLE(Ie, twoByTwo(0.5, 0.0, 0.0, 0.5))
QV_CONSTANT_TABLE(Ix, twoByTwo(0.0, 0.5, 0.5, 0.0))
QV_CONSTANT_TABLE(Iy, twoByTwo(0.0, cd(0.0, -0.5), cd(0.0, 0.5), 0.0))
QV_CONSTANT_TABLE(Iz, twoByTwo(0.5, 0.0, 0.0, -0.5))
QV_CONSTANT_TABLE(Ip, twoByTwo(0.0, 1.0, 0.0, 0.0))
QV_CONSTANT_TABLE(Im, twoByTwo(0.0, 0.0, 1.0, 0.0))
QV_CONSTANT_TABLE(Ia, twoByTwo(1.0, 0.0, 0.0, 0.0))
QV_CONSTANT_TABLE(Ib, twoByTwo(0.0, 0.0, 0.0, 1.0))
