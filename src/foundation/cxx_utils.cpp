#include "foundation/cxx_utils.h"

#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

bool isApprox(double a, double b) {
  return std::fabs(a - b) < 20 * std::numeric_limits<double>::epsilon();
}

std::string complex_string(const std::complex<double>& z) {
  const double re = z.real();
  const double im = z.imag();
  if (isApprox(re, 0) && isApprox(im, 0)) return "0";
  if (isApprox(im, 0)) return fmt("%g", re);
  if (isApprox(re, 0)) return im == 1 ? std::string("i") : fmt("(%g*i)", im);
  return fmt("(%g %c %g*i)", re, im < 0 ? '-' : '+', std::fabs(im));
}

double x_stod(const std::string& text) {
  try {
    // strtod-based std::stod follows the C locale, which the program never changes.
    return std::stod(text);
  } catch (const std::exception& ex) {
    std::cerr << "x_stod, ex:" << ex.what() << "\n";
    throw;
  }
}
