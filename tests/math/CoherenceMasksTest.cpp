#include "math/CoherenceMasks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "OperatorTestSupport.h"

using namespace optest;

namespace {

using Getter = const MatrixXcd& (*)();

// Each mask drawn by hand, a row a string: entry (r, c) is the coherence
// |r><c|, whose order is the number of spins down in c less those in r (basis
// states counted in binary, 1 = down). Three-spin rows 0..7 hold 0,1,1,2,1,2,2,3
// spins down.
struct Mask {
  const char* name;
  Getter table;
  const char* picture;  // the rows, separated by blanks
};

std::vector<std::string> pictureRows(const char* picture) {
  std::istringstream in(picture);
  std::vector<std::string> rows;
  for (std::string row; in >> row;) rows.push_back(row);
  return rows;
}

const Mask masks[] = {
    {"QF1_0", QF1_0, "10 01"},
    {"QF1_pm1", QF1_pm1, "01 10"},
    {"QF1_p1", QF1_p1, "01 00"},
    {"QF1_m1", QF1_m1, "00 10"},
    {"QF2_0", QF2_0, "1000 0110 0110 0001"},
    {"QF2_pm1", QF2_pm1, "0110 1001 1001 0110"},
    {"QF2_pm2", QF2_pm2, "0001 0000 0000 1000"},
    {"QF2_p1", QF2_p1, "0110 0001 0001 0000"},
    {"QF2_m1", QF2_m1, "0000 1000 1000 0110"},
    {"QF2_p2", QF2_p2, "0001 0000 0000 0000"},
    {"QF2_m2", QF2_m2, "0000 0000 0000 1000"},
    {"QF3_0", QF3_0, "10000000 01101000 01101000 00010110 01101000 00010110 00010110 00000001"},
    {"QF3_pm1", QF3_pm1, "01101000 10010110 10010110 01101001 10010110 01101001 01101001 00010110"},
    {"QF3_pm2", QF3_pm2, "00010110 00000001 00000001 10000000 00000001 10000000 10000000 01101000"},
    {"QF3_pm3", QF3_pm3, "00000001 00000000 00000000 00000000 00000000 00000000 00000000 10000000"},
    {"QF3_p1", QF3_p1, "01101000 00010110 00010110 00000001 00010110 00000001 00000001 00000000"},
    {"QF3_m1", QF3_m1, "00000000 10000000 10000000 01101000 10000000 01101000 01101000 00010110"},
    {"QF3_p2", QF3_p2, "00010110 00000001 00000001 00000000 00000001 00000000 00000000 00000000"},
    {"QF3_m2", QF3_m2, "00000000 00000000 00000000 10000000 00000000 10000000 10000000 01101000"},
    {"QF3_p3", QF3_p3, "00000001 00000000 00000000 00000000 00000000 00000000 00000000 00000000"},
    {"QF3_m3", QF3_m3, "00000000 00000000 00000000 00000000 00000000 00000000 00000000 10000000"},
};

MatrixXcd rows(int size, std::initializer_list<double> values) {
  MatrixXcd m(size, size);
  auto v = values.begin();
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) m(r, c) = *v++;
  return m;
}

}  // namespace

TEST(CoherenceMasks, EveryMaskKeepsExactlyItsOrders) {
  for (const Mask& mask : masks) {
    SCOPED_TRACE(mask.name);
    const MatrixXcd& m = mask.table();
    const std::vector<std::string> picture = pictureRows(mask.picture);
    const auto size = static_cast<Eigen::Index>(picture.size());
    ASSERT_EQ(m.rows(), size);
    ASSERT_EQ(m.cols(), size);
    EXPECT_FALSE(hasNegativeZero(m));
    for (Eigen::Index r = 0; r < size; ++r) {
      const std::string& row = picture[static_cast<size_t>(r)];
      ASSERT_EQ(row.size(), picture.size());
      for (Eigen::Index c = 0; c < size; ++c) {
        const bool kept = row[static_cast<size_t>(c)] == '1';
        EXPECT_EQ(m(r, c), kept ? cd(1, 0) : cd(0, 0)) << "(" << r << "," << c << ")";
      }
    }
  }
}

