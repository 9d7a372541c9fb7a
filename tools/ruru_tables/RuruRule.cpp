#include "ruru_tables/RuruRule.h"

#include <array>
#include <stdexcept>
#include <string>
#include <unsupported/Eigen/KroneckerProduct>

namespace ruru_rule {

using Eigen::MatrixXcd;

namespace {

// The rule stands on its own, so that the generator never needs the tables it writes.
MatrixXcd singleSpinAxis(char axis) {
  using cd = std::complex<double>;
  MatrixXcd half(2, 2);
  switch (axis) {
    case 'x':
      half << 0.0, 0.5, 0.5, 0.0;
      return half;
    case 'y':
      half << 0.0, cd(0.0, -0.5), cd(0.0, 0.5), 0.0;
      return half;
    case 'z':
      half << 0.5, 0.0, 0.0, -0.5;
      return half;
  }
  throw std::invalid_argument(std::string("no spin axis '") + axis + "'");
}

const MatrixXcd& component(const VectorOperator& v, char axis) {
  switch (axis) {
    case 'x':
      return v.x;
    case 'y':
      return v.y;
    default:
      return v.z;
  }
}

VectorOperator scaled(const VectorOperator& v, double s) { return {s * v.x, s * v.y, s * v.z}; }

// Symmetrised triple product T(abc): the sum over all six orderings of the
// letters, so a repeated letter counts every coinciding ordering.
MatrixXcd symmetrisedTriple(const std::array<VectorOperator, 3>& I, const char (&letters)[4]) {
  static constexpr int orderings[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  MatrixXcd sum = MatrixXcd::Zero(8, 8);
  for (const auto& o : orderings)
    sum += component(I[0], letters[o[0]]) * component(I[1], letters[o[1]]) * component(I[2], letters[o[2]]);
  return sum;
}

std::array<VectorOperator, 3> threeSpinVectors() { return {spinVector(3, 1), spinVector(3, 2), spinVector(3, 3)}; }

void requireK(bool valid, const char* group, int K) {
  if (!valid) throw std::invalid_argument(std::string(group) + " has no component K=" + std::to_string(K));
}

}  // namespace

MatrixXcd spinComponent(int spins, int spin, char axis) {
  if (spins < 1 || spins > 3 || spin < 1 || spin > spins)
    throw std::invalid_argument("spin " + std::to_string(spin) + " outside a " + std::to_string(spins) +
                                " spin system");
  const MatrixXcd identity = MatrixXcd::Identity(2, 2);
  MatrixXcd product = spin == 1 ? singleSpinAxis(axis) : identity;
  for (int place = 2; place <= spins; ++place) {
    const MatrixXcd factor = place == spin ? singleSpinAxis(axis) : identity;
    product = Eigen::kroneckerProduct(product, factor).eval();
  }
  return product;
}

VectorOperator spinVector(int spins, int spin) {
  return {spinComponent(spins, spin, 'x'), spinComponent(spins, spin, 'y'), spinComponent(spins, spin, 'z')};
}

MatrixXcd dot(const VectorOperator& a, const VectorOperator& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

VectorOperator cross(const VectorOperator& a, const VectorOperator& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

MatrixXcd vectorMap(const VectorOperator& v, int K) {
  switch (K) {
    case 1:
      return v.y;
    case 2:
      return v.z;
    case 3:
      return v.x;
  }
  throw std::invalid_argument("vector map has no K=" + std::to_string(K));
}

MatrixXcd rank2Map(const VectorOperator& a, const VectorOperator& b, int K) {
  switch (K) {
    case 4:
      return a.x * b.y + a.y * b.x;
    case 5:
      return a.y * b.z + a.z * b.y;
    case 6:
      return 2.0 * (a.z * b.z) - a.x * b.x - a.y * b.y;
    case 7:
      return a.x * b.z + a.z * b.x;
    case 8:
      return a.x * b.x - a.y * b.y;
  }
  throw std::invalid_argument("rank-2 map has no K=" + std::to_string(K));
}

MatrixXcd normalized(const MatrixXcd& m) { return withoutNegativeZeros(m / m.norm()); }

MatrixXcd withoutNegativeZeros(MatrixXcd m) {
  for (Eigen::Index i = 0; i < m.size(); ++i) {
    std::complex<double>& z = m.data()[i];
    z = {z.real() == 0.0 ? 0.0 : z.real(), z.imag() == 0.0 ? 0.0 : z.imag()};
  }
  return m;
}

MatrixXcd identityTable(int spins) {
  const int size = 1 << spins;
  return 0.5 * MatrixXcd::Identity(size, size);
}

MatrixXcd singleSpinTable(int spins, int spin, int K) { return normalized(vectorMap(spinVector(spins, spin), K)); }

MatrixXcd pairTable(int spins, int p, int q, int K) {
  const VectorOperator a = spinVector(spins, p);
  const VectorOperator b = spinVector(spins, q);
  if (K == 0) return normalized(dot(a, b));
  if (K <= 3) return normalized(vectorMap(cross(a, b), K));
  return normalized(rank2Map(a, b, K));
}

MatrixXcd tau1Table(int K) {
  const auto I = threeSpinVectors();
  if (K >= 1 && K <= 3) {
    // W_a = I1a (I2.I3) + I2a (I1.I3) + I3a (I1.I2)
    const MatrixXcd d23 = dot(I[1], I[2]), d13 = dot(I[0], I[2]), d12 = dot(I[0], I[1]);
    const VectorOperator W{I[0].x * d23 + I[1].x * d13 + I[2].x * d12, I[0].y * d23 + I[1].y * d13 + I[2].y * d12,
                           I[0].z * d23 + I[1].z * d13 + I[2].z * d12};
    return normalized(vectorMap(W, K));
  }
  auto T = [&I](const char(&letters)[4]) { return symmetrisedTriple(I, letters); };
  // Real cubic harmonics m = -3..3, each monomial read as its symmetrised product.
  switch (K) {
    case 9:
      return normalized(3.0 * T("xxy") - T("yyy"));
    case 10:
      return normalized(T("xyz"));
    case 11:
      return normalized(4.0 * T("yzz") - T("xxy") - T("yyy"));
    case 12:
      return normalized(2.0 * T("zzz") - 3.0 * T("xxz") - 3.0 * T("yyz"));
    case 13:
      return normalized(4.0 * T("xzz") - T("xxx") - T("xyy"));
    case 14:
      return normalized(T("xxz") - T("yyz"));
    case 15:
      return normalized(T("xxx") - 3.0 * T("xyy"));
  }
  throw std::invalid_argument("tau1 has no component K=" + std::to_string(K));
}

MatrixXcd tau2Table(int K) {
  requireK(K >= 1 && K <= 8, "tau2", K);
  const auto I = threeSpinVectors();
  if (K <= 3) {
    // U_a = I1a (I2.I3) + I2a (I1.I3) - 2 I3a (I1.I2)
    const MatrixXcd d23 = dot(I[1], I[2]), d13 = dot(I[0], I[2]), d12 = dot(I[0], I[1]);
    const VectorOperator U{I[0].x * d23 + I[1].x * d13 - 2.0 * (I[2].x * d12),
                           I[0].y * d23 + I[1].y * d13 - 2.0 * (I[2].y * d12),
                           I[0].z * d23 + I[1].z * d13 - 2.0 * (I[2].z * d12)};
    return normalized(vectorMap(U, K));
  }
  const VectorOperator P = cross(I[2], I[0]);
  const VectorOperator Q = cross(I[2], I[1]);
  return normalized(rank2Map(P, I[1], K) + rank2Map(Q, I[0], K));
}

MatrixXcd tau3Table(int K) {
  requireK(K >= 1 && K <= 8, "tau3", K);
  const auto I = threeSpinVectors();
  // The coupling vector of spins 1 and 2 taken the other way round, I2 x I1 = -C,
  // carries the sign that stands in front of every tau3 table.
  const VectorOperator reversedCoupling = scaled(cross(I[0], I[1]), -1.0);
  if (K <= 3) return normalized(vectorMap(cross(reversedCoupling, I[2]), K));
  return normalized(rank2Map(reversedCoupling, I[2], K));
}

MatrixXcd tau4Table() {
  const auto I = threeSpinVectors();
  return normalized(dot(cross(I[0], I[1]), I[2]));
}

}  // namespace ruru_rule
