#pragma once
// The RURU tensor-operator basis of one, two and three spins: one getter per
// table, named ruru<spins>_<group>_<K> with K = LMtoIndex(j, m). Each table is
// filled from stored constants on its first call and then never changes, so
// callers may keep its address or a view of its storage until the program ends.
// The constants are the construction rule's values rounded to nine significant
// digits (tools/ruru_tables writes them), so the tables are orthonormal only to
// about 1e-9.
//
// Groups: 0 identity (half the identity, not normalised), 1-3 single spins,
// 4-6 the pairs {1,2}, {1,3}, {2,3}, 7-10 the three-spin groups tau1..tau4.
#include <Eigen/Dense>

// 1 spin, 2x2
const Eigen::MatrixXcd& ruru1_0_0();
const Eigen::MatrixXcd& ruru1_1_1();
const Eigen::MatrixXcd& ruru1_1_2();
const Eigen::MatrixXcd& ruru1_1_3();

// 2 spins, 4x4
const Eigen::MatrixXcd& ruru2_0_0();
const Eigen::MatrixXcd& ruru2_1_1();
const Eigen::MatrixXcd& ruru2_1_2();
const Eigen::MatrixXcd& ruru2_1_3();
const Eigen::MatrixXcd& ruru2_2_1();
const Eigen::MatrixXcd& ruru2_2_2();
const Eigen::MatrixXcd& ruru2_2_3();
const Eigen::MatrixXcd& ruru2_4_0();
const Eigen::MatrixXcd& ruru2_4_1();
const Eigen::MatrixXcd& ruru2_4_2();
const Eigen::MatrixXcd& ruru2_4_3();
const Eigen::MatrixXcd& ruru2_4_4();
const Eigen::MatrixXcd& ruru2_4_5();
const Eigen::MatrixXcd& ruru2_4_6();
const Eigen::MatrixXcd& ruru2_4_7();
const Eigen::MatrixXcd& ruru2_4_8();

// 3 spins, 8x8
const Eigen::MatrixXcd& ruru3_0_0();
const Eigen::MatrixXcd& ruru3_1_1();
const Eigen::MatrixXcd& ruru3_1_2();
const Eigen::MatrixXcd& ruru3_1_3();
const Eigen::MatrixXcd& ruru3_2_1();
const Eigen::MatrixXcd& ruru3_2_2();
const Eigen::MatrixXcd& ruru3_2_3();
const Eigen::MatrixXcd& ruru3_3_1();
const Eigen::MatrixXcd& ruru3_3_2();
const Eigen::MatrixXcd& ruru3_3_3();
const Eigen::MatrixXcd& ruru3_4_0();
const Eigen::MatrixXcd& ruru3_4_1();
const Eigen::MatrixXcd& ruru3_4_2();
const Eigen::MatrixXcd& ruru3_4_3();
const Eigen::MatrixXcd& ruru3_4_4();
const Eigen::MatrixXcd& ruru3_4_5();
const Eigen::MatrixXcd& ruru3_4_6();
const Eigen::MatrixXcd& ruru3_4_7();
const Eigen::MatrixXcd& ruru3_4_8();
const Eigen::MatrixXcd& ruru3_5_0();
const Eigen::MatrixXcd& ruru3_5_1();
const Eigen::MatrixXcd& ruru3_5_2();
const Eigen::MatrixXcd& ruru3_5_3();
const Eigen::MatrixXcd& ruru3_5_4();
const Eigen::MatrixXcd& ruru3_5_5();
const Eigen::MatrixXcd& ruru3_5_6();
const Eigen::MatrixXcd& ruru3_5_7();
const Eigen::MatrixXcd& ruru3_5_8();
const Eigen::MatrixXcd& ruru3_6_0();
const Eigen::MatrixXcd& ruru3_6_1();
const Eigen::MatrixXcd& ruru3_6_2();
const Eigen::MatrixXcd& ruru3_6_3();
const Eigen::MatrixXcd& ruru3_6_4();
const Eigen::MatrixXcd& ruru3_6_5();
const Eigen::MatrixXcd& ruru3_6_6();
const Eigen::MatrixXcd& ruru3_6_7();
const Eigen::MatrixXcd& ruru3_6_8();
const Eigen::MatrixXcd& ruru3_7_1();
const Eigen::MatrixXcd& ruru3_7_2();
const Eigen::MatrixXcd& ruru3_7_3();
const Eigen::MatrixXcd& ruru3_7_9();
const Eigen::MatrixXcd& ruru3_7_10();
const Eigen::MatrixXcd& ruru3_7_11();
const Eigen::MatrixXcd& ruru3_7_12();
const Eigen::MatrixXcd& ruru3_7_13();
const Eigen::MatrixXcd& ruru3_7_14();
const Eigen::MatrixXcd& ruru3_7_15();
const Eigen::MatrixXcd& ruru3_8_1();
const Eigen::MatrixXcd& ruru3_8_2();
const Eigen::MatrixXcd& ruru3_8_3();
const Eigen::MatrixXcd& ruru3_8_4();
const Eigen::MatrixXcd& ruru3_8_5();
const Eigen::MatrixXcd& ruru3_8_6();
const Eigen::MatrixXcd& ruru3_8_7();
const Eigen::MatrixXcd& ruru3_8_8();
const Eigen::MatrixXcd& ruru3_9_1();
const Eigen::MatrixXcd& ruru3_9_2();
const Eigen::MatrixXcd& ruru3_9_3();
const Eigen::MatrixXcd& ruru3_9_4();
const Eigen::MatrixXcd& ruru3_9_5();
const Eigen::MatrixXcd& ruru3_9_6();
const Eigen::MatrixXcd& ruru3_9_7();
const Eigen::MatrixXcd& ruru3_9_8();
const Eigen::MatrixXcd& ruru3_10_0();