TEST(CoherenceMasks, WorkedMasks) {
  EXPECT_EQ(QF1_0(), rows(2, {1, 0, 0, 1}));
  EXPECT_EQ(QF1_pm1(), rows(2, {0, 1, 1, 0}));
  EXPECT_EQ(QF1_p1(), rows(2, {0, 1, 0, 0}));
  EXPECT_EQ(QF1_m1(), rows(2, {0, 0, 1, 0}));
  EXPECT_EQ(QF2_pm1(), rows(4, {0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0}));
  EXPECT_EQ(QF3_0(), rows(8, {1, 0, 0, 0, 0, 0, 0, 0,  //
                              0, 1, 1, 0, 1, 0, 0, 0,  //
                              0, 1, 1, 0, 1, 0, 0, 0,  //
                              0, 0, 0, 1, 0, 1, 1, 0,  //
                              0, 1, 1, 0, 1, 0, 0, 0,  //
                              0, 0, 0, 1, 0, 1, 1, 0,  //
                              0, 0, 0, 1, 0, 1, 1, 0,  //
                              0, 0, 0, 0, 0, 0, 0, 1}));
  expectEntries(QF3_p2(), {{0, 3, 1}, {0, 5, 1}, {0, 6, 1}, {1, 7, 1}, {2, 7, 1}, {4, 7, 1}}, 0.0, "QF3_p2");
  expectEntries(QF3_p1(),
                {{0, 1, 1},
                 {0, 2, 1},
                 {0, 4, 1},
                 {1, 3, 1},
                 {1, 5, 1},
                 {1, 6, 1},
                 {2, 3, 1},
                 {2, 5, 1},
                 {2, 6, 1},
                 {3, 7, 1},
                 {4, 3, 1},
                 {4, 5, 1},
                 {4, 6, 1},
                 {5, 7, 1},
                 {6, 7, 1}},
                0.0, "QF3_p1");
}

TEST(CoherenceMasks, MasksOfOneSpinCountPartitionTheMatrix) {
  const MatrixXcd ones2 = MatrixXcd::Ones(2, 2), ones4 = MatrixXcd::Ones(4, 4), ones8 = MatrixXcd::Ones(8, 8);
  EXPECT_EQ(QF1_0() + QF1_pm1(), ones2);
  EXPECT_EQ(QF2_0() + QF2_pm1() + QF2_pm2(), ones4);
  EXPECT_EQ(QF3_0() + QF3_pm1() + QF3_pm2() + QF3_pm3(), ones8);
  EXPECT_EQ(QF3_pm2(), QF3_p2() + QF3_m2());
  EXPECT_EQ(QF3_m1(), QF3_p1().transpose());
  EXPECT_EQ(QF2_m2(), QF2_p2().transpose());
}

TEST(CoherenceMasks, FilteringKeepsTheRaisingAndLoweringParts) {
  EXPECT_EQ(Ix().cwiseProduct(QF1_p1()), 0.5 * Ip());
  EXPECT_EQ(Ix().cwiseProduct(QF1_m1()), 0.5 * Im());
  EXPECT_EQ(Ix().cwiseProduct(QF1_0()), MatrixXcd::Zero(2, 2));
  EXPECT_EQ(Iz().cwiseProduct(QF1_0()), Iz());
  const MatrixXcd rho = MatrixXcd::Random(8, 8);
  const MatrixXcd once = rho.cwiseProduct(QF3_p1());
  EXPECT_EQ(once.cwiseProduct(QF3_p1()), once);
  EXPECT_EQ(once.cwiseProduct(QF3_m1()), MatrixXcd::Zero(8, 8));
}

TEST(CoherenceMasks, EveryCallReturnsTheSameMask) {
  for (const Mask& mask : masks) EXPECT_EQ(&mask.table(), &mask.table()) << mask.name;
}
