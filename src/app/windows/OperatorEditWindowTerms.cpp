#include "app/windows/OperatorEditWindowTerms.h"

#include <cmath>
#include <cstdio>

#include "foundation/cxx_utils.h"
#include "math/BasisNames.h"
#include "math/Expectation.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"

namespace opedit {

namespace {

std::string formatted(const char* format, double value, const char* skin, int index, const char* state) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, value, skin, index, state);
  return buffer;
}

const char* letterSkin(char letter) { return letter == 'e' ? "200W" : "90"; }

}  // namespace

unsigned spinCountForRows(Eigen::Index rows) {
  switch (rows) {
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    default:
      return 0;
  }
}

std::vector<OperatorElement> decomposeOperator(const Eigen::MatrixXcd& rho, unsigned spins) {
  std::vector<OperatorElement> terms;
  const double basisScale = std::ldexp(1.0, int(spins) - 1);
  const double normScale = std::ldexp(1.0, 2 - int(spins));
  for (const char* const* name = Istrlist(int(spins)); *name; ++name) {
    const Eigen::MatrixXcd single = Ieval(*name, 0, false, op_globals());
    const std::complex<double> c = expectation(rho, basisScale * single) * normScale;
    if (std::hypot(c.real(), c.imag()) >= kSmallestCoefficient) terms.emplace_back(std::string(*name + 1), c);
  }
  if (terms.empty()) terms.emplace_back(std::string(spins, 'e'), 0.0);
  return terms;
}

double roundTo4Places(double value) { return std::round(value * 10000.0) / 10000.0; }

int activeLetters(const std::string& name) {
  int active = 0;
  for (char letter : name) active += letter == 'x' || letter == 'y' || letter == 'z';
  return active;
}

std::complex<double> expressionCoefficient(const OperatorElement& term) {
  const int active = activeLetters(term.name);
  return active == 0 ? term.value * 0.5 : term.value * std::ldexp(1.0, active - 1);
}

std::string termsExpression(const std::vector<OperatorElement>& terms) {
  std::string expression;
  for (const OperatorElement& term : terms) {
    std::string op;
    for (size_t spin = 0; spin < term.name.size(); ++spin) {
      const char letter = term.name[spin];
      if (letter == 'x' || letter == 'y' || letter == 'z') op += "I" + std::to_string(spin + 1) + letter;
    }
    if (op.empty()) op = "Id";
    const std::complex<double> c = expressionCoefficient(term);
    if (!expression.empty()) expression += " + ";
    expression += c == std::complex<double>(1.0, 0.0) ? op : complex_string(c) + "*" + op;
  }
  return expression;
}

std::string termRowLayout(const OperatorElement& term, int index, bool selected) {
  std::string text = "TBLayout: axis: x, id: Layout" + term.name + "\n\tspacing 1\n";
  for (char letter : term.name)
    text += std::string("\tTBTextField: text: ") + letter + ", skin: Square" + letterSkin(letter) + "\n";
  text += "\tTBSeparator\n";
  const char* state = selected ? ", state: selected" : "";
  const double re = roundTo4Places(term.value.real());
  const double im = roundTo4Places(term.value.imag());
  text += formatted(
      "\tTBTextField: text: '%.5g', skin:Rect3x%s, id:OEWreal%d, group-id:ValueTableReal%s\n"
      "\t\tlp: width: 77\n",
      re, std::abs(re) < 1e-9 ? "200W" : "255", index, state);
  text += formatted(
      "\tTBTextField: text: '%.5g', skin:Rect3x%s, id:OEWimag%d, group-id:ValueTableImag%s\n"
      "\t\tlp: width: 76\n",
      im, std::abs(im) < 1e-9 ? "200W" : "255", index, state);
  return text;
}

}  // namespace opedit
