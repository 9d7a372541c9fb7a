#include "math/CoherenceMasks.h"

#include <bit>

#include "math/OperatorTables.h"

namespace {

enum class Kept { Positive, Negative, Both };

// 1 where popcount(column) - popcount(row) is +order and/or -order, else 0.
Eigen::MatrixXcd coherenceMask(int spins, int order, Kept kept) {
  const int size = 1 << spins;
  Eigen::MatrixXcd mask(size, size);
  for (int row = 0; row < size; ++row)
    for (int col = 0; col < size; ++col) {
      const int p = std::popcount(unsigned(col)) - std::popcount(unsigned(row));
      const bool keep = (p == order && kept != Kept::Negative) || (p == -order && kept != Kept::Positive);
      mask(row, col) = keep ? 1.0 : 0.0;
    }
  return mask;
}

}  // namespace

QV_CONSTANT_TABLE(QF1_0, coherenceMask(1, 0, Kept::Both))
QV_CONSTANT_TABLE(QF1_pm1, coherenceMask(1, 1, Kept::Both))
QV_CONSTANT_TABLE(QF1_p1, coherenceMask(1, 1, Kept::Positive))
QV_CONSTANT_TABLE(QF1_m1, coherenceMask(1, 1, Kept::Negative))
QV_CONSTANT_TABLE(QF2_0, coherenceMask(2, 0, Kept::Both))
QV_CONSTANT_TABLE(QF2_pm1, coherenceMask(2, 1, Kept::Both))
QV_CONSTANT_TABLE(QF2_pm2, coherenceMask(2, 2, Kept::Both))
QV_CONSTANT_TABLE(QF2_p1, coherenceMask(2, 1, Kept::Positive))
QV_CONSTANT_TABLE(QF2_m1, coherenceMask(2, 1, Kept::Negative))
QV_CONSTANT_TABLE(QF2_p2, coherenceMask(2, 2, Kept::Positive))
QV_CONSTANT_TABLE(QF2_m2, coherenceMask(2, 2, Kept::Negative))
QV_CONSTANT_TABLE(QF3_0, coherenceMask(3, 0, Kept::Both))
QV_CONSTANT_TABLE(QF3_pm1, coherenceMask(3, 1, Kept::Both))
QV_CONSTANT_TABLE(QF3_pm2, coherenceMask(3, 2, Kept::Both))
QV_CONSTANT_TABLE(QF3_pm3, coherenceMask(3, 3, Kept::Both))
QV_CONSTANT_TABLE(QF3_p1, coherenceMask(3, 1, Kept::Positive))
QV_CONSTANT_TABLE(QF3_m1, coherenceMask(3, 1, Kept::Negative))
QV_CONSTANT_TABLE(QF3_p2, coherenceMask(3, 2, Kept::Positive))
QV_CONSTANT_TABLE(QF3_m2, coherenceMask(3, 2, Kept::Negative))
QV_CONSTANT_TABLE(QF3_p3, coherenceMask(3, 3, Kept::Positive))
QV_CONSTANT_TABLE(QF3_m3, coherenceMask(3, 3, Kept::Negative))
