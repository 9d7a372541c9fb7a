#pragma once
// The RURU basis index: for an operator dimension N (2, 4 or 8, that is one, two
// or three spins) the basis tables by RURU group and by K = LMtoIndex(j, m).
// Group numbers mean the same for every size (0 identity, 1-3 single spins, 4-6
// the pairs {1,2}, {1,3}, {2,3}, 7-10 tau1..tau4); a group the system lacks is an
// empty list (group 3 of two spins) and a K the group lacks is a null slot.
// The slots point at the tables themselves; nothing is copied.
#include <Eigen/Dense>
#include <vector>

using RuruIndex = std::vector<std::vector<const Eigen::MatrixXcd*>>;

// Index of the spherical-harmonic component of rank j and order m (|m| <= j).
constexpr int LMtoIndex(int j, int m) { return j * (j + 1) + m; }

// Built on the first call of each size; the same object on every later call.
template <int N>
const RuruIndex& RURU();

template <>
const RuruIndex& RURU<2>();
template <>
const RuruIndex& RURU<4>();
template <>
const RuruIndex& RURU<8>();
