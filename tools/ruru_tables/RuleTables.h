#pragma once
// Every table of the RURU basis of one, two and three spins, in RURU table order,
// with the rule that builds it: what the generator writes and the tests check.
#include <Eigen/Dense>
#include <functional>
#include <string>
#include <vector>

namespace ruru_rule {

struct RuleTable {
  int spins;
  int group;
  int K;
  // What the table holds, as a comment of the written source.
  std::string construction;
  std::function<Eigen::MatrixXcd()> build;

  // ruru<spins>_<group>_<K>
  std::string getter() const;
};

// The 84 tables: 4 of one spin, 16 of two, 64 of three.
const std::vector<RuleTable>& ruleTables();

}  // namespace ruru_rule
