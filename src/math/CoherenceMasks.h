#pragma once
// Coherence masks QF<n>_<k>: 2^n x 2^n matrices of exact ones and zeros that keep,
// by element-wise product, the elements of the chosen coherence orders. The order
// of element (row, column) is popcount(column) - popcount(row), so +1 sits where
// the raising operator Ip has its one. k is 0, p<q> (+q), m<q> (-q) or pm<q> (+-q).
#include <Eigen/Dense>

const Eigen::MatrixXcd& QF1_0();
const Eigen::MatrixXcd& QF1_pm1();
const Eigen::MatrixXcd& QF1_p1();
const Eigen::MatrixXcd& QF1_m1();
const Eigen::MatrixXcd& QF2_0();
const Eigen::MatrixXcd& QF2_pm1();
const Eigen::MatrixXcd& QF2_pm2();
const Eigen::MatrixXcd& QF2_p1();
const Eigen::MatrixXcd& QF2_m1();
const Eigen::MatrixXcd& QF2_p2();
const Eigen::MatrixXcd& QF2_m2();
const Eigen::MatrixXcd& QF3_0();
const Eigen::MatrixXcd& QF3_pm1();
const Eigen::MatrixXcd& QF3_pm2();
const Eigen::MatrixXcd& QF3_pm3();
const Eigen::MatrixXcd& QF3_p1();
const Eigen::MatrixXcd& QF3_m1();
const Eigen::MatrixXcd& QF3_p2();
const Eigen::MatrixXcd& QF3_m2();
const Eigen::MatrixXcd& QF3_p3();
const Eigen::MatrixXcd& QF3_m3();
