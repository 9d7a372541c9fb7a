#include "math/RuruIndex.h"

#include <initializer_list>

#include "math/RuruTables.h"

namespace {

using Getter = const Eigen::MatrixXcd& (*)();

struct Slot {
  int K;
  Getter table;
};

// Sizes the group's list to one past its highest K and fills the given slots.
void fillGroup(RuruIndex& index, int group, int size, std::initializer_list<Slot> slots) {
  index[group].assign(size, nullptr);
  for (const Slot& slot : slots) index[group][slot.K] = &slot.table();
}

void fillPair(RuruIndex& index, int group, std::initializer_list<Getter> K0to8) {
  index[group].assign(9, nullptr);
  int K = 0;
  for (Getter table : K0to8) index[group][K++] = &table();
}

}  // namespace

template <>
const RuruIndex& RURU<2>() {
  struct Once {
    RuruIndex index;
    Once() : index(2) {
      fillGroup(index, 0, 1, {{0, ruru1_0_0}});
      fillGroup(index, 1, 4, {{1, ruru1_1_1}, {2, ruru1_1_2}, {3, ruru1_1_3}});
    }
  };
  static const Once once;
  return once.index;
}

template <>
const RuruIndex& RURU<4>() {
  struct Once {
    RuruIndex index;
    Once() : index(5) {
      fillGroup(index, 0, 1, {{0, ruru2_0_0}});
      fillGroup(index, 1, 4, {{1, ruru2_1_1}, {2, ruru2_1_2}, {3, ruru2_1_3}});
      fillGroup(index, 2, 4, {{1, ruru2_2_1}, {2, ruru2_2_2}, {3, ruru2_2_3}});
      // Group 3 (spin 3) stays empty so that the pair {1,2} keeps its number 4.
      fillPair(index, 4,
               {ruru2_4_0, ruru2_4_1, ruru2_4_2, ruru2_4_3, ruru2_4_4, ruru2_4_5, ruru2_4_6, ruru2_4_7, ruru2_4_8});
    }
  };
  static const Once once;
  return once.index;
}

template <>
const RuruIndex& RURU<8>() {
  struct Once {
    RuruIndex index;
    Once() : index(11) {
      fillGroup(index, 0, 1, {{0, ruru3_0_0}});
      fillGroup(index, 1, 4, {{1, ruru3_1_1}, {2, ruru3_1_2}, {3, ruru3_1_3}});
      fillGroup(index, 2, 4, {{1, ruru3_2_1}, {2, ruru3_2_2}, {3, ruru3_2_3}});
      fillGroup(index, 3, 4, {{1, ruru3_3_1}, {2, ruru3_3_2}, {3, ruru3_3_3}});
      fillPair(index, 4,
               {ruru3_4_0, ruru3_4_1, ruru3_4_2, ruru3_4_3, ruru3_4_4, ruru3_4_5, ruru3_4_6, ruru3_4_7, ruru3_4_8});
      fillPair(index, 5,
               {ruru3_5_0, ruru3_5_1, ruru3_5_2, ruru3_5_3, ruru3_5_4, ruru3_5_5, ruru3_5_6, ruru3_5_7, ruru3_5_8});
      fillPair(index, 6,
               {ruru3_6_0, ruru3_6_1, ruru3_6_2, ruru3_6_3, ruru3_6_4, ruru3_6_5, ruru3_6_6, ruru3_6_7, ruru3_6_8});
      fillGroup(index, 7, 16,
                {{1, ruru3_7_1},
                 {2, ruru3_7_2},
                 {3, ruru3_7_3},
                 {9, ruru3_7_9},
                 {10, ruru3_7_10},
                 {11, ruru3_7_11},
                 {12, ruru3_7_12},
                 {13, ruru3_7_13},
                 {14, ruru3_7_14},
                 {15, ruru3_7_15}});
      fillGroup(index, 8, 9,
                {{1, ruru3_8_1},
                 {2, ruru3_8_2},
                 {3, ruru3_8_3},
                 {4, ruru3_8_4},
                 {5, ruru3_8_5},
                 {6, ruru3_8_6},
                 {7, ruru3_8_7},
                 {8, ruru3_8_8}});
      fillGroup(index, 9, 9,
                {{1, ruru3_9_1},
                 {2, ruru3_9_2},
                 {3, ruru3_9_3},
                 {4, ruru3_9_4},
                 {5, ruru3_9_5},
                 {6, ruru3_9_6},
                 {7, ruru3_9_7},
                 {8, ruru3_9_8}});
      fillGroup(index, 10, 1, {{0, ruru3_10_0}});
    }
  };
  static const Once once;
  return once.index;
}
