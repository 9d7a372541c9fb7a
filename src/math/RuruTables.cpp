// One- and two-spin RURU tables.
#include "math/RuruTables.h"

#include "math/OperatorTables.h"
#include "math/RuruRule.h"

using namespace ruru_rule;

QV_CONSTANT_TABLE(ruru1_0_0, identityTable(1))
QV_CONSTANT_TABLE(ruru1_1_1, singleSpinTable(1, 1, 1))
QV_CONSTANT_TABLE(ruru1_1_2, singleSpinTable(1, 1, 2))
QV_CONSTANT_TABLE(ruru1_1_3, singleSpinTable(1, 1, 3))

QV_CONSTANT_TABLE(ruru2_0_0, identityTable(2))
QV_CONSTANT_TABLE(ruru2_1_1, singleSpinTable(2, 1, 1))
QV_CONSTANT_TABLE(ruru2_1_2, singleSpinTable(2, 1, 2))
QV_CONSTANT_TABLE(ruru2_1_3, singleSpinTable(2, 1, 3))
QV_CONSTANT_TABLE(ruru2_2_1, singleSpinTable(2, 2, 1))
QV_CONSTANT_TABLE(ruru2_2_2, singleSpinTable(2, 2, 2))
QV_CONSTANT_TABLE(ruru2_2_3, singleSpinTable(2, 2, 3))
QV_CONSTANT_TABLE(ruru2_4_0, pairTable(2, 1, 2, 0))
QV_CONSTANT_TABLE(ruru2_4_1, pairTable(2, 1, 2, 1))
QV_CONSTANT_TABLE(ruru2_4_2, pairTable(2, 1, 2, 2))
QV_CONSTANT_TABLE(ruru2_4_3, pairTable(2, 1, 2, 3))
QV_CONSTANT_TABLE(ruru2_4_4, pairTable(2, 1, 2, 4))
QV_CONSTANT_TABLE(ruru2_4_5, pairTable(2, 1, 2, 5))
QV_CONSTANT_TABLE(ruru2_4_6, pairTable(2, 1, 2, 6))
QV_CONSTANT_TABLE(ruru2_4_7, pairTable(2, 1, 2, 7))
QV_CONSTANT_TABLE(ruru2_4_8, pairTable(2, 1, 2, 8))
