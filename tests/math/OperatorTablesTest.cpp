#include "math/OperatorTables.h"

#include <gtest/gtest.h>

#include <thread>
#include <unsupported/Eigen/KroneckerProduct>
#include <vector>

#include "OperatorTestSupport.h"

using namespace optest;

namespace {

using Getter = const MatrixXcd& (*)();

MatrixXcd twoByTwo(cd a, cd b, cd c, cd d) {
  MatrixXcd m(2, 2);
  m << a, b, c, d;
  return m;
}

}  // namespace

TEST(OperatorTables, SingleSpinTablesHoldTheirEntries) {
  struct Case {
    const char* name;
    Getter getter;
    MatrixXcd expected;
  } cases[] = {
      {"Ie", Ie, twoByTwo(0.5, 0, 0, 0.5)},
      {"Ix", Ix, twoByTwo(0, 0.5, 0.5, 0)},
      {"Iy", Iy, twoByTwo(0, -0.5 * i, 0.5 * i, 0)},
      {"Iz", Iz, twoByTwo(0.5, 0, 0, -0.5)},
      {"Ip", Ip, twoByTwo(0, 1, 0, 0)},
      {"Im", Im, twoByTwo(0, 0, 1, 0)},
      {"Ia", Ia, twoByTwo(1, 0, 0, 0)},
      {"Ib", Ib, twoByTwo(0, 0, 0, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.getter(), c.expected) << c.name;
    EXPECT_FALSE(hasNegativeZero(c.getter())) << c.name;
  }
}

TEST(OperatorTables, IdentitiesAreExactAndNested) {
  EXPECT_EQ(E2(), MatrixXcd::Identity(2, 2));
  EXPECT_EQ(E4(), MatrixXcd::Identity(4, 4));
  EXPECT_EQ(E8(), MatrixXcd::Identity(8, 8));
  EXPECT_EQ(E4(), MatrixXcd(Eigen::kroneckerProduct(E2(), E2())));
  EXPECT_EQ(E8(), MatrixXcd(Eigen::kroneckerProduct(E2(), E4())));
  for (Getter g : {E2, E4, E8}) EXPECT_FALSE(hasNegativeZero(g()));
}

TEST(OperatorTables, AlgebraicRelationsHoldExactly) {
  EXPECT_EQ(Ip(), Ix() + i * Iy());
  EXPECT_EQ(Im(), Ix() - i * Iy());
  EXPECT_EQ(Ia(), Ie() + Iz());
  EXPECT_EQ(Ib(), Ie() - Iz());
  EXPECT_EQ(Ia() + Ib(), E2());
  EXPECT_EQ(Ie(), 0.5 * E2());
  EXPECT_EQ(Ix() * Iy() - Iy() * Ix(), i * Iz());
  EXPECT_EQ(Iy() * Iz() - Iz() * Iy(), i * Ix());
  EXPECT_EQ(Iz() * Ix() - Ix() * Iz(), i * Iy());
  for (Getter g : {Ix, Iy, Iz}) EXPECT_EQ(g() * g(), 0.25 * E2());
}

TEST(OperatorTables, SpinOneIsTheMostSignificantBit) {
  const MatrixXcd spin1 = Eigen::kroneckerProduct(Iz(), E2());
  const MatrixXcd spin2 = Eigen::kroneckerProduct(E2(), Iz());
  EXPECT_EQ(spin1.diagonal(), Eigen::Vector4cd(0.5, 0.5, -0.5, -0.5));
  EXPECT_EQ(spin2.diagonal(), Eigen::Vector4cd(0.5, -0.5, 0.5, -0.5));
}

TEST(OperatorTables, EveryCallReturnsTheSameStorage) {
  for (Getter g : {E2, E4, E8, Ie, Ix, Iy, Iz, Ip, Im, Ia, Ib}) {
    const MatrixXcd& first = g();
    const auto* data = first.data();
    EXPECT_EQ(&g(), &first);
    EXPECT_EQ(g().data(), data);
  }
}

TEST(OperatorTables, ConcurrentFirstCallsShareOneTable) {
  // Any table not touched by an earlier test of this binary would do; all are
  // guarded alike, so the outcome holds for a first call as for a later one.
  std::vector<const MatrixXcd*> seen(8);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < seen.size(); ++t) threads.emplace_back([&seen, t] { seen[t] = &Ib(); });
  for (auto& thread : threads) thread.join();
  for (const MatrixXcd* p : seen) EXPECT_EQ(p, seen.front());
}
