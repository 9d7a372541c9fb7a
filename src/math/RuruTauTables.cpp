// Three-spin RURU tables of the tau groups (groups 7 to 10), the operators that
// involve all three spins at once.
#include "math/OperatorTables.h"
#include "math/RuruRule.h"
#include "math/RuruTables.h"

using namespace ruru_rule;

QV_CONSTANT_TABLE(ruru3_7_1, tau1Table(1))
QV_CONSTANT_TABLE(ruru3_7_2, tau1Table(2))
QV_CONSTANT_TABLE(ruru3_7_3, tau1Table(3))
QV_CONSTANT_TABLE(ruru3_7_9, tau1Table(9))
QV_CONSTANT_TABLE(ruru3_7_10, tau1Table(10))
QV_CONSTANT_TABLE(ruru3_7_11, tau1Table(11))
QV_CONSTANT_TABLE(ruru3_7_12, tau1Table(12))
QV_CONSTANT_TABLE(ruru3_7_13, tau1Table(13))
QV_CONSTANT_TABLE(ruru3_7_14, tau1Table(14))
QV_CONSTANT_TABLE(ruru3_7_15, tau1Table(15))
QV_CONSTANT_TABLE(ruru3_8_1, tau2Table(1))
QV_CONSTANT_TABLE(ruru3_8_2, tau2Table(2))
QV_CONSTANT_TABLE(ruru3_8_3, tau2Table(3))
QV_CONSTANT_TABLE(ruru3_8_4, tau2Table(4))
QV_CONSTANT_TABLE(ruru3_8_5, tau2Table(5))
QV_CONSTANT_TABLE(ruru3_8_6, tau2Table(6))
QV_CONSTANT_TABLE(ruru3_8_7, tau2Table(7))
QV_CONSTANT_TABLE(ruru3_8_8, tau2Table(8))
QV_CONSTANT_TABLE(ruru3_9_1, tau3Table(1))
QV_CONSTANT_TABLE(ruru3_9_2, tau3Table(2))
QV_CONSTANT_TABLE(ruru3_9_3, tau3Table(3))
QV_CONSTANT_TABLE(ruru3_9_4, tau3Table(4))
QV_CONSTANT_TABLE(ruru3_9_5, tau3Table(5))
QV_CONSTANT_TABLE(ruru3_9_6, tau3Table(6))
QV_CONSTANT_TABLE(ruru3_9_7, tau3Table(7))
QV_CONSTANT_TABLE(ruru3_9_8, tau3Table(8))
QV_CONSTANT_TABLE(ruru3_10_0, tau4Table())
