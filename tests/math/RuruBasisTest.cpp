// Properties of the whole RURU basis of one, two and three spins, checked
// independently of the construction: orthonormality under trace(A B^dagger),
// exact hermiticity, real or imaginary kind, coherence orders, and the rank j and
// order m that K = j(j+1)+m claims, measured with the total-spin operators.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "OperatorTestSupport.h"
#include "math/RuruIndex.h"

using namespace optest;

namespace {

struct Element {
  int group, K;
  const MatrixXcd* table;
};

std::vector<Element> elements(const RuruIndex& index) {
  std::vector<Element> out;
  for (size_t g = 0; g < index.size(); ++g)
    for (size_t K = 0; K < index[g].size(); ++K)
      if (index[g][K]) out.push_back({int(g), int(K), index[g][K]});
  return out;
}

std::vector<int> spinsOfGroup(int group) {
  static const std::vector<int> spins[] = {{},     {1},       {2},       {3},       {1, 2},   {1, 3},
                                           {2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}};
  return spins[group];
}

bool isImaginaryKind(int group, int K) {
  if (group >= 1 && group <= 3) return K == 1;
  if (group >= 4 && group <= 6) return K >= 2 && K <= 5;
  if (group == 7) return K == 1 || (K >= 9 && K <= 11);
  if (group == 8 || group == 9) return K == 1 || K >= 6;
  return group == 10;
}

class RuruBasis : public ::testing::TestWithParam<int> {
 protected:
  int spins() const { return GetParam(); }
  int dim() const { return 1 << spins(); }
  std::vector<Element> basis() const {
    switch (spins()) {
      case 1:
        return elements(RURU<2>());
      case 2:
        return elements(RURU<4>());
      default:
        return elements(RURU<8>());
    }
  }
};

}  // namespace

TEST_P(RuruBasis, IsOrthonormalUnderTheOverlap) {
  const auto b = basis();
  ASSERT_EQ(b.size(), size_t(dim() * dim()));
  // The stored constants are orthonormal to their nine digits only; half the
  // identity holds exact halves.
  const double otherBound = spins() < 3 ? 8.2e-10 : 3e-9;
  const double selfBound = spins() < 3 ? 2.31e-9 : 4e-9;
  for (size_t x = 0; x < b.size(); ++x)
    for (size_t y = 0; y < b.size(); ++y) {
      const cd o = overlap(*b[x].table, *b[y].table);
      SCOPED_TRACE(::testing::Message() << b[x].group << "/" << b[x].K << " with " << b[y].group << "/" << b[y].K);
      if (x != y)
        EXPECT_LE(std::abs(o), otherBound);
      else if (b[x].group == 0)
        EXPECT_EQ(o, cd(dim() / 4.0, 0.0));
      else
        EXPECT_LE(std::abs(o - 1.0), selfBound);
    }
}

TEST_P(RuruBasis, TablesAreHermitianOfOneKindAndTraceless) {
  for (const Element& e : basis()) {
    const MatrixXcd& m = *e.table;
    SCOPED_TRACE(::testing::Message() << "group " << e.group << " K " << e.K);
    ASSERT_EQ(m.rows(), dim());
    ASSERT_EQ(m.cols(), dim());
    EXPECT_TRUE(isExactlyHermitian(m));
    EXPECT_FALSE(hasNegativeZero(m));
    const bool imaginary = isImaginaryKind(e.group, e.K);
    for (Eigen::Index k = 0; k < m.size(); ++k) EXPECT_EQ(imaginary ? m.data()[k].real() : m.data()[k].imag(), 0.0);
    EXPECT_LT(std::abs(m.trace() - (e.group == 0 ? cd(dim() / 2.0, 0) : cd(0, 0))), 1e-15);
  }
}

TEST_P(RuruBasis, EntriesLieAtTheCoherenceOrderOfK) {
  for (const Element& e : basis()) {
    const int j = int(std::sqrt(double(e.K)));
    const int m = e.K - j * (j + 1);
    for (int r = 0; r < dim(); ++r)
      for (int c = 0; c < dim(); ++c)
        if ((*e.table)(r, c) != cd(0, 0)) {
          EXPECT_EQ(std::abs(std::popcount(unsigned(c)) - std::popcount(unsigned(r))), std::abs(m))
              << "group " << e.group << " K " << e.K << " at (" << r << "," << c << ")";
        }
  }
}

TEST_P(RuruBasis, RanksAndOrdersAreThoseOfK) {
  MatrixXcd J[3];
  const MatrixXcd* axes[3] = {&Ix(), &Iy(), &Iz()};
  for (int a = 0; a < 3; ++a) {
    J[a] = MatrixXcd::Zero(dim(), dim());
    for (int s = 1; s <= spins(); ++s) J[a] += spinOperator(spins(), s, *axes[a]);
  }
  for (const Element& e : basis()) {
    SCOPED_TRACE(::testing::Message() << "group " << e.group << " K " << e.K);
    const MatrixXcd& T = *e.table;
    const int j = int(std::sqrt(double(e.K)));
    const int m = e.K - j * (j + 1);
    // Casimir of the total spin: sum_a [Ja,[Ja,T]] = j(j+1) T for rank j, up to
    // what the nine-digit rounding of the stored parts leaves.
    MatrixXcd casimir = MatrixXcd::Zero(dim(), dim());
    for (const auto& Ja : J) casimir += commutator(Ja, commutator(Ja, T));
    EXPECT_LT((casimir - double(j * (j + 1)) * T).cwiseAbs().maxCoeff(), 1e-8);
    // Real combinations of +m and -m: [Jz,[Jz,T]] = m^2 T.
    EXPECT_LT((commutator(J[2], commutator(J[2], T)) - double(m * m) * T).cwiseAbs().maxCoeff(), 1e-13);
    // A group acts as the identity on every spin it does not name.
    const auto involved = spinsOfGroup(e.group);
    for (int s = 1; s <= spins(); ++s) {
      if (std::find(involved.begin(), involved.end(), s) != involved.end()) continue;
      for (const MatrixXcd* axis : axes)
        EXPECT_LT(commutator(spinOperator(spins(), s, *axis), T).cwiseAbs().maxCoeff(), 1e-15) << "spin " << s;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OneToThreeSpins, RuruBasis, ::testing::Values(1, 2, 3));
