#include "math/OpGlobals.h"

#include <gtest/gtest.h>

#include <numbers>

#include "OperatorTestSupport.h"
#include "math/BasisNames.h"
#include "math/CoherenceMasks.h"
#include "math/RuruTables.h"

using namespace optest;
using ConstantParser = EigenLab::Parser<MatrixXcd>;

namespace {

std::vector<std::string> sharedNames() {
  std::vector<std::string> out = {"Ie", "Ia", "Ix", "Ib", "Iy", "Ip", "Iz", "Im"};
  for (int n = 1; n <= 3; ++n)
    for (const char* const* name = RuruStrlist(n); *name; ++name) out.push_back(*name);
  for (const char* mask : {"QF1_0",   "QF1_pm1", "QF1_p1", "QF1_m1", "QF2_0",  "QF2_pm1", "QF2_pm2",
                           "QF2_p1",  "QF2_m1",  "QF2_p2", "QF2_m2", "QF3_0",  "QF3_pm1", "QF3_pm2",
                           "QF3_pm3", "QF3_p1",  "QF3_m1", "QF3_p2", "QF3_m2", "QF3_p3",  "QF3_m3"})
    out.push_back(mask);
  return out;
}

MatrixXcd evaluated(const std::string& text) {
  ConstantParser scratch = op_globals();
  return scratch.eval(text).matrix();
}

}  // namespace

TEST(OpGlobals, HoldsTheScalarsAndIdentitiesAsOwnCopies) {
  EXPECT_EQ(&op_globals(), &op_globals());
  EXPECT_EQ(evaluated("i"), MatrixXcd::Constant(1, 1, cd(0.0, 1.0)));
  EXPECT_EQ(evaluated("pi"), MatrixXcd::Constant(1, 1, cd(std::numbers::pi, 0.0)));
  ConstantParser copy = op_globals();
  for (auto [name, table] : {std::pair{"E2", &E2()}, {"E4", &E4()}, {"E8", &E8()}}) {
    const auto& value = copy.var(name);
    EXPECT_TRUE(value.isLocal()) << name;
    EXPECT_EQ(MatrixXcd(value.matrix()), *table) << name;
    EXPECT_NE(value.matrix().data(), table->data()) << name;
  }
}

TEST(OpGlobals, SharesEveryConstantTableReadOnlyAndWithoutCopy) {
  const auto names = sharedNames();
  ASSERT_EQ(names.size(), 113u);
  ConstantParser copy = op_globals();
  for (const std::string& name : names) {
    ASSERT_TRUE(op_globals().isVariable(name)) << name;
    const auto& value = copy.var(name);
    EXPECT_FALSE(value.isLocal()) << name;
    EXPECT_TRUE(value.isReadOnly()) << name;
  }
  // Each name views its own table: spot checks across every kind of table.
  const std::pair<const char*, const MatrixXcd*> views[] = {{"Ix", &Ix()},
                                                            {"Im", &Im()},
                                                            {"½E2", &ruru1_0_0()},
                                                            {"{1}_11p", &ruru1_1_3()},
                                                            {"½E8", &ruru3_0_0()},
                                                            {"_{1,2}_20", &ruru2_4_6()},
                                                            {"__{1,2}_20", &ruru3_4_6()},
                                                            {"__{2,3}_22p", &ruru3_6_8()},
                                                            {"τ1_32m", &ruru3_7_10()},
                                                            {"τ2_22p", &ruru3_8_8()},
                                                            {"τ3_11m", &ruru3_9_1()},
                                                            {"τ4", &ruru3_10_0()},
                                                            {"QF2_pm1", &QF2_pm1()},
                                                            {"QF3_m3", &QF3_m3()}};
  for (const auto& [name, table] : views) {
    const auto& value = copy.var(name);
    EXPECT_EQ(value.matrix().data(), table->data()) << name;
    EXPECT_EQ(value.matrix().rows(), table->rows()) << name;
  }
}

TEST(OpGlobals, RegistersNoOtherNames) {
  for (const char* name : {"I1x", "Ixz", "Id", "__τ1_11m", "τ4_00", "_{1}_00", "E16", "QF1_pm2", "v1"})
    EXPECT_FALSE(op_globals().isVariable(name)) << name;
}

TEST(OpGlobals, ExpressionsInACopyNeverReachTheConstants) {
  ConstantParser simulation = op_globals();
  simulation.eval("a = Ix");
  simulation.eval("E2 = 5");
  EXPECT_THROW(simulation.eval("Ix = Iy"), std::runtime_error);
  EXPECT_THROW(simulation.eval("τ4 = 2*τ4"), std::runtime_error);
  EXPECT_FALSE(op_globals().isVariable("a"));
  ConstantParser another = op_globals();
  EXPECT_FALSE(another.isVariable("a"));
  EXPECT_EQ(MatrixXcd(another.eval("E2").matrix()), E2());
  EXPECT_EQ(Ix(), (MatrixXcd(2, 2) << 0.0, 0.5, 0.5, 0.0).finished());
  EXPECT_EQ(MatrixXcd(simulation.eval("Ix").matrix()), Ix());
}
