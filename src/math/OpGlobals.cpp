#include "math/OpGlobals.h"

#include <complex>
#include <iterator>
#include <numbers>

#include "math/BasisNames.h"
#include "math/CoherenceMasks.h"
#include "math/OperatorTables.h"
#include "math/RuruTables.h"

namespace {

using Getter = const Eigen::MatrixXcd& (*)();
using ConstantParser = EigenLab::Parser<Eigen::MatrixXcd>;

struct Named {
  const char* name;
  Getter table;
};

// RURU getters in RURU table order (spin count, group, K): the same order as the
// display names of RuruStrlist, which the registration pairs them with.
constexpr Getter ruruTables[] = {
    ruru1_0_0, ruru1_1_1,  ruru1_1_2,  ruru1_1_3,

    ruru2_0_0, ruru2_1_1,  ruru2_1_2,  ruru2_1_3,  ruru2_2_1,  ruru2_2_2,  ruru2_2_3,  ruru2_4_0, ruru2_4_1, ruru2_4_2,
    ruru2_4_3, ruru2_4_4,  ruru2_4_5,  ruru2_4_6,  ruru2_4_7,  ruru2_4_8,

    ruru3_0_0, ruru3_1_1,  ruru3_1_2,  ruru3_1_3,  ruru3_2_1,  ruru3_2_2,  ruru3_2_3,  ruru3_3_1, ruru3_3_2, ruru3_3_3,
    ruru3_4_0, ruru3_4_1,  ruru3_4_2,  ruru3_4_3,  ruru3_4_4,  ruru3_4_5,  ruru3_4_6,  ruru3_4_7, ruru3_4_8, ruru3_5_0,
    ruru3_5_1, ruru3_5_2,  ruru3_5_3,  ruru3_5_4,  ruru3_5_5,  ruru3_5_6,  ruru3_5_7,  ruru3_5_8, ruru3_6_0, ruru3_6_1,
    ruru3_6_2, ruru3_6_3,  ruru3_6_4,  ruru3_6_5,  ruru3_6_6,  ruru3_6_7,  ruru3_6_8,  ruru3_7_1, ruru3_7_2, ruru3_7_3,
    ruru3_7_9, ruru3_7_10, ruru3_7_11, ruru3_7_12, ruru3_7_13, ruru3_7_14, ruru3_7_15, ruru3_8_1, ruru3_8_2, ruru3_8_3,
    ruru3_8_4, ruru3_8_5,  ruru3_8_6,  ruru3_8_7,  ruru3_8_8,  ruru3_9_1,  ruru3_9_2,  ruru3_9_3, ruru3_9_4, ruru3_9_5,
    ruru3_9_6, ruru3_9_7,  ruru3_9_8,  ruru3_10_0,
};
static_assert(std::size(ruruTables) == 4 + 16 + 64);

constexpr Named singleSpinOperators[] = {{"Ie", Ie}, {"Ia", Ia}, {"Ix", Ix}, {"Ib", Ib},
                                         {"Iy", Iy}, {"Ip", Ip}, {"Iz", Iz}, {"Im", Im}};

constexpr Named coherenceMasks[] = {
    {"QF1_0", QF1_0},     {"QF1_pm1", QF1_pm1}, {"QF1_p1", QF1_p1},   {"QF1_m1", QF1_m1},   {"QF2_0", QF2_0},
    {"QF2_pm1", QF2_pm1}, {"QF2_pm2", QF2_pm2}, {"QF2_p1", QF2_p1},   {"QF2_m1", QF2_m1},   {"QF2_p2", QF2_p2},
    {"QF2_m2", QF2_m2},   {"QF3_0", QF3_0},     {"QF3_pm1", QF3_pm1}, {"QF3_pm2", QF3_pm2}, {"QF3_pm3", QF3_pm3},
    {"QF3_p1", QF3_p1},   {"QF3_m1", QF3_m1},   {"QF3_p2", QF3_p2},   {"QF3_m2", QF3_m2},   {"QF3_p3", QF3_p3},
    {"QF3_m3", QF3_m3}};

void registerConstants(ConstantParser& parser) {
  parser.var("i").setLocal(std::complex<double>(0.0, 1.0));
  parser.var("pi").setLocal(std::complex<double>(std::numbers::pi, 0.0));
  parser.var("E2").setLocal(E2());
  parser.var("E4").setLocal(E4());
  parser.var("E8").setLocal(E8());

  // A const table gives a read-only view: assignments to these names are refused.
  for (const Named& op : singleSpinOperators) parser.var(op.name).setShared(op.table());

  const Getter* ruru = ruruTables;
  for (int spins = 1; spins <= 3; ++spins)
    for (const char* const* name = RuruStrlist(spins); *name; ++name) parser.var(*name).setShared((*ruru++)());

  for (const Named& mask : coherenceMasks) parser.var(mask.name).setShared(mask.table());
}

}  // namespace

const EigenLab::Parser<Eigen::MatrixXcd>& op_globals() {
  struct Once {
    ConstantParser parser;
    Once() { registerConstants(parser); }
  };
  static const Once once;
  return once.parser;
}
