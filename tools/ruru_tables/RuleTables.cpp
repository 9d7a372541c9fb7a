#include "ruru_tables/RuleTables.h"

#include "ruru_tables/RuruRule.h"

namespace ruru_rule {

namespace {

// The Cartesian component that the vector map gives K 1, 2, 3.
char axisOf(int K) { return "yzx"[K - 1]; }

std::string pairConstruction(int p, int q, int K) {
  const std::string a = "I" + std::to_string(p), b = "I" + std::to_string(q);
  auto product = [&](char u, char v) { return a + u + " " + b + v; };
  switch (K) {
    case 0:
      return "N(" + a + "." + b + ")";
    case 1:
    case 2:
    case 3:
      return "N((" + a + " x " + b + ")_" + axisOf(K) + ")";
    case 4:
      return "N(" + product('x', 'y') + " + " + product('y', 'x') + ")";
    case 5:
      return "N(" + product('y', 'z') + " + " + product('z', 'y') + ")";
    case 6:
      return "N(2 " + product('z', 'z') + " - " + product('x', 'x') + " - " + product('y', 'y') + ")";
    case 7:
      return "N(" + product('x', 'z') + " + " + product('z', 'x') + ")";
    default:
      return "N(" + product('x', 'x') + " - " + product('y', 'y') + ")";
  }
}

// The real cubic harmonics of tau1, m = -3..3, each monomial a symmetrised triple product.
std::string tau1Construction(int K) {
  static const char* const harmonics[] = {
      "3x^2y - y^3",        "xyz",         "4yz^2 - x^2y - y^3", "2z^3 - 3x^2z - 3y^2z",
      "4xz^2 - x^3 - xy^2", "x^2z - y^2z", "x^3 - 3xy^2"};
  if (K <= 3) return std::string("N(W_") + axisOf(K) + "), W_a = I1a (I2.I3) + I2a (I1.I3) + I3a (I1.I2)";
  return std::string("N(") + harmonics[K - 9] + ")";
}

std::string tau2Construction(int K) {
  if (K <= 3) return std::string("N(U_") + axisOf(K) + "), U_a = I1a (I2.I3) + I2a (I1.I3) - 2 I3a (I1.I2)";
  return "N(R_" + std::to_string(K) + "(P, I2) + R_" + std::to_string(K) + "(Q, I1)), P = I3 x I1, Q = I3 x I2";
}

std::string tau3Construction(int K) {
  static const char* const rank2[] = {"Cx I3y + Cy I3x", "Cy I3z + Cz I3y", "2 Cz I3z - Cx I3x - Cy I3y",
                                      "Cx I3z + Cz I3x", "Cx I3x - Cy I3y"};
  if (K <= 3) return std::string("-N((C x I3)_") + axisOf(K) + "), C = I1 x I2";
  return std::string("-N(") + rank2[K - 4] + "), C = I1 x I2";
}

std::vector<RuleTable> allTables() {
  std::vector<RuleTable> tables;
  for (int spins = 1; spins <= 3; ++spins) {
    const int size = 1 << spins;
    tables.push_back({spins, 0, 0, "E" + std::to_string(size) + "/2", [spins] { return identityTable(spins); }});
    for (int spin = 1; spin <= spins; ++spin)
      for (int K = 1; K <= 3; ++K)
        tables.push_back({spins, spin, K, "N(I" + std::to_string(spin) + axisOf(K) + ")",
                          [spins, spin, K] { return singleSpinTable(spins, spin, K); }});
    const int pairs[3][3] = {{4, 1, 2}, {5, 1, 3}, {6, 2, 3}};
    for (const auto& [group, p, q] : pairs) {
      if (q > spins) continue;
      for (int K = 0; K <= 8; ++K)
        tables.push_back(
            {spins, group, K, pairConstruction(p, q, K), [spins, p, q, K] { return pairTable(spins, p, q, K); }});
    }
  }
  for (int K : {1, 2, 3, 9, 10, 11, 12, 13, 14, 15})
    tables.push_back({3, 7, K, tau1Construction(K), [K] { return tau1Table(K); }});
  for (int K = 1; K <= 8; ++K) tables.push_back({3, 8, K, tau2Construction(K), [K] { return tau2Table(K); }});
  for (int K = 1; K <= 8; ++K) tables.push_back({3, 9, K, tau3Construction(K), [K] { return tau3Table(K); }});
  tables.push_back({3, 10, 0, "N(C.I3), C = I1 x I2", [] { return tau4Table(); }});
  return tables;
}

}  // namespace

std::string RuleTable::getter() const {
  return "ruru" + std::to_string(spins) + "_" + std::to_string(group) + "_" + std::to_string(K);
}

const std::vector<RuleTable>& ruleTables() {
  static const std::vector<RuleTable> tables = allTables();
  return tables;
}

}  // namespace ruru_rule
