#pragma once
// The construction rule of the RURU tensor-operator basis: spin operators of an
// n-spin system, Frobenius normalisation, dot and cross products of vector
// operators, the vector and rank-2 maps, and one builder per kind of group.
// Only the table generator and the tests run it: the program holds its values,
// rounded to nine significant digits, as constants in its source.
#include <Eigen/Dense>

namespace ruru_rule {

// A triple of operator matrices of one size (Ix, Iy, Iz of one spin, or a product).
struct VectorOperator {
  Eigen::MatrixXcd x, y, z;
};

// Ika: the 2x2 single-spin operator of axis 'x', 'y' or 'z' at place `spin`
// (1-based, spin 1 leftmost) and the 2x2 identity at every other place.
Eigen::MatrixXcd spinComponent(int spins, int spin, char axis);
VectorOperator spinVector(int spins, int spin);

Eigen::MatrixXcd dot(const VectorOperator& a, const VectorOperator& b);
// Component u is the sum of eps(u,v,w) a_v b_w, with a's component the left factor.
VectorOperator cross(const VectorOperator& a, const VectorOperator& b);

// K 1, 2, 3 take the y, z and x components.
Eigen::MatrixXcd vectorMap(const VectorOperator& v, int K);
// K 4..8: the five symmetric traceless combinations of the ordered pair (a, b).
Eigen::MatrixXcd rank2Map(const VectorOperator& a, const VectorOperator& b, int K);

// N(A): A divided by its Frobenius norm.
Eigen::MatrixXcd normalized(const Eigen::MatrixXcd& m);
// Every zero part becomes +0.0, so stored tables never hold a negative zero.
Eigen::MatrixXcd withoutNegativeZeros(Eigen::MatrixXcd m);

// Group 0: half the identity of `spins` spins, not normalised.
Eigen::MatrixXcd identityTable(int spins);
// Groups 1-3: N of the vector map of Ik, K 1..3.
Eigen::MatrixXcd singleSpinTable(int spins, int spin, int K);
// Groups 4-6: pair (p, q), p < q; K 0 dot product, K 1..3 cross product, K 4..8 rank 2.
Eigen::MatrixXcd pairTable(int spins, int p, int q, int K);
// Three-spin tau groups: tau1 K 1..3 and 9..15, tau2 and tau3 K 1..8, tau4 K 0.
Eigen::MatrixXcd tau1Table(int K);
Eigen::MatrixXcd tau2Table(int K);
Eigen::MatrixXcd tau3Table(int K);
Eigen::MatrixXcd tau4Table();

}  // namespace ruru_rule
