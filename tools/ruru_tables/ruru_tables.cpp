// ruru_tables DIR: writes the sources that hold the RURU basis tables into DIR
// (src/math), each real and imaginary part the construction rule's value rounded
// to nine significant digits, so that the program computes nothing of the rule.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "ruru_tables/NineDigits.h"
#include "ruru_tables/RuleTables.h"

namespace {

using ruru_rule::RuleTable;

struct SourceFile {
  const char* name;
  const char* subject;
  std::function<bool(const RuleTable&)> holds;
};

const SourceFile kSourceFiles[] = {
    {"RuruTables.cpp", "One- and two-spin RURU tables.", [](const RuleTable& t) { return t.spins < 3; }},
    {"RuruTables3.cpp", "Three-spin RURU tables of the identity, the single spins and the spin pairs (groups 0 to 6).",
     [](const RuleTable& t) { return t.spins == 3 && t.group <= 6; }},
    {"RuruTauTables.cpp",
     "Three-spin RURU tables of the tau groups (groups 7 to 10), the operators that involve all three spins at once.",
     [](const RuleTable& t) { return t.spins == 3 && t.group >= 7; }},
};

std::string entry(const std::complex<double>& value) {
  return "cd(" + ruru_rule::nineDigitLiteral(value.real()) + ", " + ruru_rule::nineDigitLiteral(value.imag()) + ")";
}

// One line per row of up to four entries, so that a row of eight takes two lines.
void writeTable(std::ostream& out, const RuleTable& table) {
  const Eigen::MatrixXcd m = table.build();
  out << "\n// " << table.construction << "\n";
  out << "QV_STORED_TABLE(" << table.getter() << ", " << m.rows() << ",";
  for (Eigen::Index r = 0; r < m.rows(); ++r)
    for (Eigen::Index c = 0; c < m.cols(); ++c) {
      if (c % 4 == 0) out << "\n   ";
      out << " " << entry(m(r, c));
      if (r + 1 < m.rows() || c + 1 < m.cols()) out << ",";
    }
  out << ")\n";
}

std::string sourceText(const SourceFile& file) {
  std::ostringstream out;
  out << "// " << file.subject << "\n"
      << "// Written by tools/ruru_tables (ruru_tables src/math) from the construction rule;\n"
      << "// every part is the rule's value rounded to nine significant digits.\n"
      << "#include \"math/OperatorTables.h\"\n"
      << "#include \"math/RuruTables.h\"\n"
      << "\n// clang-format off\n";
  for (const RuleTable& table : ruru_rule::ruleTables())
    if (file.holds(table)) writeTable(out, table);
  out << "\n// clang-format on\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ruru_tables DIR (the folder of the math sources)\n");
    return 2;
  }
  try {
    for (const SourceFile& file : kSourceFiles) {
      const std::filesystem::path path = std::filesystem::path(argv[1]) / file.name;
      std::ofstream out(path, std::ios::binary);
      out << sourceText(file);
      if (!out.flush()) {
        std::fprintf(stderr, "ruru_tables: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ruru_tables: %s\n", e.what());
    return 1;
  }
  return 0;
}
